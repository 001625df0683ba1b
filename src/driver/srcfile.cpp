// The run: MainProc, the four passes over a source or header, and the include lines that nest
// one file's passes inside another's type pass.
#include "driver/srcfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "dictionary/adddichn.h"
#include "dictionary/adddickt.h"
#include "dictionary/chkdic.h"
#include "dictionary/dic.h"
#include "driver/addinc.h"
#include "driver/include.h"
#include "driver/namemap.h"
#include "driver/outpath.h"
#include "driver/runfiles.h"
#include "driver/runopt.h"
#include "driver/behind.h"
#include "foundation/buflen.h"
#include "foundation/charconv.h"
#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/dospath.h"
#include "foundation/fsmemo.h"
#include "message/heldout.h"
#include "foundation/jctype.h"
#include "message/report.h"
#include "message/runstat.h"
#include "foundation/srctext.h"
#include "foundation/stackroom.h"
#include "foundation/str00.h"
#include "driver/workdir.h"
#include "foundation/workers.h"
#include "words/getactbl.h"
#include "translation/j2c.h"
#include "translation/j2clines.h"
#include "words/literal.h"
#include "words/str2han.h"
#include "words/strword.h"

namespace {

// ＃ｉｎｃｌｕｄｅ
const char szZenInclude[] = "\x81\x94\x82\x89\x82\x8e\x82\x83\x82\x8c\x82\x95\x82\x84\x82\x85";
// なんでか and a full-width blank
const char szNandeka[] = "\x82\xc8\x82\xf1\x82\xc5\x82\xa9\x81\x40";
const char szRedoCheckFile[] = "redoinc.tmp";

// Headers nest as deep as they include one another, and each level keeps SourceFile, TypePass
// and IncludeLineProc on the stack. So the buffers of a level live on the heap, and the work
// done before and after a header is kept out of those frames (noinline), so that a level
// costs a few hundred bytes of stack.
//
// Stack kept free for a header one level deeper, far more than the deepest work of a level (the
// line translator, the builders, a message) needs: a chain of headers nested deeper than the
// stack allows stops there with a message of its own instead of overrunning the stack.
constexpr size_t NESTROOM = 128 * 1024;

// The buffers of one SourceFile level: its file's lines, read once for all passes, and the
// active block of an include line, whole.
struct SRCBUF {
    char szCppFile[PATHBUF];
    bool bMain = false;  // the source of the run, whose output pass is the run's last one
    bool bHold = false;  // the output waits for the end of the run (headers named as included)
    bool bOwned = false; // no other header of the run claims the same output
    SRCTEXT Text;
    std::string sActive;
    std::vector<char> TypeMarks; // the lines the type pass may act on, for a large file
};

// First place where szKey begins at a character boundary of szText, or null.
const char* FindAtChar(const char* szText, const char* szKey) {
    const size_t n = std::strlen(szKey);
    if (!std::strstr(szText, szKey)) return nullptr; // nowhere, so at no character either
    for (const char* p = szText; *p; p += JCharLen(p))
        if (std::strncmp(p, szKey, n) == 0) return p;
    return nullptr;
}

// True when the extension of szPath, as fnsplit finds it, is szExt in any letter case.
bool ExtIs(const char* szPath, const char* szExt) {
    std::unique_ptr<char[]> szExp(new char[NAMEBUF]());
    dos::fnsplit(szPath, nullptr, nullptr, nullptr, szExp.get());
    return std::strcmp(dos::strupr(szExp.get()), szExt) == 0;
}

// Drops the line feed that ends a record as read.
void DropLineEnd(char* szRec) {
    const size_t n = std::strlen(szRec);
    if (n && szRec[n - 1] == '\n') szRec[n - 1] = '\0';
}

// The charsets of the run going on, set by MainProc: sources and headers are read and written
// back in Input, the configuration files read in Config; null where such files are Shift JIS
// taken as they stand.
struct RUNCHARSETS {
    std::unique_ptr<charconv::CHARSET> Input;
    std::unique_ptr<charconv::CHARSET> Config;
};

RUNCHARSETS& Charsets() {
    static RUNCHARSETS Run;
    return Run;
}

std::unique_ptr<charconv::CHARSET> MakeCharset(const std::string& sName, charconv::GAIJI& Gaiji) {
    std::unique_ptr<charconv::CHARSET> Charset(new charconv::CHARSET(Gaiji));
    Charset->Open(sName.c_str()); // a name the options took, so one that opens
    return Charset;
}

bool IsShiftJis(const std::string& sCharset) {
    return sCharset.empty() || sCharset == charconv::kShiftJis;
}

// The charsets of the options for a run, over its table, until the run ends. Shift JIS
// configuration beside converted sources is read through a charset too, so that the table
// learns the codes of the user-defined area it holds.
struct CHARSETSCOPE {
    explicit CHARSETSCOPE(charconv::GAIJI& Gaiji) {
        RUNCHARSETS& Run = Charsets();
        const std::string& sInput = RunOpt().sInputCharset;
        const std::string& sConfig = RunOpt().sConfigCharset;
        Run.Input = IsShiftJis(sInput) ? nullptr : MakeCharset(sInput, Gaiji);
        if (!IsShiftJis(sConfig))
            Run.Config = MakeCharset(sConfig, Gaiji);
        else
            Run.Config = Run.Input ? MakeCharset(charconv::kShiftJis, Gaiji) : nullptr;
    }
    ~CHARSETSCOPE() { Charsets() = RUNCHARSETS(); }
    CHARSETSCOPE(const CHARSETSCOPE&) = delete;
    CHARSETSCOPE& operator=(const CHARSETSCOPE&) = delete;
};

// The one reading of the file: 0; 1 when its close failed; -1 (reported) when it can't be
// opened or a read fails midway, which leaves no lines to work on: such a source is reported as
// one that can't be opened; -1 too when its bytes do not convert (reported).
[[gnu::noinline]] int ReadSource(SRCTEXT& Text, const char* szFile) {
    charconv::CHARSET* npCharset = Charsets().Input.get();
    const int iRead = Text.SendFileName(szFile, npCharset);
    if (iRead == -4) {
        ReportConvErr(szFile, Text.GetConvStatus(), Text.GetConvLine(), npCharset->GetName());
        return -1;
    }
    if (iRead == -1 || iRead == -2) {
        const int iErrno = errno;
        std::printf("Open SourceFile Err %s \n", szFile);
        Gnu(DK_ERROR, szFile, 0, WithReason("cannot be read", iErrno));
        RunFail(RF_READ);
        return -1;
    }
    // Read as Shift JIS, a file saved in UTF-8 gives nothing but undefined symbols: the user is
    // told what to add, and the run goes on as ever.
    if (RunOpt().sInputCharset.empty() &&
        charconv::LooksLikeUtf8(Text.GetText().data(), Text.GetText().size())) {
        std::printf("%s: this file looks like UTF-8; add --input-charset utf-8\n", szFile);
        Gnu(DK_NOTE, szFile, 0, "this file looks like UTF-8; add --input-charset utf-8");
    }
    return iRead == -3 ? 1 : 0;
}

// bCloseErr: the close after reading the file failed, which is reported where the first pass
// closed its file.
[[gnu::noinline]] void IncludePathPass(const SRCTEXT& Text, bool bCloseErr, const char* szFile,
                                       INCLUDE& Include) {
    // A "//INCLUDE=" line begins with "//" in any letter case.
    for (int iLine = 1; iLine <= Text.GetLineSum(); ++iLine) {
        const char* szRec = Text.GetLine(iLine);
        if (szRec[0] == '/' && szRec[1] == '/') AddIncludePath(szRec, Include);
    }
    if (!bCloseErr) return;
    std::printf("Close Err (%s)\n", szFile);
    Gnu(DK_ERROR, szFile, 0, "close failed");
    RunFail(RF_READ);
}

bool IsIncludeLine(const char* szActive) {
    return FindAtChar(szActive, szZenInclude) || FindAtChar(szActive, "#include");
}

// Either include keyword holds one of these bytes ('#', the trail byte of ｅ).
const char szIncludeKeyBytes[] = "#\x85";

// Whether the active block of szRec (its first iActive bytes) is an include line; if so it is
// in Buf.sActive. Only a block that holds a byte of the keywords is copied and searched.
bool TakeIncludeLine(SRCBUF& Buf, const char* szRec, int iActive) {
    if (!std::memchr(szRec, '#', iActive) &&
        !std::memchr(szRec, szZenInclude[sizeof szZenInclude - 2], iActive))
        return false;
    Buf.sActive.assign(szRec, static_cast<size_t>(iActive));
    return IsIncludeLine(Buf.sActive.c_str()) && (!KeepLiterals() || IsIncludeLineKept(szRec));
}

// The bytes of both kinds of keyword the type pass looks for; made before the run, not in the
// pass, whose frame every level of nested headers repeats.
const std::string sTypePassBytes = std::string(szIncludeKeyBytes) + szKataKeyBytes;

// For each line of a large file (index 1 on), whether Which says yes of it, asked by several
// threads: most lines are passed over by the passes that fill the dictionaries, and Which asks
// what they ask first. Empty for a small file: then every line is to be looked at.
template <class WHICH> std::vector<char> MarkLines(const SRCTEXT& Text, WHICH Which) {
    static const int iThreads = WorkerThreads();
    const int iLines = Text.GetLineSum();
    if (iThreads < 1 || iLines < LINESFORCREWS) return {};
    std::vector<char> Marks(static_cast<size_t>(iLines) + 1);
    ForEachPart(iLines, iThreads, [&](int iFrom, int iTo) {
        for (int iLine = iFrom + 1; iLine <= iTo; ++iLine)
            Marks[static_cast<size_t>(iLine)] = Which(Text.GetLine(iLine));
    });
    return Marks;
}

bool Marked(const std::vector<char>& Marks, int iLine) {
    return Marks.empty() || Marks[static_cast<size_t>(iLine)];
}

// The first line after iLine that Marks leaves to be looked at, or 0 after the last. Out of the
// type pass, whose frame every level of nested headers repeats: inlined, it doubled that frame
// under the sanitizers.
[[gnu::noinline]] int NextMarked(const std::vector<char>& Marks, int iLine, int iLines) {
    while (++iLine <= iLines)
        if (Marked(Marks, iLine)) return iLine;
    return 0;
}

// Whether the type pass may do anything with the line: its active block may be an include line
// (it holds a byte of an include keyword), or the line holds a type keyword.
bool TypePassMayAct(const char* szRec) {
    // Most lines hold no byte of either kind of keyword: one search passes over them.
    if (!std::strpbrk(szRec, sTypePassBytes.c_str())) return false;
    const int iActive = GetActiveBlockLen(szRec);
    if (iActive == 0) return false;
    return std::memchr(szRec, '#', iActive) ||
           std::memchr(szRec, szZenInclude[sizeof szZenInclude - 2], iActive) ||
           MayDeclareType(szRec);
}

// After an include line the pass goes on with the next line: the header's passes read their
// own file.
[[gnu::noinline]] void TypePass(SRCBUF& Buf, const char* szFile, const char* szExe, JC_DIC& KataDic,
                                JC_DIC& HensuDic, INCLUDE& Include) {
    const int iLines = Buf.Text.GetLineSum();
    for (int iLine = 0; (iLine = NextMarked(Buf.TypeMarks, iLine, iLines)) != 0;) {
        const char* szRec = Buf.Text.GetLine(iLine);
        if (!std::strpbrk(szRec, sTypePassBytes.c_str())) continue;
        const int iActive = GetActiveBlockLen(szRec);
        if (iActive == 0) continue;
        if (!TakeIncludeLine(Buf, szRec, iActive)) {
            AddKataDic(szRec, szFile, iLine, KataDic);
            continue;
        }
        IncludeLineProc(Include, Buf.sActive.c_str(), szFile, iLine, szExe, KataDic, HensuDic);
    }
}

[[gnu::noinline]] void VariablePass(const SRCTEXT& Text, const char* szFile, JC_DIC& KataDic,
                                    JC_DIC& HensuDic) {
    // The type dictionary no longer changes in the pass; a search that reads the file is for
    // one thread only.
    const std::vector<char> May =
        KataDic.AnswersFromMemory()
            ? MarkLines(Text, [&](const char* szRec) { return MayDeclareVariable(szRec, KataDic); })
            : std::vector<char>();
    for (int iLine = 1; iLine <= Text.GetLineSum(); ++iLine) {
        if (Marked(May, iLine)) AddHensuDic(Text.GetLine(iLine), szFile, iLine, KataDic, HensuDic);
        if (iLine == 21) Progress("be carefull\n"); // sic
    }
}

// The output of szFile into szCppFile (PATHBUF bytes): beside it with its usual name (TEST.JCP
// gives TEST.CPP), or with --header-names=include a header's as its include line names it; with
// --output-dir under that directory. -1 with the message of a name that can't be formed.
int NameOutput(char* szCppFile, const char* szFile, bool bMain) {
    if (JcpName2CppName(szCppFile, szFile) != 0) return -1;
    std::string sPath = szCppFile;
    if (!bMain && RunOpt().bIncludeNames) sPath = IncludeOutputName(szFile);
    if (RunOpt().szOutputDir) sPath = PathUnder(RunOpt().szOutputDir, sPath.c_str());
    if (sPath.size() > PATHBUF - 1) {
        std::printf("SourceFileName Err %s\n", sPath.c_str());
        Gnu(DK_ERROR, szFile, 0, "its output's path is too long: " + sPath);
        return -1;
    }
    std::memcpy(szCppFile, sPath.c_str(), sPath.size() + 1);
    return 0;
}

// Whether a header named as included may have its output: not when another header of the run
// gives the same name, which is reported here.
bool OwnsOutput(const char* szCppFile, const char* szFile) {
    const std::string sOther = ClaimOutput(szCppFile, szFile);
    if (sOther.empty()) return true;
    std::printf("Same Output [%s] of [%s] & [%s]\n", szCppFile, sOther.c_str(), szFile);
    Gnu(DK_ERROR, szFile, 0,
        std::string("its output ") + szCppFile + " is the output of " + sOther + " too");
    RunFail(RF_WRITE);
    return false;
}

// The pass that cannot open a file says so and ends; no key is awaited, so a build never hangs.
int Nandeka(const char* szName) {
    const int iErrno = errno;
    std::printf("%s%s\n", szNandeka, szName);
    Gnu(DK_ERROR, szName, 0, WithReason("cannot be written", iErrno));
    RunFail(RF_WRITE);
    return -1;
}

// Only a regular file is read: a directory is no source, and a FIFO would hold the run. Empty,
// or why szFile is none.
std::string WhyNotRegular(const char* szFile) {
    struct stat st;
    if (dos::Stat(dos::OsPath(szFile), st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    return S_ISREG(st.st_mode) ? std::string() : "not a regular file";
}

// "#line 1 "SOURCE"" and its line end: the source as the compiler opens it from the output's
// place, in a string literal's escapes.
std::string LineMarker(const char* szCppFile, const char* szFile) {
    std::string sMarker = "#line 1 \"";
    for (char c : SourceFromOutput(szCppFile, szFile)) {
        if (c == '"' || c == '\\') sMarker += '\\';
        sMarker += c;
    }
    return sMarker + "\"\n";
}

// The output's bytes on their way to the file: large writes, few of them. One for all levels:
// an output pass never nests, since headers are met in the type pass.
char szOutBuf[1 << 17];

// A write of the output failed: the previous output stays (closing the temporary file removes
// it). -1.
int WriteFailed(const char* szCppFile, FILE* Sys100) {
    const int iErrno = errno;
    std::printf("Write Err (%s)\n", szCppFile);
    Gnu(DK_ERROR, szCppFile, 0, WithReason("write failed", iErrno));
    RunFail(RF_WRITE);
    dos::fclose(Sys100);
    return -1;
}

// A failed close can lose the last lines written, and a failed rename keeps the previous
// output: either way the new output is not put in place, and that is reported as a failed close
// of it. -1.
int CloseFailed(const char* szCppFile) {
    const int iErrno = errno;
    std::printf("Close Err (%s)\n", szCppFile);
    Gnu(DK_ERROR, szCppFile, 0, WithReason("close failed", iErrno));
    RunFail(RF_WRITE);
    return -1;
}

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
int WriteConverted(const SRCBUF& Buf, charconv::CHARSET& Charset, MEMTEXT& Lines, FILE* Sys100) {
    const bool bComplete = std::fclose(Lines.fp) == 0;
    Lines.fp = nullptr;
    if (!bComplete) return WriteFailed(Buf.szCppFile, Sys100);
    std::string sSjis = Buf.Text.GetHead();
    AppendCrLf(std::string_view(Lines.npText, Lines.nText), sSjis);
    std::string sOut;
    int iLine = 0;
    if (Charset.FromSjis(sSjis.data(), sSjis.size(), sOut, iLine) != 0) {
        std::printf("%s(%d):cannot be written in %s\n", Buf.szCppFile, iLine,
                    Charset.GetName().c_str());
        Gnu(DK_ERROR, Buf.szCppFile, iLine, "cannot be written in " + Charset.GetName());
        RunFail(RF_WRITE);
        dos::fclose(Sys100);
        return -1;
    }
    if (std::fwrite(sOut.data(), 1, sOut.size(), Sys100) != sOut.size())
        return WriteFailed(Buf.szCppFile, Sys100);
    return 0;
}

// Output line iLine of Text, sOutRec as the translator gave it, through Put: a line that ended at
// a lone CR ends so again.
template <class PUT>
bool PutOutRec(const SRCTEXT& Text, int iLine, std::string_view sOutRec, PUT Put) {
    const bool bLoneCr = Text.IsLoneCr(iLine);
    if (bLoneCr) sOutRec.remove_suffix(1);
    return Put(sOutRec) && (!bLoneCr || Put("\r"));
}

// The last lines go as the close of a text stream writes them; false after the message of a
// failed close, the temporary file removed.
bool FlushOutput(const char* szCppFile, dos::TEXTOUT& Out, FILE* Sys100) {
    if (Out.Flush()) return true;
    CloseFailed(szCppFile);
    dos::fclose(Sys100);
    return false;
}

// sText as the output szCppFile, as the output pass writes it, with its messages; 0 or -1.
int WriteOutput(const char* szCppFile, const std::string& sText) {
    FILE* Sys100 = dos::OpenTemp(szCppFile, "wb");
    if (!Sys100) return Nandeka(szCppFile);
    dos::TEXTOUT Out(fileno(Sys100), szOutBuf, sizeof szOutBuf);
    if (!Out.Put(sText)) return WriteFailed(szCppFile, Sys100);
    if (!FlushOutput(szCppFile, Out, Sys100)) return -1;
    if (dos::CommitTemp(Sys100, szCppFile) != 0) CloseFailed(szCppFile);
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

// Takes the outputs made behind the run: all of them when bAll, else those made so far and, with
// szCppFile, every one up to the last of its file name in any letter case, so that what the run
// then asks of that name is true. Each is noted as made; one that could not be made there is
// written in place, its messages put where they would have stood.
void SettleBehind(bool bAll, const char* szCppFile) {
    std::function<bool(const behind::JOB&)> Which;
    if (szCppFile)
        Which = [Tail = NameTail(szCppFile)](const behind::JOB& Job) {
            return SameTail(NameTail(Job.sName), Tail);
        };
    for (const behind::JOB& Job : behind::Take(bAll, Which)) {
        if (Job.bMade) {
            dos::NoteMade(Job.sTarget);
            heldout::Settle(Job.iMark);
        } else {
            heldout::Settle(Job.iMark, [&] { WriteOutput(Job.sName.c_str(), Job.sText); });
        }
    }
    if (bAll) heldout::Release();
}

// A header's output that is a new file is made behind the run, on a thread of its own, while the
// run goes on with its next file: making a file costs more than translating a small header.
// Not the source's own output, the last of the run, nor one that waits for the run's end or is
// converted, nor with messages on standard error too, which can't be held back.
// A large header keeps the threads of its output pass.
bool GoesBehind(const SRCBUF& Buf, const charconv::CHARSET* npCharset) {
    return !Buf.bMain && !Buf.bHold && !npCharset && !RunOpt().bGnuDiagnostics &&
           Buf.Text.GetLineSum() < LINESFORCREWS;
}

// The output pass of a header whose output goes behind the run into sTarget.
int OutputBehind(const SRCBUF& Buf, const char* szFile, JC_DIC& KataDic, JC_DIC& HensuDic,
                 std::string sTarget) {
    std::string sOut;
    if (RunOpt().bLineMarkers) sOut = LineMarker(Buf.szCppFile, szFile);
    J2CLines(Buf.Text, szFile, KataDic, HensuDic, 0, [&](int iLine, std::string_view sOutRec) {
        return PutOutRec(Buf.Text, iLine, sOutRec, [&](std::string_view s) {
            sOut += s;
            return true;
        });
    });
    // An output that fits the buffer reaches its file in one write, whose failure tells of a
    // failed close; a larger one is written in place, as it tells of failed writes too.
    const size_t iMark = 2 * sOut.size() <= sizeof szOutBuf ? heldout::Mark() : SIZE_MAX;
    if (iMark == SIZE_MAX) return WriteOutput(Buf.szCppFile, sOut);
    behind::Queue(behind::JOB{Buf.szCppFile, std::move(sTarget), std::move(sOut), iMark});
    SettleBehind(false, nullptr);
    return 0;
}

// One output line for each line: a line that ended at a lone CR ends so again, the others with
// CR LF (the text stream's line end), in the source's charset. With line markers, a first line
// says that the next one is the source's line 1, so the lines, kept one for one, are the
// source's for the compiler.
[[gnu::noinline]] int OutputPass(const SRCBUF& Buf, const char* szFile, JC_DIC& KataDic,
                                 JC_DIC& HensuDic) {
    charconv::CHARSET* npCharset = Charsets().Input.get();
    if (MakeParents(Buf.szCppFile) != 0) return Nandeka(Buf.szCppFile);
    if (GoesBehind(Buf, npCharset)) {
        std::string sTarget = dos::NewTarget(Buf.szCppFile);
        if (!sTarget.empty())
            return OutputBehind(Buf, szFile, KataDic, HensuDic, std::move(sTarget));
    }
    // Written as a file of its own beside the output (without a name, or under a temporary one)
    // and put in its place when complete, so that no reader sees half an output and a run
    // stopped midway leaves the previous one.
    FILE* Sys100 = dos::OpenTemp(Buf.szCppFile, "wb");
    if (!Sys100) return Nandeka(Buf.szCppFile);
    std::unique_ptr<MEMTEXT> Lines(npCharset ? new MEMTEXT() : nullptr);
    if (Lines && !Lines->fp) return WriteFailed(Buf.szCppFile, Sys100);
    dos::TEXTOUT Out(fileno(Sys100), szOutBuf, sizeof szOutBuf);
    const auto Put = [&](std::string_view s) {
        return Lines ? std::fwrite(s.data(), 1, s.size(), Lines->fp) == s.size() : Out.Put(s);
    };
    if (RunOpt().bLineMarkers && !Put(LineMarker(Buf.szCppFile, szFile)))
        return WriteFailed(Buf.szCppFile, Sys100);
    static const int iThreads = WorkerThreads();
    const bool bWritten = J2CLines(Buf.Text, szFile, KataDic, HensuDic, iThreads,
                                   [&](int iLine, std::string_view sOutRec) {
                                       return PutOutRec(Buf.Text, iLine, sOutRec, Put);
                                   });
    // A full disk fails every line after the first: one message.
    if (!bWritten) return WriteFailed(Buf.szCppFile, Sys100);
    if (!Lines && !FlushOutput(Buf.szCppFile, Out, Sys100)) return -1;
    if (Lines && WriteConverted(Buf, *npCharset, *Lines, Sys100) != 0) return -1;
    std::string sTemp;
    const bool bDone =
        Buf.bHold ? dos::SealTemp(Sys100, sTemp) == 0 : dos::CommitTemp(Sys100, Buf.szCppFile) == 0;
    if (!bDone) CloseFailed(Buf.szCppFile);
    if (bDone && Buf.bHold) HoldOutput(Buf.szCppFile, sTemp);
    return 0;
}

int IncludeLineErr(const char* szSourceFile, int iLine) {
    std::printf("%s(%d):include line Err\n", szSourceFile, iLine);
    Gnu(DK_WARNING, szSourceFile, iLine, "include line without a quoted or bracketed name");
    return -1;
}

// Takes the quoted header name of an include line's active block into szFile (PATHBUF bytes).
// 1: a quoted name; 0: a name in angle brackets, left alone; -1: no keyword, or a broken line.
int GetIncludeName(char* szFile, const char* _szActive, const char* szSourceFile, int iLine) {
    std::vector<char> szActive(std::strlen(_szActive) + 1); // half width is never longer
    Str2Han(szActive.data(), _szActive);
    const char* npWatch = FindAtChar(szActive.data(), "#include");
    if (!npWatch) return -1;
    for (npWatch += std::strlen("#include"); *npWatch != '"'; npWatch += JCharLen(npWatch)) {
        if (*npWatch == '<') return 0;
        if (*npWatch == '\0') {
            return IncludeLineErr(szSourceFile, iLine);
        }
    }
    const char* npName = ++npWatch;
    for (; *npWatch != '"'; npWatch += JCharLen(npWatch)) {
        if (*npWatch == '\0') {
            return IncludeLineErr(szSourceFile, iLine);
        }
    }
    const int iLen = static_cast<int>(npWatch - npName);
    // A name that no path buffer holds can't be opened; it is never cut into another name.
    if (iLen > PATHBUF - 1) {
        std::printf("%s(%d):Not defined file [%.*s]\n", szSourceFile, iLine, iLen, npName);
        Gnu(DK_ERROR, szSourceFile, iLine, "header name too long");
        return -1;
    }
    std::memcpy(szFile, npName, iLen);
    szFile[iLen] = '\0';
    return 1;
}

// 1 and the header's path in szFullPath when the line names a .JHP header met for the first
// time in the run; otherwise the result of IncludeLineProc.
[[gnu::noinline]] int FindHeader(INCLUDE& Include, const char* _szActive, const char* szSourceFile,
                                 int iLine, char* szFullPath) {
    std::unique_ptr<char[]> szFile(new char[PATHBUF]());
    const int iName = GetIncludeName(szFile.get(), _szActive, szSourceFile, iLine);
    if (iName != 1) return iName;
    // Recorded before anything else: every quoted name counts once, and a cycle stops here.
    if (CheckRedo(szFile.get()) == 1) return 0;
    if (!ExtIs(szFile.get(), ".JHP")) return 0;
    if (Include.GetFullPath(szFullPath, szFile.get()) != 0) {
        std::printf("%s(%d):Not defined file [%s]\n", szSourceFile, iLine, szFile.get());
        Gnu(DK_ERROR, szSourceFile, iLine,
            std::string("header ") + szFile.get() + " not found: " + std::strerror(ENOENT));
        RunFail(RF_READ);
        return -1;
    }
    return 1;
}

// Records _szFile in the database. 0; 1 when it can't be recorded: the header is then passed
// over, since a name that is not recorded would let an include cycle nest without end.
int AddRedoRecord(const char* szRedoCheckDB, const char* szMode, const char* _szFile, STR& strRec) {
    FILE* fp = dos::fopen(szRedoCheckDB, szMode);
    strRec << _szFile;
    strRec + "\n";
    const int iWrite = fp ? Write(strRec, fp) : -1;
    const int iClose = fp ? dos::fclose(fp) : -1;
    if (iWrite == 0 && iClose == 0) return 0;
    RunFail(RF_WORKFILE);
    return 1;
}

// Whether a record appended to the database reads back as itself: no Ctrl-Z ends the file
// early, and its last record has its line end.
bool AppendsReadBack(const char* szRedoCheckDB) {
    FILE* fp = dos::fopen(szRedoCheckDB, "rb");
    if (!fp) return false;
    char szBuf[4096];
    char cLast = '\n';
    bool bCtrlZ = false;
    for (size_t n; (n = std::fread(szBuf, 1, sizeof szBuf, fp)) > 0; cLast = szBuf[n - 1])
        bCtrlZ = bCtrlZ || std::memchr(szBuf, 0x1A, n);
    dos::fclose(fp);
    return !bCtrlZ && cLast == '\n';
}

// The records of the database as this process last read or wrote them, with the file's state
// then. While the file is as the run left it, a name is looked up here rather than in every
// record at every include line, which made a run with many headers quadratic; the file is
// still created and appended to as before, and read again whenever it changed. While the run
// remembers what the file system said, the run alone changes the file: the records are taken
// as they were written, without looking at the file again.
class REDOMIRROR {
  public:
    void Reset() {
        bValid = false;
        Names.clear();
        if (fdAppend >= 0) ::close(fdAppend);
        fdAppend = -1;
    }
    // While the run alone changes the database, a record is appended through a descriptor kept
    // open for the run rather than one opened for each record. AddRedoRecord's result.
    int Append(const char* szRedoCheckDB, const char* _szFile) {
        if (fdAppend < 0)
            fdAppend = ::open(dos::OsPath(szRedoCheckDB).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const std::string sRec = std::string(_szFile) + "\r\n";
        dos::NoteWritten(szRedoCheckDB);
        if (fdAppend >= 0 && dos::WriteAll(fdAppend, sRec.data(), sRec.size())) return 0;
        RunFail(RF_WORKFILE);
        return 1;
    }
    bool IsCurrent(const char* szRedoCheckDB) const {
        if (dos::Remembers()) return bValid;
        struct stat st;
        return bValid && State(szRedoCheckDB, st) && Same(st, stFile);
    }
    // Reads every record of the open database and closes it.
    void Load(FILE* fp, STR& strRec, const char* szRedoCheckDB) {
        Names.clear();
        while (Read(strRec, fp) != -1) {
            DropLineEnd(strRec.GetAdd());
            Names.insert(strRec.GetAdd());
        }
        dos::fclose(fp);
        bValid = AppendsReadBack(szRedoCheckDB) && State(szRedoCheckDB, stFile);
    }
    // After the database was made with _szFile as its record; iResult is AddRedoRecord's.
    int Started(const char* szRedoCheckDB, int iResult, const char* _szFile) {
        Names.clear();
        Names.insert(_szFile);
        bValid = iResult == 0 && (dos::Remembers() || State(szRedoCheckDB, stFile));
        return iResult;
    }
    bool Has(const char* _szFile) const { return Names.count(_szFile) != 0; }
    // After _szFile was appended; the mirror holds on only when the file grew by that record.
    int Added(const char* szRedoCheckDB, int iResult, const char* _szFile) {
        Names.insert(_szFile);
        bValid = bValid && iResult == 0;
        if (!bValid || dos::Remembers()) return iResult;
        struct stat st;
        const off_t iRecord = static_cast<off_t>(std::strlen(_szFile) + 2); // with CR LF
        bValid = State(szRedoCheckDB, st) && st.st_size == stFile.st_size + iRecord;
        if (bValid) stFile = st;
        return iResult;
    }

  private:
    static bool State(const char* szRedoCheckDB, struct stat& st) {
        return ::stat(dos::OsPath(szRedoCheckDB).c_str(), &st) == 0;
    }
    static bool Same(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
               a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }

    bool bValid = false;
    struct stat stFile = {};
    std::unordered_set<std::string> Names;
    int fdAppend = -1;
};

REDOMIRROR& RedoMirror() {
    static REDOMIRROR Mirror;
    return Mirror;
}

void RemoveRedoCheckDB() {
    RedoMirror().Reset();
    std::unique_ptr<char[]> szRedoCheckDB(new char[PATHBUF]());
    GetRedoCheckDBName(szRedoCheckDB.get());
    if (*szRedoCheckDB.get()) dos::remove(szRedoCheckDB.get());
}

} // namespace

int MainProc(const char* szFile, const char* szCfgDir, charconv::GAIJI& Gaiji) {
    RunStatReset();
    RunFilesReset();
    OutputsReset();
    dos::ResetTmpnam(); // the names start at TMP1.$$$ in each run
    RedoMirror().Reset();
    // Messages held for a pipe are converted when written out: those of the last source go out
    // while its own codes for characters without a Shift JIS form still stand.
    std::fflush(stdout);
    Gaiji = charconv::GAIJI();
    const CHARSETSCOPE RunCharsets(Gaiji);
    // Before the first working file is made and until the last is removed: the run's own
    // directory for them.
    WORKDIR WorkDir;
    // What the file system says is asked once in the run; the working files are noted as made
    // and removed.
    dos::FSMEMO Memo;
    JC_DIC KataDic;
    JC_DIC HensuDic;
    INCLUDE Include;
    if (IsCppFile(szFile)) {
        std::printf("I can not change *.cpp File [%s]\n", szFile);
        Gnu(DK_ERROR, szFile, 0, "a .CPP file is refused as a source");
        return -1;
    }
    const std::string sKata = std::string(szCfgDir) + "JP_KATA.CFG";
    if (KataDic.ReadConstData(sKata.c_str(), Charsets().Config.get()) == 0)
        NoteInput(sKata.c_str(), false);
    const int iKataConst = KataDic.GetEntrySum();
    {
        // Only for loading the delimiter sets, which are class-wide and stay in force.
        WORDSTR WordStr;
        const std::string sKugiri = std::string(szCfgDir) + "KUGIRI.CFG";
        if (WordStr.SendKugiriFileName(sKugiri.c_str(), Charsets().Config.get()) == 0)
            NoteInput(sKugiri.c_str(), false);
        else
            RunFail(RF_READ);
    }
    const std::string sHen = std::string(szCfgDir) + "JP_HEN.CFG";
    if (HensuDic.ReadConstData(sHen.c_str(), Charsets().Config.get()) == 0)
        NoteInput(sHen.c_str(), false);
    const int iHensuConst = HensuDic.GetEntrySum();
    SourceFile(szFile, szCfgDir, KataDic, HensuDic, Include);
    SettleBehind(true, nullptr); // where the source's own output pass was not reached
    PlaceHeldOutputs();
    RemoveRedoCheckDB();
    ChackDic(szFile, KataDic, HensuDic);
    if (const char* szNameMap = RunOpt().szNameMap) {
        NoteOutput(szNameMap);
        if (WriteNameMap(szNameMap, KataDic, iKataConst, HensuDic, iHensuConst, &Gaiji) != 0)
            RunFail(RF_WRITE);
    }
    return 0;
}

namespace {

// Names the output and reads the file (ReadSource's result), or -1 after a message: a source
// that can't be named or read goes through no pass.
[[gnu::noinline]] int StartSource(SRCBUF& Buf, const char* szFile) {
    // The first file named is the source of the run; its headers are named within its passes.
    const bool bMain = RunTarget().empty();
    if (NameOutput(Buf.szCppFile, szFile, bMain) != 0) {
        RunFail(RF_WRITE);
        return -1;
    }
    if (bMain) NoteTarget(Buf.szCppFile);
    Buf.bMain = bMain;
    Buf.bHold = !bMain && RunOpt().bIncludeNames;
    Buf.bOwned = !Buf.bHold || OwnsOutput(Buf.szCppFile, szFile);
    if (const std::string sWhy = WhyNotRegular(szFile); !sWhy.empty()) {
        std::printf("Open SourceFile Err %s \n", szFile);
        Gnu(DK_ERROR, szFile, 0, "cannot be read: " + sWhy);
        RunFail(RF_READ);
        return -1;
    }
    const int iRead = ReadSource(Buf.Text, szFile);
    if (iRead < 0) return iRead;
    NoteInput(szFile, ExtIs(szFile, ".JHP"));
    Buf.TypeMarks = MarkLines(Buf.Text, TypePassMayAct);
    return iRead;
}

// After the passes that fill the dictionaries: "searching", then the output unless it is up
// to date. SourceFile's result.
[[gnu::noinline]] int FinishSource(const SRCBUF& Buf, const char* szFile, JC_DIC& KataDic,
                                   JC_DIC& HensuDic) {
    Progress("searching %s\n", szFile);
    // A header's output is made from the records held in memory, whether or not the records
    // held back have reached their files yet. Before the last output of the run they all must,
    // so that a write that fails is known: no output then, and the run fails. The headers'
    // outputs are all in place before it too, so that it is the newest.
    if (Buf.bMain) {
        KataDic.Flush();
        HensuDic.Flush();
    }
    SettleBehind(Buf.bMain, Buf.szCppFile);
    if (IsNewerThanInputs(Buf.szCppFile)) {
        Progress("No update [%s]\n", szFile);
        return -1;
    }
    // With a working file lost the dictionaries may lack names: no output rather than a wrong
    // one, and the previous output stays.
    if ((RunFailures() & RF_WORKFILE) || !Buf.bOwned) return -1;
    return OutputPass(Buf, szFile, KataDic, HensuDic);
}

[[gnu::noinline]] void NestingTooDeep(const char* szSourceFile, int iLine, const char* szHeader) {
    std::printf("%s(%d):include nesting too deep [%s]\n", szSourceFile, iLine, szHeader);
    Gnu(DK_ERROR, szSourceFile, iLine, std::string("include nesting too deep for ") + szHeader);
    RunFail(RF_READ);
}

} // namespace

int SourceFile(const char* szFile, const char* szExe, JC_DIC& KataDic, JC_DIC& HensuDic,
               INCLUDE& Include) {
    std::unique_ptr<SRCBUF> Buf(new SRCBUF());
    const int iRead = StartSource(*Buf, szFile);
    if (iRead < 0) return -1;
    IncludePathPass(Buf->Text, iRead == 1, szFile, Include);
    TypePass(*Buf, szFile, szExe, KataDic, HensuDic, Include);
    VariablePass(Buf->Text, szFile, KataDic, HensuDic);
    return FinishSource(*Buf, szFile, KataDic, HensuDic);
}

int IncludeLineProc(INCLUDE& Include, const char* _szActive, const char* szSourceFile, int iLine,
                    const char* szExe, JC_DIC& KataDic, JC_DIC& HensuDic) {
    std::unique_ptr<char[]> szFullPath(new char[PATHBUF]());
    const int iFound = FindHeader(Include, _szActive, szSourceFile, iLine, szFullPath.get());
    if (iFound != 1) return iFound;
    if (StackRoom() < NESTROOM) {
        NestingTooDeep(szSourceFile, iLine, szFullPath.get());
        return -1;
    }
    SourceFile(szFullPath.get(), szExe, KataDic, HensuDic, Include);
    return 0;
}

bool IsCppFile(const char* szFile) {
    return ExtIs(szFile, ".CPP");
}

int CheckRedo(const char* _szFile) {
    // A record holds a whole name of up to PATHBUF - 1 bytes with its line end.
    struct REDOBUF {
        char szRedoCheckDB[PATHBUF];
        char szFile[PATHBUF + 1];
    };
    std::unique_ptr<REDOBUF> Buf(new REDOBUF());
    GetRedoCheckDBName(Buf->szRedoCheckDB);
    // Without a database, or for a name no record holds whole, nothing can be recorded.
    if (!*Buf->szRedoCheckDB) {
        RunFail(RF_WORKFILE);
        return 1;
    }
    if (std::strlen(_szFile) > PATHBUF - 1) return 1;
    STR strRec(PATHBUF + 1, Buf->szFile);
    REDOMIRROR& Mirror = RedoMirror();
    if (!Mirror.IsCurrent(Buf->szRedoCheckDB)) {
        FILE* fp = dos::fopen(Buf->szRedoCheckDB, "rt");
        if (!fp) {
            const int iResult = AddRedoRecord(Buf->szRedoCheckDB, "wt", _szFile, strRec);
            return Mirror.Started(Buf->szRedoCheckDB, iResult, _szFile);
        }
        Mirror.Load(fp, strRec, Buf->szRedoCheckDB);
    }
    if (Mirror.Has(_szFile)) return 1;
    const int iResult = dos::Remembers() ? Mirror.Append(Buf->szRedoCheckDB, _szFile)
                                         : AddRedoRecord(Buf->szRedoCheckDB, "at", _szFile, strRec);
    return Mirror.Added(Buf->szRedoCheckDB, iResult, _szFile);
}

void GetRedoCheckDBName(char* szRedoCheckDB) {
    STR strRedoCheckDB(PATHBUF, szRedoCheckDB);
    const char* szTmp = WorkPrefix();
    // A path that doesn't fit stays empty: no database rather than one under another name.
    if (std::strlen(szTmp) + std::strlen(szRedoCheckFile) > PATHBUF - 1) return;
    strRedoCheckDB << szTmp;
    strRedoCheckDB + szRedoCheckFile;
}

int JcpName2CppName(char* szCppFile, const char* szFile) {
    std::unique_ptr<char[]> szDirectry(new char[PATHBUF]());
    char szDrive[DRIVEBUF] = {};
    dos::fnsplit(szFile, szDrive, szDirectry.get(), nullptr, nullptr);
    // The name is cut at the first '.' of its file-name part: a '.' in a directory
    // (../SRC/MAIN.JCP, C:\V1.0\MAIN.JCP) belongs to the directory.
    const char* npName = szFile + std::strlen(szDrive) + std::strlen(szDirectry.get());
    const char* npDot = jstrchr(npName, '.');
    const size_t iLen = npDot ? static_cast<size_t>(npDot - szFile) : 0;
    // An output path that no path buffer holds can't be written; it is never cut.
    if (!npDot || iLen + std::strlen(".CPP") > PATHBUF - 1) {
        std::printf("SourceFileName Err %s\n", szFile);
        Gnu(DK_ERROR, szFile, 0, "no output name: the file name has no '.'");
        return -1;
    }
    STR strCppFile(PATHBUF, szCppFile);
    std::memcpy(szCppFile, szFile, iLen);
    strCppFile + (ExtIs(szFile, ".JHP") ? ".HPP" : ".CPP");
    return 0;
}
