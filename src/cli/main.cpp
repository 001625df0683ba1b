// sovra: translates Shift JIS C++ sources with Japanese names, and the headers they include,
// into plain ASCII C++.
#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "driver/config.h"
#include "driver/namemap.h"
#include "driver/outpath.h"
#include "driver/runopt.h"
#include "driver/srcfile.h"
#include "foundation/charconv.h"
#include "foundation/dosmisc.h"
#include "library/runoptions.h"
#include "library/sovra.h"
#include "lsp/lspmain.h"
#include "message/console.h"
#include "message/diag.h"

namespace {

const char kUsage[] = "Usage: sovra [OPTION]... [--] SOURCE.JCP...\n";
const char kRestoreUsage[] = "Usage: sovra --restore-names MAP [FILE...]\n";

// A printf format, not plain text: the first %s takes the usage line and the second the
// configuration line, in that order. HelpText passes exactly these two, so a literal percent sign
// added here has to be doubled.
const char kHelp[] =
    "%s"
    "       sovra --restore-names MAP [FILE...]\n"
    "Translates each SOURCE and the .JHP headers it includes into C++ (SOURCE.CPP,\n"
    "header.HPP), replacing the declared Japanese names. Each SOURCE is a run of its own.\n"
    "\n"
    "Options:\n"
    "  -h, --help        show this help and exit\n"
    "      --version     show the version and where the configuration is read, and exit\n"
    "  -o, --output-dir DIR  write every output under DIR (made as needed) instead of\n"
    "                    beside its source: DIR/<path as named>, '..' as '__', an\n"
    "                    absolute path under DIR/__root__/\n"
    "      --config-dir DIR  read the configuration files from DIR\n"
    "      --depfile FILE  after the run, write a make dependency file for the output;\n"
    "                    with several sources FILE is a directory, which gets\n"
    "                    FILE/<source as named>.d for each\n"
    "      --depfile-target NAME  the target of the dependency file (default: the\n"
    "                    output of SOURCE, as the run names it)\n"
    "      --header-names design|include  include: name each header's output as its\n"
    "                    translated include line names it (util.jhp gives util.hpp)\n"
    "      --input-charset CHARSET  the charset of the sources and headers, in which\n"
    "                    their outputs are written too: shift_jis (the default, also\n"
    "                    sjis, cp932), utf-8, or another that iconv reads and writes,\n"
    "                    e.g. --input-charset utf-8 MAIN.JCP\n"
    "      --config-charset CHARSET  the charset of the configuration files (default\n"
    "                    shift_jis), e.g. --config-dir dict --config-charset utf-8\n"
    "      --fatal-warnings  a report (an undefined symbol, the check's findings)\n"
    "                    fails the run: status 1, the outputs still written\n"
    "      --keep-literals  leave string and character literals as they stand: no\n"
    "                    half width, no name replaced, no report for a word in one,\n"
    "                    and a // inside one begins no comment\n"
    "      --message-charset auto|utf-8|shift_jis  the messages' charset; auto (the\n"
    "                    default): UTF-8 under a UTF-8 locale (LC_ALL, LC_CTYPE, LANG),\n"
    "                    on a terminal and in a pipe alike, else Shift JIS\n"
    "  -q, --quiet       no banner, no searching, No update or be carefull lines;\n"
    "                    reports, errors and the check's findings stay\n"
    "      --diagnostics gnu  also write every report and error to standard error as\n"
    "                    FILE:LINE: warning|error: TEXT\n"
    "      --line-markers[=relative|absolute]  begin each output with #line 1 \"SOURCE\",\n"
    "                    so that compilers and debuggers point at the Japanese source's\n"
    "                    lines: SOURCE as the run named it, from the directory it\n"
    "                    started in (relative, the default), or its absolute path\n"
    "      --name-map FILE  write every name pair of the run to FILE (UTF-8, a tab\n"
    "                    between kind, Japanese name, ASCII name, FILE:LINE); with\n"
    "                    several sources FILE is a directory, as for --depfile\n"
    "  --                end of the options: every argument after it is a source\n"
    "      --restore-names MAP [FILE...]\n"
    "                    as the first argument: copy FILE, or standard input, to\n"
    "                    standard output with every ASCII name of the name map MAP\n"
    "                    replaced by its Japanese name, e.g.\n"
    "                    c++ -c MAIN.CPP 2>&1 | sovra --restore-names app.map\n"
    "\n"
    "Configuration files (--config-dir DIR, else $SOVRA_CONFIG_DIR, else beside the\n"
    "sovra binary, else ../share/sovra beside it):\n"
    "  JP_KATA.CFG       constant type names, one \"Japanese,ASCII\" a line\n"
    "  JP_HEN.CFG        constant variable names, in the same format\n"
    "  KUGIRI.CFG        line 1 single-byte delimiters, line 2 full-width ones\n"
    "%s"
    "\n"
    "Environment:\n"
    "  TMP               where each run makes its directory of working files, as a\n"
    "                    prefix (end it with /); default: the current directory, or\n"
    "                    $TMPDIR or /tmp where that cannot be written\n"
    "  SOVRA_CONFIG_DIR  the directory of the configuration files\n"
    "  SYSERR            file that internal failures of the record store are logged to\n"
    "\n"
    "Examples:\n"
    "  sovra MAIN.JCP                     MAIN.CPP and the headers' outputs beside them\n"
    "  sovra -o gen --header-names=include --depfile gen/MAIN.d MAIN.JCP\n"
    "                                     outputs under gen/, gen/inc/util.hpp and the\n"
    "                                     like, and a dependency file for make or Ninja\n"
    "  sovra --config-dir dict A.JCP B.JCP    two runs with a project's own dictionaries\n"
    "  sovra -q --diagnostics gnu --line-markers MAIN.JCP 2>errors.txt\n"
    "  sovra --message-charset=utf-8 MAIN.JCP | less\n"
    "  sovra --name-map app.map MAIN.JCP && c++ -c MAIN.CPP 2>&1 | sovra --restore-names "
    "app.map\n"
    "\n"
    "Exit status: 0 when every file was read and every output written or up to date;\n"
    "1 when a file could not be read (or was no text of its charset) or written; 2 for a\n"
    "bad call; 255 for a .CPP source;\n"
    "with several sources, the highest of their statuses.\n";

std::string HelpText(const std::string& sConfig) {
    // The first pass writes nothing and only measures. The length it returns leaves out the
    // terminating null, so a text of 10 characters gets a buffer of 11, and pop_back brings the
    // string back to 10 once the second pass has filled it.
    const int n = std::snprintf(nullptr, 0, kHelp, kUsage, sConfig.c_str());
    std::string sHelp(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&sHelp[0], sHelp.size(), kHelp, kUsage, sConfig.c_str());
    sHelp.pop_back();
    return sHelp;
}

// Where the configuration is read, for --help and --version.
std::string ConfigLine(int iFound, const std::string& sDir, const std::string& sError) {
    // A failed search becomes a line of the text instead of an error, so --help and --version
    // still answer, with status 0, when no configuration is found.
    return iFound == 0 ? "Configuration read from " + sDir + "\n" : "sovra: " + sError + "\n";
}

// Ends the call: what standard output could not take is a failure too.
[[noreturn]] void Exit(CONSOLE& Console, int iStatus) {
    // A failed flush turns only success into 1; a status that already tells of a failure is kept,
    // so 2 stays 2 and 255 stays 255.
    if (!Console.Flush()) iStatus = iStatus ? iStatus : 1;
    dos::exit(iStatus);
}

// A bad call is told on standard error, with the usage line, as GNU tools tell it.
[[noreturn]] void Usage(CONSOLE& Console, DIAG& Call, const RUNOPT& Opt,
                        const std::string& sError) {
    // bRestore is read even though parsing failed, so a bad --restore-names call is shown the
    // usage line of that form and not the general one.
    Call.Report(M_USAGE, {}, {sError, Opt.bRestore ? kRestoreUsage : kUsage});
    Exit(Console, 2);
}

// Translates the library's severities into the console's kinds, so that the library needs to know
// nothing of the console. A severity without a case of its own is shown as a note.
MSGKIND KindOf(sovra::Severity eSeverity) {
    switch (eSeverity) {
    case sovra::Severity::progress:
        return MK_PROGRESS;
    case sovra::Severity::warning:
        return MK_WARNING;
    case sovra::Severity::error:
        return MK_ERROR;
    case sovra::Severity::text:
        return MK_TEXT;
    case sovra::Severity::tool:
        return MK_TOOL;
    default:
        return MK_NOTE;
    }
}

// One source, a run of its own through the library, its outputs written and its messages to
// Console as they come; its exit status. sCfgDir: the configuration found for the call.
int RunOne(const RUNOPT& Opt, const char* szSource, const std::string& sCfgDir,
           const CONSOLEOPT& Shown, CONSOLE& Console) {
    sovra::Options o;
    // Must come first: the assignments below settle the fields that depend on the whole call, such
    // as the configuration directory already found, and would be lost if the options were copied
    // over them.
    sovra::SetFromRunOpt(Opt, o);
    o.config_dir = sCfgDir;
    o.write_files = true;
    o.utf8_messages = Shown.bUtf8;
    o.gnu_messages = Shown.bGnu;
    // Messages reach Console through on_message while the run goes on, and only the status of the
    // result is used below, so neither messages nor names need to be collected.
    o.keep_messages = false;
    o.keep_names = false;
    // Holds Console by reference, which is sound because o ends with this function while Console
    // belongs to the caller.
    o.on_message = [&](const sovra::Message& m) {
        Console.Show(KindOf(m.severity), m.text, m.gnu);
    };
    // Several sources, several name maps and depfiles: the option names a directory then, each
    // source's file at the source's own place, as outputs are placed under --output-dir.
    const bool bSeveral = Opt.Sources.size() > 1;
    // One named by the call is written where it says; the directories of several are made.
    if (bSeveral && Opt.szNameMap) {
        // The suffix follows the source's whole name, extension included, so A.JCP gives a file
        // ending in A.JCP.map. Sources that differ only in their extension therefore keep separate
        // maps, and the depfiles below work the same way.
        o.name_map = PathUnder(Opt.szNameMap, szSource) + ".map";
        MakeParents(o.name_map);
    }
    if (bSeveral && Opt.szDepFile) {
        o.depfile = PathUnder(Opt.szDepFile, szSource) + ".d";
        MakeParents(o.depfile);
    }
    return sovra::Translate(szSource, {}, o).status;
}

// The messages as the options and the locale ask for them.
CONSOLEOPT ConsoleOf(const RUNOPT& Opt) {
    CONSOLEOPT c;
    c.bQuiet = Opt.bQuiet;
    c.bGnu = Opt.bGnuDiagnostics;
    c.bUtf8 =
        Opt.eMsgCharset == MC_UTF8 || (Opt.eMsgCharset == MC_AUTO && charconv::LocaleIsUtf8());
    return c;
}

} // namespace

