// The writing of outputs: each made as a file of its own (without a name, or under a temporary
// one) and put in its place when complete, in the source's charset and line ends; an output
// already there kept when it holds what the run makes; a header's new output made behind the
// run; the messages of what fails on the way.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/dosfile.h"
#include "message/diag.h"

class RUN;
class SRCTEXT;

// Reports held while an output may yet prove up to date (and then dropped), or handed on once it
// proves not to be, and from then on as they come.
class HELDREPORTS : public MSGOUT {
  public:
    explicit HELDREPORTS(MSGOUT& _Out) : Out(_Out) {}
    void Put(const MSGREC& Rec) override;
    void Hold() { bHolding = true; }
    void Release();

  private:
    MSGOUT& Out;
    MSGBUF Held;
    bool bHolding = false;
};

// The output pass's output, from Open to Close.
class OUTFILE {
  public:
    // The output szCppFile of the lines of Text, read from szFile; bMain: the source's own, the
    // last of the run; bHold: it is put in place at the run's end (a header named as its
    // include line names it).
    OUTFILE(RUN& _Run, const char* _szCppFile, const char* _szFile, const SRCTEXT& _Text,
            bool _bMain, bool _bHold);
    ~OUTFILE();
    OUTFILE(const OUTFILE&) = delete;
    OUTFILE& operator=(const OUTFILE&) = delete;

    // 0, or -1 after the message: no output can be made there.
    int Open();
    // The threads the translation of the lines may take besides the run's own.
    int GetThreads() const;
    // Where the translation's reports go: the run's messages, or, while the output may yet be
    // found up to date, a buffer that Close hands on when it is not.
    MSGOUT& GetReports();
    // Text of the output (LF for a line end); false when a write failed.
    bool Put(std::string_view s);
    // Output line iLine, sOutRec as the translator gave it: a line that ended at a lone CR ends
    // so again, the others with CR LF.
    bool PutLine(int iLine, std::string_view sOutRec);
    // After the last line, bWritten when every Put succeeded: the output put in place, held
    // for the run's end or made behind the run; or "No update" where the output there holds
    // what the run made. The output pass's result: 0, or -1 after the message, or when the
    // output was up to date.
    int Close(bool bWritten);

  private:
    bool Matches(std::string_view s);
    bool Diverge();
    int CloseBehind();
    int CloseInMemory();
    int CloseCompared();
    int Keep();
    int PutBytes(const std::string& sBytes);
    int Place();
    int WriteFailed();

    RUN& Run;
    const char* szCppFile;
    const char* szFile;
    const SRCTEXT& Text;
    bool bMain;
    bool bHold;
    bool bMemory = false; // given back, not written
    bool bText = false;   // the text is made whole in sOut first
    // An output is there, its bytes in Run.OldOutput: compared with the text made whole
    // (bCompare), or with the text as it comes while that is the same (bMatching, iMatched the
    // bytes that were).
    bool bCompare = false;
    bool bMatching = false;
    size_t iMatched = 0;
    bool bRefused = false; // the output could not be made: reported
    HELDREPORTS Reports;
    std::string sTarget; // a new file made behind the run, or empty
    std::string sOut;    // the text, LF for each line end (Shift JIS)
    FILE* Sys100 = nullptr;
    std::unique_ptr<dos::TEXTOUT> Out;
};

// Takes the outputs made behind the run: all of them when bAll, else those made so far and,
// with szCppFile, every one up to the last of its file name in any letter case, so that what
// the run then asks of that name is true. Each is noted as made; one that could not be made
// there is written in place, its messages put where they would have stood.
void SettleBehind(RUN& Run, bool bAll, const char* szCppFile);
// "なんでか　FILE": the output pass cannot open its source or create its output. -1.
int Nandeka(MSGOUT& Msg, const char* szName);
// "#line 1 "SOURCE"" and its line end, in a string literal's escapes: the source as the run named
// it, which the compiler and the debugger open from the directory the run started in; with
// bAbsolute its absolute path, for a compiler that runs elsewhere.
std::string LineMarker(const char* szFile, bool bAbsolute);
