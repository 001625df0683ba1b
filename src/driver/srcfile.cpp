// The run: MainProc, the four passes over a source or header, and the include lines that nest
// one file's passes inside another's type pass.
#include "driver/srcfile.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/adddichn.h"
#include "dictionary/adddickt.h"
#include "dictionary/chkdic.h"
#include "driver/addinc.h"
#include "driver/incline.h"
#include "driver/namemap.h"
#include "driver/outpath.h"
#include "driver/outwrite.h"
#include "driver/run.h"
#include "foundation/buflen.h"
#include "foundation/charconv.h"
#include "foundation/srctext.h"
#include "foundation/stackroom.h"
#include "foundation/workers.h"
#include "message/converr.h"
#include "translation/j2clines.h"
#include "translation/linemark.h"
#include "words/getactbl.h"

namespace {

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

// The one reading of the file: 0; 1 when its close failed; -1 (reported) when it can't be
// opened or a read fails midway, which leaves no lines to work on: such a source is reported as
// one that can't be opened; -1 too when its bytes do not convert (reported).
[[gnu::noinline]] int ReadSource(RUN& Run, SRCTEXT& Text, const char* szFile,
                                 const std::string* npBytes) {
    charconv::CHARSET* npCharset = Run.Charsets.Input.get();
    const int iRead =
        npBytes ? Text.SendText(*npBytes, npCharset) : Text.SendFileName(szFile, npCharset);
    if (iRead == -4) {
        ReportConvErr(Run.Diag, szFile, Text.GetConvStatus(), Text.GetConvLine(),
                      npCharset->GetName());
        return -1;
    }
    if (iRead == -1 || iRead == -2) {
        Run.Diag.Report(M_OPENSOURCE, {szFile}, {}, Reason(errno));
        return -1;
    }
    // Read as Shift JIS, a file saved in UTF-8 gives garbage and undefined symbols: it is refused
    // as one that can't be read, with what to add, unless Shift JIS was asked for outright.
    if (Run.Opt.sInputCharset.empty() &&
        charconv::LooksLikeUtf8(Text.GetText().data(), Text.GetText().size())) {
        Run.Diag.Report(M_LOOKSUTF8, {szFile});
        return -1;
    }
    return iRead == -3 ? 1 : 0;
}

// bCloseErr: the close after reading the file failed, which is reported where the first pass
// closed its file.
[[gnu::noinline]] void IncludePathPass(RUN& Run, const SRCTEXT& Text, bool bCloseErr,
                                       const char* szFile) {
    // A "//INCLUDE=" line begins with "//" in any letter case.
    for (int iLine = 1; iLine <= Text.GetLineSum(); ++iLine) {
        const char* szRec = Text.GetLine(iLine);
        if (szRec[0] == '/' && szRec[1] == '/') AddIncludePath(szRec, Run.Include);
    }
    if (bCloseErr) Run.Diag.Report(M_CLOSESOURCE, {szFile});
}

// The bytes of both kinds of keyword the type pass looks for; made before the run, not in the
// pass, whose frame every level of nested headers repeats.
const std::string sTypePassBytes = std::string(szIncludeKeyBytes) + szKataKeyBytes;

// Whether the type pass may do anything with the line: its active block may be an include line
// (it holds a byte of an include keyword), or the line holds a type keyword.
bool TypePassMayAct(const char* szRec) {
    // Most lines hold no byte of either kind of keyword: one search passes over them.
    if (!std::strpbrk(szRec, sTypePassBytes.c_str())) return false;
    const int iActive = GetActiveBlockLen(szRec);
    if (iActive == 0) return false;
    return MayBeIncludeLine(szRec, iActive) || MayDeclareType(szRec);
}

// After an include line the pass goes on with the next line: the header's passes read their
// own file.
[[gnu::noinline]] void TypePass(RUN& Run, SRCBUF& Buf, const char* szFile) {
    const int iLines = Buf.Text.GetLineSum();
    for (int iLine = 0; (iLine = NextMarked(Buf.TypeMarks, iLine, iLines)) != 0;) {
        const char* szRec = Buf.Text.GetLine(iLine);
        if (!std::strpbrk(szRec, sTypePassBytes.c_str())) continue;
        const int iActive = GetActiveBlockLen(szRec);
        if (iActive == 0) continue;
        if (!TakeIncludeLine(Buf.sActive, szRec, iActive, Run.Rules.bKeepLiterals)) {
            AddKataDic(Run.Rules, szRec, szFile, iLine, Run.KataDic);
            continue;
        }
        IncludeLineProc(Run, Buf.sActive.c_str(), szFile, iLine);
    }
}

[[gnu::noinline]] void VariablePass(RUN& Run, const SRCTEXT& Text, const char* szFile) {
    // The type dictionary no longer changes in the pass; a search that reads the file is for
    // one thread only.
    static const int iThreads = WorkerThreads();
    const std::vector<char> May =
        Run.KataDic.AnswersFromMemory()
            ? MarkLines(Text, iThreads,
                        [&](const char* szRec, std::string& sWork) {
                            return MayDeclareVariable(Run.Rules, szRec, Run.KataDic, sWork);
                        })
            : std::vector<char>();
    for (int iLine = 1; iLine <= Text.GetLineSum(); ++iLine) {
        if (Marked(May, iLine))
            AddHensuDic(Run.Rules, Text.GetLine(iLine), szFile, iLine, Run.KataDic, Run.HensuDic);
        if (iLine == 21) Run.Diag.Report(M_CAREFUL); // sic
    }
}

// Whether a header named as included may have its output: not when another header of the run
// gives the same name, which is reported here.
bool OwnsOutput(RUN& Run, const char* szCppFile, const char* szFile) {
    const std::string sOther = Run.Outputs.ClaimOutput(szCppFile, szFile);
    if (sOther.empty()) return true;
    Run.Diag.Report(M_SAMEOUTPUT, {szFile}, {szCppFile, sOther});
    return false;
}

// One output line for each line, in the source's charset. With line markers, a first line says
// that the next one is the source's line 1, so the lines, kept one for one, are the source's
// for the compiler.
[[gnu::noinline]] int OutputPass(RUN& Run, const SRCBUF& Buf, const char* szFile) {
    if (!Run.npOutputs && MakeParents(Buf.szCppFile) != 0) return Nandeka(Run.Diag, Buf.szCppFile);
    OUTFILE Out(Run, Buf.szCppFile, szFile, Buf.Text, Buf.bMain, Buf.bHold);
    if (Out.Open() != 0) return -1;
    if (Run.Opt.bLineMarkers && !Out.Put(LineMarker(szFile, Run.Opt.bAbsoluteMarkers)))
        return Out.Close(false);
    const bool bWritten = J2CLines(
        Run.Work, Out.GetReports(), Buf.Text, szFile, Run.KataDic, Run.HensuDic, Out.GetThreads(),
        [&](int iLine, std::string_view sOutRec) { return Out.PutLine(iLine, sOutRec); });
    return Out.Close(bWritten);
}

// 1 and the header's path in szFullPath when the line names a .JHP header met for the first
// time in the run; otherwise the result of IncludeLineProc.
[[gnu::noinline]] int FindHeader(RUN& Run, const char* _szActive, INCLUDEPLACE& Place,
                                 char* szFullPath) {
    std::unique_ptr<char[]> szFile(new char[PATHBUF]());
    const int iName = GetIncludeName(Run.Diag, szFile.get(), _szActive, Place, &Run.Gaiji);
    if (iName != 1) return iName;
    // Recorded before anything else: every quoted name counts once, and a cycle stops here.
    if (Run.Redo.CheckRedo(szFile.get()) == 1) return 0;
    if (!HasExt(szFile.get(), ".JHP")) return 0;
    if (Run.Include.GetFullPath(szFullPath, szFile.get()) != 0) {
        Run.Diag.Report(M_NOTDEFINED, {Place.szSourceFile, Place.iLine, Place.iColumn},
                        {szFile.get()}, Reason(ENOENT));
        // A prerequisite as named, as a compiler's -MG keeps it: a build goes on failing until
        // the header is there.
        Run.Files.NoteInput(szFile.get(), true);
        return -1;
    }
    return 1;
}

// Names the output and reads the file (ReadSource's result), or -1 after a message: a source
// that can't be named or read goes through no pass.
[[gnu::noinline]] int StartSource(RUN& Run, SRCBUF& Buf, const char* szFile) {
    // The first file named is the source of the run; its headers are named within its passes.
    const bool bMain = Run.Files.GetTarget().empty();
    if (NameOutput(Run.Diag, Buf.szCppFile, szFile, bMain, Run.Opt.bIncludeNames,
                   Run.Opt.szOutputDir) != 0)
        return -1;
    if (bMain) Run.Files.NoteTarget(Buf.szCppFile);
    Buf.bMain = bMain;
    Buf.bHold = !bMain && Run.Opt.bIncludeNames;
    Buf.bOwned = !Buf.bHold || OwnsOutput(Run, Buf.szCppFile, szFile);
    const std::string* npBytes = Run.npFiles ? Run.npFiles->Find(szFile) : nullptr;
    // Noted before it is read, so that a change while the run reads it shows at the run's end,
    // and whether it can be read or not, so that a build tries again when it can.
    Run.Files.NoteInput(szFile, HasExt(szFile, ".JHP"));
    const int iRead = ReadSource(Run, Buf.Text, szFile, npBytes);
    if (iRead < 0) return iRead;
    Run.Files.NoteTranslated(szFile, Buf.szCppFile);
    static const int iThreads = WorkerThreads();
    Buf.TypeMarks = MarkLines(
        Buf.Text, iThreads, [](const char* szRec, std::string&) { return TypePassMayAct(szRec); });
    return iRead;
}

// After the passes that fill the dictionaries: "searching", then the output pass. SourceFile's
// result.
[[gnu::noinline]] int FinishSource(RUN& Run, const SRCBUF& Buf, const char* szFile) {
    Run.Diag.Report(M_SEARCHING, {szFile});
    // A header's output is made from the records held in memory, whether or not the records
    // held back have reached their files yet. Before the last output of the run they all must,
    // so that a write that fails is known: no output then, and the run fails. The headers'
    // outputs are all in place before it too, so that it is the newest.
    if (Buf.bMain) {
        Run.KataDic.Flush();
        Run.HensuDic.Flush();
    }
    SettleBehind(Run, Buf.bMain, Buf.szCppFile);
    // With a working file lost the dictionaries may lack names: no output rather than a wrong
    // one, and the previous output stays.
    if ((Run.Diag.GetFailures() & RF_WORKFILE) || !Buf.bOwned) return -1;
    return OutputPass(Run, Buf, szFile);
}

// The configuration file szName of the run's directory, noted as an input before it loads.
template <class LOAD> void LoadConfig(RUN& Run, const char* szName, LOAD Load) {
    const std::string sPath = Run.sCfgDir + szName;
    Run.Files.NoteInput(sPath.c_str(), false);
    Load(sPath.c_str());
}

} // namespace