// Sorts the call into its forms before any source is touched. The language server is split off
// first, on the raw arguments, then the name restoring filter. What is left gets a console and a
// banner, after which a bad call, help, version or an empty source list each end the program, and
// otherwise the sources run one after another.
int main(int argc, char** argv) {
    // The language server: a program of its own over the library (a source has an extension).
    if (argc > 1 && std::string(argv[1]) == "lsp")
        return lsp::LspMain(std::vector<std::string>(argv + 2, argv + argc));
    RUNOPT Opt;
    std::string sError;
    // The result is only kept here, because an error can be told only through a console, and how
    // the console shows it depends on the options just parsed.
    const PARSERESULT eParsed = ParseOptions(argc, argv, Opt, sError);
    // A filter of its own: no banner, nothing on standard output but the text.
    if (Opt.bRestore) {
        // Default console options: the message options of a translating call are not applied to
        // the filter.
        CONSOLE Console(CONSOLEOPT(), STDOUT_FILENO, STDERR_FILENO);
        DIAG Call({&Console});
        if (eParsed == PARSE_USAGE) Usage(Console, Call, Opt, sError);
        return RestoreNames(Opt.szRestoreMap, Opt.Sources, STDOUT_FILENO, Call);
    }
    const CONSOLEOPT Shown = ConsoleOf(Opt);
    CONSOLE Console(Shown, STDOUT_FILENO, STDERR_FILENO);
    DIAG Call({&Console});
    Call.Report(M_BANNER);
    if (eParsed == PARSE_USAGE) Usage(Console, Call, Opt, sError);
    // Configuration lies beside the real binary, however the program was started.
    const std::string sExe = dos::ExePath(argv[0]);
    std::string sCfgDir;
    // A failure does not end the call yet. Help and version print it as part of their text, and
    // the loop below decides for each source whether it matters. sError can be used again, as a
    // usage error has already left the program.
    const int iFound = FindConfigDir(Opt.szConfigDir, sExe.c_str(), sCfgDir, sError);
    // Exit does not return, so no case runs on into the next one.
    switch (eParsed) {
    case PARSE_HELP:
        Call.Report(M_HELP, {}, {HelpText(ConfigLine(iFound, sCfgDir, sError))});
        Exit(Console, 0);
    case PARSE_VERSION:
        Call.Report(M_VERSION, {}, {ConfigLine(iFound, sCfgDir, sError)});
        Exit(Console, 0);
    case PARSE_NOSOURCE:
        Call.Report(M_NOSOURCE, {}, {kUsage});
        // A call without sources ends with 1, unlike the bad calls that go through Usage and end
        // with 2.
        Exit(Console, 1);
    default:
        break;
    }
    int iWorst = 0;
    for (const char* szSource : Opt.Sources) {
        // A refused source reads no configuration: it needs none to be refused.
        if (iFound != 0 && !IsCppFile(szSource)) {
            Call.Report(M_CONFIGDIR, {}, {sError});
            iWorst = std::max(iWorst, 1);
            continue;
        }
        // A failed source does not stop those after it, and the highest status wins whatever the
        // order: 0, 255 and 1 give 255.
        iWorst = std::max(iWorst, RunOne(Opt, szSource, sCfgDir, Shown, Console));
    }
    Exit(Console, iWorst);
}
