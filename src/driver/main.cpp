// sovra: translates one Shift JIS C++ source with Japanese names, and the headers it includes,
// into plain ASCII C++.
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/depfile.h"
#include "driver/namemap.h"
#include "driver/srcfile.h"
#include "foundation/dosmisc.h"
#include "foundation/sjisterm.h"

namespace {

const char kUsage[] = "Usage: sovra [--depfile FILE] [--] SOURCE.JCP\n";

void PrintHelp() {
    std::printf("%s", kUsage);
    std::printf("       sovra --restore-names MAP [FILE...]\n");
    std::printf(
        "Translates SOURCE and the .JHP headers it includes into C++ beside them\n"
        "(SOURCE.CPP, header.HPP), replacing the declared Japanese names.\n"
        "\n"
        "Options:\n"
        "  -h, --help        show this help and exit\n"
        "      --version     show the version and exit\n"
        "      --depfile FILE  after the run, write a make dependency file for the output\n"
        "  --                end of the options: the next argument is the source\n"
        "      --restore-names MAP [FILE...]\n"
        "                    as the first argument: copy FILE, or standard input, to\n"
        "                    standard output with every ASCII name of the name map MAP\n"
        "                    replaced by its Japanese name, e.g.\n"
        "                    c++ -c MAIN.CPP 2>&1 | sovra --restore-names app.map\n"
        "\n"
        "Configuration files, read from the directory of the sovra binary:\n"
        "  JP_KATA.CFG       constant type names, one \"Japanese,ASCII\" a line\n"
        "  JP_HEN.CFG        constant variable names, in the same format\n"
        "  KUGIRI.CFG        line 1 single-byte delimiters, line 2 full-width ones\n"
        "\n"
        "Environment:\n"
        "  TMP               prefix of the working files (end it with /); default: the\n"
        "                    current directory\n"
        "  SYSERR            file that internal failures of the record store are logged to\n");
}

// The options come before the source; everything after the source is ignored, as it always
// was. Returns the index of the source argument; -1 when the call was handled here (help,
// version, a bad option), -2 when no source was given; iStatus is then the exit status.
int ParseOptions(int argc, char** argv, const char*& szDepFile, int& iStatus) {
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--") == 0) {
            ++i;
            break;
        }
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) {
            PrintHelp();
            iStatus = 0;
            return -1;
        }
        if (std::strcmp(a, "--version") == 0) {
            iStatus = 0;
            return -1;
        }
        if (std::strcmp(a, "--depfile") == 0 && i + 1 < argc) {
            szDepFile = argv[++i];
            continue;
        }
        if (std::strncmp(a, "--depfile=", 10) == 0 && a[10]) {
            szDepFile = a + 10;
            continue;
        }
        std::printf("sovra: %s option: %s\n",
                    std::strcmp(a, "--depfile") == 0 ? "missing file after" : "unknown", a);
        std::printf("%s", kUsage);
        iStatus = 2;
        return -1;
    }
    if (i < argc) return i;
    iStatus = 1;
    return -2;
}

} // namespace

int main(int argc, char** argv) {
    // A filter of its own: no banner, nothing on standard output but the text.
    const int iRestored = RestoreNames(argc, argv);
    if (iRestored >= 0) return iRestored;
    sjisterm::ConvertStdoutForTerminal();
    std::printf("SOVRA Version 1.2\n");
    const char* szDepFile = nullptr;
    int iStatus = 0;
    int iSource = ParseOptions(argc, argv, szDepFile, iStatus);
    if (iSource == -2) std::printf("%s", kUsage);
    if (iSource < 0) dos::exit(iStatus);
    // Configuration lies beside the real binary, however the program was started.
    const std::string sExe = dos::ExePath(argv[0]);
    if (szDepFile) DepStart();
    int iResult = MainProc(argv[iSource], sExe.c_str());
    if (iResult == 0 && szDepFile && WriteDepFile(szDepFile, argv[iSource]) != 0) iResult = 1;
    dos::exit(iResult & 0xFF);
}
