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

// The translated text sLf (LF for each line end) as the output's bytes in the source's charset,
// in sBytes: each LF as CR LF, as a text stream writes it, and in another charset than Shift JIS
// the head the reading took off (a byte order mark) first. 0, or -1 after the message of a
// character the charset can't hold: nothing is to be written then.
int InCharset(RUN& Run, MSGOUT& Msg, const char* szCppFile, const SRCTEXT& Text,
              std::string_view sLf, std::string& sBytes) {
    charconv::CHARSET* npCharset = Run.Charsets.Input.get();
    if (!npCharset) {
        AppendCrLf(sLf, sBytes);
        return 0;
    }
    std::string sSjis = Text.GetHead();
    AppendCrLf(sLf, sSjis);
    int iLine = 0;
    if (npCharset->FromSjis(sSjis.data(), sSjis.size(), sBytes, iLine) == 0) return 0;
    Msg.Report(M_NOTINCHARSET, {szCppFile, iLine}, {npCharset->GetName()});
    return -1;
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
        Run.Files.NoteHeaderOutput(Job.sName.c_str());
    }
    if (bAll) Run.Diag.Release();
}

// The pass that cannot open a file says so and ends; no key is awaited, so a build never hangs.
int Nandeka(MSGOUT& Msg, const char* szName) {
    Msg.Report(M_NANDEKA, {szName}, {}, Reason(errno));
    return -1;
}

std::string LineMarker(const char* szFile, bool bAbsolute) {
    std::string sMarker = "#line 1 \"";
    for (char c : bAbsolute ? AbsolutePath(szFile) : dos::SlashPath(szFile)) {
        if (c == '"' || c == '\\') sMarker += '\\';
        sMarker += c;
    }
    return sMarker + "\"\n";
}

void HELDREPORTS::Put(const MSGREC& Rec) {
    if (bHolding)
        Held.Put(Rec);
    else
        Out.Put(Rec);
}

void HELDREPORTS::Release() {
    Held.SendTo(Out);
    Held.Clear();
    bHolding = false;
}

OUTFILE::OUTFILE(RUN& _Run, const char* _szCppFile, const char* _szFile, const SRCTEXT& _Text,
                 bool _bMain, bool _bHold)
    : Run(_Run), szCppFile(_szCppFile), szFile(_szFile), Text(_Text), bMain(_bMain), bHold(_bHold),
      Reports(_Run.Diag) {}

// An output not closed is not put in place: its temporary file goes.
OUTFILE::~OUTFILE() {
    if (Sys100) dos::fclose(Sys100);
}

// An output given back in memory is made whole there. A header's output that is a new file is
// made behind the run, on a thread of its own, while the run goes on with its next file: making
// a file costs more than translating a small header. Not the source's own output, the last of
// the run, nor one that waits for the run's end or is converted; a large header keeps the
// threads of its output pass. Otherwise the output is written as a file of its own beside the
// output (without a name, or under a temporary one) and put in its place when complete, so that
// no reader sees half an output and a run stopped midway leaves the previous one. An output in
// another charset is converted whole, as a piece could end inside a character. An output that
// is there (a regular file that can be read) is made whole in memory, to be compared with it.
int OUTFILE::Open() {
    const charconv::CHARSET* npCharset = Run.Charsets.Input.get();
    bMemory = Run.npOutputs != nullptr;
    bText = bMemory || npCharset;
    if (bMemory) return 0;
    Run.OldOutput.clear();
    // A header's output named as its include line names it is that name: one found in another
    // letter case (the design's name of a tree translated before) is no output of it.
    const bool bOtherName = bHold && dos::InOtherCase(szCppFile);
    if (!bOtherName && dos::ReadWhole(szCppFile, Run.OldOutput)) {
        bCompare = bText;
        bMatching = !bText;
        Reports.Hold();
        return 0;
    }
    if (!bMain && !bHold && !npCharset && Text.GetLineSum() < LINESFORCREWS) {
        sTarget = dos::NewTarget(szCppFile);
        bText = !sTarget.empty();
        if (bText) return 0;
    }
    Sys100 = dos::OpenTemp(szCppFile, "wb");
    if (!Sys100) return Nandeka(Run.Diag, szCppFile);
    if (!bText) Out.reset(new dos::TEXTOUT(fileno(Sys100), Run.OutBuf.get(), RUN::OUTBUF));
    return 0;
}

int OUTFILE::GetThreads() const {
    static const int iThreads = WorkerThreads();
    return sTarget.empty() ? iThreads : 0;
}

MSGOUT& OUTFILE::GetReports() {
    return Reports;
}