int MainProc(RUN& Run, const char* szFile) {
    if (IsCppFile(szFile)) {
        Run.Diag.Report(M_CPPSOURCE, {szFile});
        return -1;
    }
    charconv::CHARSET* npConfig = Run.Charsets.Config.get();
    LoadConfig(Run, "JP_KATA.CFG",
               [&](const char* szPath) { return Run.KataDic.ReadConstData(szPath, npConfig); });
    Run.iKataConst = Run.KataDic.GetEntrySum();
    LoadConfig(Run, "KUGIRI.CFG", [&](const char* szPath) {
        return Run.Rules.Kugiri.SendKugiriFileName(szPath, Run.Diag, npConfig);
    });
    LoadConfig(Run, "JP_HEN.CFG",
               [&](const char* szPath) { return Run.HensuDic.ReadConstData(szPath, npConfig); });
    Run.iHensuConst = Run.HensuDic.GetEntrySum();
    SourceFile(Run, szFile);
    SettleBehind(Run, true, nullptr); // where the source's own output pass was not reached
    Run.Outputs.PlaceHeldOutputs(Run.Diag, Run.npOutputs, Run.Files);
    Run.Redo.Remove();
    ChackDic(Run.Rules, Run.WorkDir.GetPrefix().c_str(), Run.WorkDir.GetNames(), szFile,
             Run.KataDic, Run.HensuDic);
    if (const char* szNameMap = Run.Opt.szNameMap) {
        Run.Files.NoteOutput(szNameMap);
        WriteNameMap(szNameMap, Run.KataDic, Run.iKataConst, Run.HensuDic, Run.iHensuConst,
                     Run.Files.GetTranslated(), &Run.Gaiji);
    }
    return 0;
}

int SourceFile(RUN& Run, const char* szFile) {
    std::unique_ptr<SRCBUF> Buf(new SRCBUF());
    const int iRead = StartSource(Run, *Buf, szFile);
    if (iRead < 0) return -1;
    IncludePathPass(Run, Buf->Text, iRead == 1, szFile);
    TypePass(Run, *Buf, szFile);
    VariablePass(Run, Buf->Text, szFile);
    return FinishSource(Run, *Buf, szFile);
}

int IncludeLineProc(RUN& Run, const char* _szActive, const char* szSourceFile, int iLine) {
    std::unique_ptr<char[]> szFullPath(new char[PATHBUF]());
    INCLUDEPLACE Place{szSourceFile, iLine};
    const int iFound = FindHeader(Run, _szActive, Place, szFullPath.get());
    if (iFound != 1) return iFound;
    if (StackRoom() < NESTROOM) {
        Run.Diag.Report(M_NESTING, {szSourceFile, iLine, Place.iColumn}, {szFullPath.get()});
        Run.Files.NoteInput(szFullPath.get(), true);
        return -1;
    }
    SourceFile(Run, szFullPath.get());
    return 0;
}

bool IsCppFile(const char* szFile) {
    return HasExt(szFile, ".CPP");
}
