// sovra: translates one Shift JIS C++ source with Japanese names, and the headers it includes,
// into plain ASCII C++.
#include <cstdio>
#include <string>

#include "driver/depfile.h"
#include "driver/runfiles.h"
#include "driver/runopt.h"
#include "driver/srcfile.h"
#include "foundation/dosmisc.h"
#include "foundation/runstat.h"
#include "foundation/sjisterm.h"

namespace {

const char kUsage[] = "Usage: sovra [OPTION]... [--] SOURCE.JCP\n";

void PrintHelp() {
    std::printf("%s", kUsage);
    std::printf(
        "Translates SOURCE and the .JHP headers it includes into C++ beside them\n"
        "(SOURCE.CPP, header.HPP), replacing the declared Japanese names.\n"
        "\n"
        "Options:\n"
        "  -h, --help        show this help and exit\n"
        "      --version     show the version and exit\n"
        "      --depfile FILE  after the run, write a make dependency file for the output\n"
        "      --depfile-target NAME  the target of the dependency file (default: the\n"
        "                    output of SOURCE, as the run names it)\n"
        "  --                end of the options: the next argument is the source\n"
        "\n"
        "Configuration files, read from the directory of the sovra binary:\n"
        "  JP_KATA.CFG       constant type names, one \"Japanese,ASCII\" a line\n"
        "  JP_HEN.CFG        constant variable names, in the same format\n"
        "  KUGIRI.CFG        line 1 single-byte delimiters, line 2 full-width ones\n"
        "\n"
        "Environment:\n"
        "  TMP               where each run makes its directory of working files, as a\n"
        "                    prefix (end it with /); default: the current directory, or\n"
        "                    $TMPDIR or /tmp where that cannot be written\n"
        "  SYSERR            file that internal failures of the record store are logged to\n"
        "\n"
        "Exit status: 0 when every file was read and every output written or up to date;\n"
        "1 when a file could not be read or written; 2 for a bad call; 255 for a .CPP source.\n");
}

// 0, or 1 after any failure the run noted.
int RunStatus() {
    return RunFailures() ? 1 : 0;
}

// Ends the call: what standard output could not take is a failure too.
[[noreturn]] void Exit(int iStatus) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) iStatus = iStatus ? iStatus : 1;
    dos::exit(iStatus);
}

} // namespace

int main(int argc, char** argv) {
    sjisterm::ConvertStdoutForTerminal();
    std::printf("SOVRA Version 1.2\n");
    RUNOPT Opt;
    std::string sError;
    switch (ParseOptions(argc, argv, Opt, sError)) {
    case PARSE_RUN:
        break;
    case PARSE_HELP:
        PrintHelp();
        Exit(0);
    case PARSE_VERSION:
        Exit(0);
    case PARSE_USAGE:
        std::printf("sovra: %s\n%s", sError.c_str(), kUsage);
        Exit(2);
    case PARSE_NOSOURCE:
        std::printf("%s", kUsage);
        Exit(1);
    }
    // Configuration lies beside the real binary, however the program was started.
    const std::string sExe = dos::ExePath(argv[0]);
    RunStatReset();
    RunFilesReset();
    if (MainProc(Opt.Sources[0], sExe.c_str()) != 0) Exit(255);
    if (Opt.szDepFile) WriteDepFile(Opt.szDepFile, Opt.szDepTarget);
    Exit(RunStatus());
}