bool OUTFILE::Put(std::string_view s) {
    if (bText) {
        sOut += s;
        return true;
    }
    if (bMatching) {
        if (Matches(s)) return true;
        if (!Diverge()) return false;
    }
    return Out->Put(s);
}

// Whether s is what the output there holds next, as it is written; the bytes that were are
// passed over.
bool OUTFILE::Matches(std::string_view s) {
    size_t iLen = 0;
    if (!dos::StartsAsText(std::string_view(Run.OldOutput).substr(iMatched), s, iLen)) return false;
    iMatched += iLen;
    return true;
}

// The output differs from the one there: it is written after all, beginning with the bytes that
// were the same, and the reports held go on. The file is there before they go, which may wait
// for a reader: a run stopped meanwhile removes it, as one stopped in any output pass does.
// False after the message of an output that can't be made.
bool OUTFILE::Diverge() {
    bMatching = false;
    Sys100 = dos::OpenTemp(szCppFile, "wb");
    const int iErrno = errno;
    Reports.Release();
    if (!Sys100) {
        errno = iErrno;
        Nandeka(Run.Diag, szCppFile);
        bRefused = true;
        return false;
    }
    Out.reset(new dos::TEXTOUT(fileno(Sys100), Run.OutBuf.get(), RUN::OUTBUF));
    return dos::WriteAll(fileno(Sys100), Run.OldOutput.data(), iMatched);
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

int OUTFILE::CloseInMemory() {
    MEMOUTPUT Output{szFile, szCppFile, std::string()};
    if (InCharset(Run, Run.Diag, szCppFile, Text, sOut, Output.sBytes) != 0) return -1;
    if (bHold)
        Run.Outputs.HoldOutput(std::move(Output));
    else
        Run.npOutputs->push_back(std::move(Output));
    return 0;
}

// The output there holds what the run made: it stays as it is, its time brought forward where
// an input or (for the source's own) a header's output is newer, or set back to now from the
// future, so that a build that goes by the times finds it up to date too.
int OUTFILE::Keep() {
    // Reports that fail the run are shown on every run that they fail.
    if (Run.Opt.bFatalWarnings) Reports.Release();
    Run.Diag.Report(M_NOUPDATE, {szFile});
    if (bMain) {
        Run.Files.NoteTargetKept();
        return -1;
    }
    if (!Run.Files.IsUpToDate(szCppFile, false))
        dos::DateFile(dos::OsPath(szCppFile), {0, UTIME_NOW});
    Run.Files.NoteHeaderOutput(szCppFile);
    return -1;
}

// Bytes that differ from the output's are written as any output is, the reports held meanwhile
// going first; the same bytes keep it.
int OUTFILE::CloseCompared() {
    std::string sBytes;
    const bool bMade = InCharset(Run, Reports, szCppFile, Text, sOut, sBytes) == 0;
    if (bMade && sBytes == Run.OldOutput) return Keep();
    if (!bMade) {
        Reports.Release();
        return -1;
    }
    if (!Diverge()) return -1;
    return PutBytes(sBytes.substr(iMatched));
}

// The output's bytes to its temporary file, which is then put in place or held.
int OUTFILE::PutBytes(const std::string& sBytes) {
    if (std::fwrite(sBytes.data(), 1, sBytes.size(), Sys100) != sBytes.size()) return WriteFailed();
    return Place();
}

// The temporary file complete: put in place, or held for the run's end.
int OUTFILE::Place() {
    FILE* fp = Sys100;
    Sys100 = nullptr;
    std::string sTemp;
    const bool bDone = bHold ? dos::SealTemp(fp, sTemp) == 0 : dos::CommitTemp(fp, szCppFile) == 0;
    if (!bDone) return CloseFailed(Run.Diag, szCppFile);
    if (bHold)
        Run.Outputs.HoldOutput(szCppFile, sTemp);
    else if (!bMain)
        Run.Files.NoteHeaderOutput(szCppFile);
    return 0;
}

int OUTFILE::Close(bool bWritten) {
    if (bMemory) return CloseInMemory();
    if (!sTarget.empty()) return CloseBehind();
    if (bCompare) return CloseCompared();
    if (bRefused) return -1;
    // The new text is the old one, or the first part of it.
    if (bMatching && iMatched == Run.OldOutput.size()) return Keep();
    if (bMatching && !Diverge()) return bRefused ? -1 : WriteFailed();
    // A full disk fails every line after the first: one message.
    if (!bWritten) return WriteFailed();
    if (bText) {
        std::string sBytes;
        if (InCharset(Run, Run.Diag, szCppFile, Text, sOut, sBytes) != 0) return -1;
        return PutBytes(sBytes);
    }
    if (!FlushOutput(Run.Diag, szCppFile, *Out, Sys100)) {
        Sys100 = nullptr;
        return -1;
    }
    return Place();
}
