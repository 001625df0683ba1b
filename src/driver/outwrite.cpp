#include "driver/outwrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <strings.h>

#include "driver/outpath.h"
#include "driver/run.h"
#include "foundation/fsmemo.h"
#include "foundation/srctext.h"
#include "foundation/workers.h"
#include "message/diag.h"

// The translated lines of a file in another charset, kept in memory until they are complete:
// they are converted whole, as a piece could end inside a character.
struct MEMTEXT {
    MEMTEXT() : fp(open_memstream(&npText, &nText)) {}
    ~MEMTEXT() {
        if (fp) std::fclose(fp);
        std::free(npText);
    }
    MEMTEXT(const MEMTEXT&) = delete;
    MEMTEXT& operator=(const MEMTEXT&) = delete;

    char* npText = nullptr;
    size_t nText = 0;
    FILE* fp;
};

namespace {

// A write of the output failed: the previous output stays (closing the temporary file removes
// it). -1.
int WriteErr(MSGOUT& Msg, const char* szCppFile, FILE* Sys100) {
    Msg.Report(M_WRITEOUT, {szCppFile}, {}, Reason(errno));
    dos::fclose(Sys100);
    return -1;
}

// A failed close can lose the last lines written, and a failed rename keeps the previous
// output: either way the new output is not put in place, and that is reported as a failed close
// of it. -1.
int CloseFailed(MSGOUT& Msg, const char* szCppFile) {
    Msg.Report(M_CLOSEOUT, {szCppFile}, {}, Reason(errno));
    return -1;
}

// s with each LF as CR LF, as a text stream writes it, onto sOut.
void AppendCrLf(std::string_view s, std::string& sOut) {
    for (size_t i = 0, iLf; i < s.size(); i = iLf + 1) {
        iLf = std::min(s.find('\n', i), s.size());
        sOut.append(s, i, iLf - i);
        if (iLf < s.size()) sOut += "\r\n";
    }
}

// The lines of Lines back in the source's charset, into the binary stream Sys100: a charset
// may write a character in more than one byte, any of which a text stream could take for a line
// feed. 0, or -1 (reported) with Sys100 closed.
int WriteConverted(MSGOUT& Msg, const char* szCppFile, const SRCTEXT& Text,
                   charconv::CHARSET& Charset, MEMTEXT& Lines, FILE* Sys100) {
    const bool bComplete = std::fclose(Lines.fp) == 0;
    Lines.fp = nullptr;
    if (!bComplete) return WriteErr(Msg, szCppFile, Sys100);
    std::string sSjis = Text.GetHead();
    AppendCrLf(std::string_view(Lines.npText, Lines.nText), sSjis);
    std::string sOut;
    int iLine = 0;
    if (Charset.FromSjis(sSjis.data(), sSjis.size(), sOut, iLine) != 0) {
        Msg.Report(M_NOTINCHARSET, {szCppFile, iLine}, {Charset.GetName()});
        dos::fclose(Sys100);
        return -1;
    }
    if (std::fwrite(sOut.data(), 1, sOut.size(), Sys100) != sOut.size())
        return WriteErr(Msg, szCppFile, Sys100);
    return 0;
}

// The last lines go as the close of a text stream writes them; false after the message of a
// failed close, the temporary file removed.
bool FlushOutput(MSGOUT& Msg, const char* szCppFile, dos::TEXTOUT& Out, FILE* Sys100) {
    if (Out.Flush()) return true;
    CloseFailed(Msg, szCppFile);
    dos::fclose(Sys100);
    return false;
}

// sText as the output szCppFile, as the output pass writes it, with its messages; 0 or -1.
int WriteOutput(RUN& Run, const char* szCppFile, const std::string& sText) {
    FILE* Sys100 = dos::OpenTemp(szCppFile, "wb");
    if (!Sys100) return Nandeka(Run.Diag, szCppFile);
    dos::TEXTOUT Out(fileno(Sys100), Run.OutBuf.get(), RUN::OUTBUF);
    if (!Out.Put(sText)) return WriteErr(Run.Diag, szCppFile, Sys100);
    if (!FlushOutput(Run.Diag, szCppFile, Out, Sys100)) return -1;
    if (dos::CommitTemp(Sys100, szCppFile) != 0) CloseFailed(Run.Diag, szCppFile);
    return 0;
}

// The file-name part of sPath, or a tail of it: two names of one file give tails equal but for
// the case of ASCII letters.
std::string_view NameTail(std::string_view sPath) {
    const size_t iSlash = sPath.find_last_of("/\\");
    return iSlash == std::string_view::npos ? sPath : sPath.substr(iSlash + 1);
}

bool SameTail(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

void SettleBehind(RUN& Run, bool bAll, const char* szCppFile) {
    std::function<bool(const JOB&)> Which;
    if (szCppFile)
        Which = [Tail = NameTail(szCppFile)](const JOB& Job) {
            return SameTail(NameTail(Job.sName), Tail);
        };
    for (const JOB& Job : Run.Behind.Take(bAll, Which)) {
        if (Job.bMade) {
            dos::NoteMade(Job.sTarget);
            Run.Diag.Settle(Job.iMark);
        } else {
            Run.Diag.Settle(Job.iMark, [&] { WriteOutput(Run, Job.sName.c_str(), Job.sText); });
        }
    }
    if (bAll) Run.Diag.Release();
}

// The pass that cannot open a file says so and ends; no key is awaited, so a build never hangs.
int Nandeka(MSGOUT& Msg, const char* szName) {
    Msg.Report(M_NANDEKA, {szName}, {}, Reason(errno));
    return -1;
}

std::string LineMarker(const char* szCppFile, const char* szFile) {
    std::string sMarker = "#line 1 \"";
    for (char c : SourceFromOutput(szCppFile, szFile)) {
        if (c == '"' || c == '\\') sMarker += '\\';
        sMarker += c;
    }
    return sMarker + "\"\n";
}

OUTFILE::OUTFILE(RUN& _Run, const char* _szCppFile, const SRCTEXT& _Text, bool _bMain, bool _bHold)
    : Run(_Run), szCppFile(_szCppFile), Text(_Text), bMain(_bMain), bHold(_bHold) {}

// An output not closed is not put in place: its temporary file goes.
OUTFILE::~OUTFILE() {
    if (Sys100) dos::fclose(Sys100);
}

// A header's output that is a new file is made behind the run, on a thread of its own, while
// the run goes on with its next file: making a file costs more than translating a small header.
// Not the source's own output, the last of the run, nor one that waits for the run's end or is
// converted. A large header keeps the threads of its output pass. Otherwise the output is
// written as a file of its own beside the output (without a name, or under a temporary one)
// and put in its place when complete, so that no reader sees half an output and a run stopped
// midway leaves the previous one.
int OUTFILE::Open() {
    const charconv::CHARSET* npCharset = Run.Charsets.Input.get();
    if (!bMain && !bHold && !npCharset && Text.GetLineSum() < LINESFORCREWS) {
        sTarget = dos::NewTarget(szCppFile);
        if (!sTarget.empty()) return 0;
    }
    Sys100 = dos::OpenTemp(szCppFile, "wb");
    if (!Sys100) return Nandeka(Run.Diag, szCppFile);
    if (npCharset) {
        Lines.reset(new MEMTEXT());
        if (!Lines->fp) return WriteFailed();
    }
    Out.reset(new dos::TEXTOUT(fileno(Sys100), Run.OutBuf.get(), RUN::OUTBUF));
    return 0;
}

int OUTFILE::GetThreads() const {
    static const int iThreads = WorkerThreads();
    return sTarget.empty() ? iThreads : 0;
}

bool OUTFILE::Put(std::string_view s) {
    if (!sTarget.empty()) {
        sOut += s;
        return true;
    }
    return Lines ? std::fwrite(s.data(), 1, s.size(), Lines->fp) == s.size() : Out->Put(s);
}

bool OUTFILE::PutLine(int iLine, std::string_view sOutRec) {
    const bool bLoneCr = Text.IsLoneCr(iLine);
    if (bLoneCr) sOutRec.remove_suffix(1);
    return Put(sOutRec) && (!bLoneCr || Put("\r"));
}

int OUTFILE::WriteFailed() {
    const int iResult = WriteErr(Run.Diag, szCppFile, Sys100);
    Sys100 = nullptr;
    return iResult;
}

// An output that fits the buffer reaches its file in one write, whose failure tells of a failed
// close; a larger one is written in place, as it tells of failed writes too.
int OUTFILE::CloseBehind() {
    if (2 * sOut.size() > RUN::OUTBUF) return WriteOutput(Run, szCppFile, sOut);
    Run.Behind.Queue(JOB{szCppFile, std::move(sTarget), std::move(sOut), Run.Diag.Mark()});
    SettleBehind(Run, false, nullptr);
    return 0;
}

int OUTFILE::Close(bool bWritten) {
    if (!sTarget.empty()) return CloseBehind();
    // A full disk fails every line after the first: one message.
    if (!bWritten) return WriteFailed();
    FILE* fp = Sys100;
    Sys100 = nullptr;
    if (!Lines && !FlushOutput(Run.Diag, szCppFile, *Out, fp)) return -1;
    if (Lines && WriteConverted(Run.Diag, szCppFile, Text, *Run.Charsets.Input, *Lines, fp) != 0)
        return -1;
    std::string sTemp;
    const bool bDone = bHold ? dos::SealTemp(fp, sTemp) == 0 : dos::CommitTemp(fp, szCppFile) == 0;
    if (!bDone) CloseFailed(Run.Diag, szCppFile);
    if (bDone && bHold) Run.Outputs.HoldOutput(szCppFile, sTemp);
    return 0;
}
