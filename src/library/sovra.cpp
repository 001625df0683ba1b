// The library over the run: the options into the run's, the messages and the dictionaries'
// records out as the caller's records.
#include "library/sovra.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sched.h>
#include <thread>
#include <unistd.h>

#include "dictionary/dic.h"
#include "driver/config.h"
#include "driver/depfile.h"
#include "driver/memfiles.h"
#include "driver/namemap.h"
#include "driver/run.h"
#include "driver/runopt.h"
#include "driver/srcfile.h"
#include "foundation/charconv.h"
#include "foundation/dosmisc.h"
#include "library/runoptions.h"
#include "message/diag.h"

namespace sovra {
namespace {

// A kind with no case of its own counts as a note.
Severity SeverityOf(MSGKIND eKind) {
    switch (eKind) {
    case MK_PROGRESS:
        return Severity::progress;
    case MK_WARNING:
        return Severity::warning;
    case MK_ERROR:
        return Severity::error;
    case MK_TEXT:
        return Severity::text;
    case MK_TOOL:
        return Severity::tool;
    default:
        return Severity::note;
    }
}

// Each message of the run as the caller's record, made in one object whose strings keep their
// room from one message to the next.
class COLLECTOR : public MSGSINK {
  public:
    // Both references are kept, so the options and the result must outlive the collector.
    COLLECTOR(const Options& _Opt, Result& _Res) : Opt(_Opt), Res(_Res) {}
    void Take(const MSGREC& Rec) override {
        const MSGDEF& Def = MsgDef(Rec.eId);
        Msg.id = Def.szName;
        Msg.severity = SeverityOf(Def.eKind);
        Msg.file.assign(Rec.sFile);
        Msg.line = Rec.iLine;
        Msg.column = Rec.iColumn;
        Msg.text.clear();
        Msg.gnu.clear();
        FormatMessage(Rec, Opt.utf8_messages, Opt.gnu_messages, Msg.text, Msg.gnu, sWork);
        // The callback comes before the copy and sees the message even where keep_messages is off.
        if (Opt.on_message) Opt.on_message(Msg);
        // Copied, not moved: Msg is filled again for the next message.
        if (Opt.keep_messages) Res.messages.push_back(Msg);
    }

  private:
    const Options& Opt;
    Result& Res;
    Message Msg;
    std::string sWork;
};

Name NameOf(const NAMEPAIR& Pair, Name::Kind eKind, const charconv::GAIJI& Gaiji) {
    Name n;
    n.kind = eKind;
    charconv::SjisToUtf8(Pair.sJapanese.data(), Pair.sJapanese.size(), n.japanese, &Gaiji);
    n.ascii = Pair.sAscii;
    if (Pair.bConst) return n;
    // Starts as the whole place, which stands as the file name unless SplitPlace sets another.
    std::string_view sFile = Pair.sPlace;
    SplitPlace(Pair.sPlace, sFile, n.line);
    n.file.assign(sFile);
    return n;
}

// Appends one dictionary's pairs to Names; each pair's bConst picks which of the two kinds it
// gets.
void AddNames(JC_DIC& Dic, int iConst, Name::Kind eConst, Name::Kind eDeclared,
              const charconv::GAIJI& Gaiji, std::vector<Name>& Names) {
    std::vector<NAMEPAIR> Pairs;
    NamePairs(Dic, iConst, Pairs);
    for (const NAMEPAIR& Pair : Pairs)
        Names.push_back(NameOf(Pair, Pair.bConst ? eConst : eDeclared, Gaiji));
}

// The run over the source, its outputs and names into Res; MainProc's result.
int RunSource(const RUNOPT& Opt, const std::string& sCfgDir, const MEMFILES& Files, DIAG& Diag,
              const Options& o, Result& Res) {
    // Where its working files can't be, the run does not begin, and writes nothing.
    WORKDIR WorkDir;
    // Returns 0 although nothing was run: -1 would become status 255, which is for a refused
    // source. The status is left to what Diag makes of the report.
    if (!WorkDir.IsMade()) {
        Diag.Report(M_WORKDIR, {WorkDir.GetPlace().c_str()}, {}, Reason(WorkDir.GetErrno()));
        return 0;
    }
    // Stays empty with write_files, since the run then gets null in its place, and the loop that
    // fills Res.outputs does nothing.
    std::vector<MEMOUTPUT> Outputs;
    RUN Run(Opt, sCfgDir, Diag, WorkDir, Files.Empty() ? nullptr : &Files,
            o.write_files ? nullptr : &Outputs);
    // A refused source leaves here, before any depfile, output or name is made.
    if (MainProc(Run, Opt.Sources[0]) != 0) return -1;
    // RunOptions sets szDepFile only with write_files, so no second test is needed.
    if (Opt.szDepFile) WriteDepFile(Run.Files, Diag, Opt.szDepFile, Opt.szDepTarget);
    // Comes after WriteDepFile, so that whatever it reported to Diag is already counted when
    // Failed is asked.
    if (o.write_files) Run.Files.DateOutputs(Diag.Failed(Opt.bFatalWarnings));
    for (MEMOUTPUT& Out : Outputs)
        Res.outputs.push_back(
            {std::move(Out.sSource), std::move(Out.sName), std::move(Out.sBytes)});
    if (!o.keep_names) return 0;
    // Types go in before variables, each dictionary with its own constants, so Res.names holds two
    // runs of pairs, not one sorted by constness.
    AddNames(Run.KataDic, Run.iKataConst, Name::constant_type, Name::type, Run.Gaiji, Res.names);
    AddNames(Run.HensuDic, Run.iHensuConst, Name::constant_variable, Name::variable, Run.Gaiji,
             Res.names);
    return 0;
}

// Declared ahead because TranslateIn calls it from the thread it starts.
Result TranslateHere(const std::string& source, const std::vector<File>& files,
                     const Options& options);

// The run on a thread of its own whose current directory is sDir alone (the file system context
// unshared from the process's), so that the process's and other runs' stay as they are.
Result TranslateIn(const std::string& source, const std::vector<File>& files,
                   const Options& options) {
    // The thread writes Res and iErrno and this function reads them only after the join, so
    // neither needs a lock.
    Result Res;
    int iErrno = 0;
    std::thread Run([&] {
        // The order matters: chdir before unshare would move the whole process. If unshare fails,
        // the || skips chdir for the same reason.
        if (::unshare(CLONE_FS) != 0 || ::chdir(options.directory.c_str()) != 0) {
            // errno belongs to each thread, so it is saved here before the thread ends.
            iErrno = errno;
            return;
        }
        Res = TranslateHere(source, files, options);
    });
    Run.join();
    if (iErrno == 0) return Res;
    // The failed thread made no collector, so the report is made here, and on_message is called on
    // the calling thread.
    COLLECTOR Collector(options, Res);
    DIAG Diag({&Collector});
    Diag.Report(M_SYSERR, {options.directory.c_str()}, {std::strerror(iErrno)});
    Res.status = 1;
    return Res;
}

// Status 2 is a charset refused, 1 a configuration not found or a run that failed, 255 a source
// refused, and 0 the rest. The early returns still carry the message that explains them, since
// Collector writes into the same Res.
Result TranslateHere(const std::string& source, const std::vector<File>& files,
                     const Options& options) {
    Result Res;
    COLLECTOR Collector(options, Res);
    DIAG Diag({&Collector});
    RUNOPT Opt;
    std::string sError;
    if (!RunOptions(source, options, Opt, sError)) {
        Diag.Report(M_USAGE, {}, {sError, ""});
        Res.status = 2;
        return Res;
    }
    std::string sCfgDir;
    // A refused source reads no configuration: it needs none to be refused.
    if (FindConfigDir(Opt.szConfigDir, dos::ExePath("").c_str(), sCfgDir, sError) != 0 &&
        !IsCppFile(source.c_str())) {
        Diag.Report(M_CONFIGDIR, {}, {sError});
        Res.status = 1;
        return Res;
    }
    // Filled before the run and kept until it is over, since RUN gets a pointer to it, or null
    // when no file was given.
    MEMFILES Files;
    for (const File& f : files)
        Files.Add(f.name, f.bytes);
    if (RunSource(Opt, sCfgDir, Files, Diag, options, Res) != 0) {
        Res.status = 255;
        return Res;
    }
    // With fatal_warnings Failed is asked to count reports too, so the same messages can give 0 or
    // 1.
    Res.status = Diag.Failed(Opt.bFatalWarnings) ? 1 : 0;
    return Res;
}

} // namespace

// Only a call with a directory pays for a thread; the others run on the caller's own.
Result Translate(const std::string& source, const std::vector<File>& files,
                 const Options& options) {
    if (!options.directory.empty()) return TranslateIn(source, files, options);
    return TranslateHere(source, files, options);
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    // The first entry stands for the program's name, as in main's argv, so the caller's arguments
    // begin at index 1.
    std::vector<char*> Argv = {const_cast<char*>("sovra")};
    for (const std::string& s : args)
        Argv.push_back(const_cast<char*>(s.c_str()));
    // Its pointers may lead into args, which is why SetFromRunOpt copies the strings before this
    // function returns.
    RUNOPT Opt;
    const PARSERESULT eParsed =
        ::ParseOptions(static_cast<int>(Argv.size()), Argv.data(), Opt, error);
    if (eParsed == PARSE_USAGE) return false;
    // No source is the expected case here. One that is given is accepted, but does not reach
    // options.
    if (eParsed != PARSE_NOSOURCE && eParsed != PARSE_RUN) {
        error = "not an option of a run: " + args.front();
        return false;
    }
    // Reached only after a successful parse, so a refused line leaves options as they were.
    SetFromRunOpt(Opt, options);
    // A line that names no message charset keeps the caller's choice.
    if (Opt.eMsgCharset != MC_AUTO) options.utf8_messages = Opt.eMsgCharset == MC_UTF8;
    return true;
}

} // namespace sovra
