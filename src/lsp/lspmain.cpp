#include "lsp/lspmain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "lsp/server.h"

namespace lsp {
namespace {

const char kUsage[] = "Usage: sovra lsp [--clangd PATH] [OPTION]...\n";
const char kHelp[] =
    "A language server for .JCP and .JHP documents, on standard input and output: each\n"
    "document is translated on every change and given to clangd, whose answers come back\n"
    "in the source's lines, columns and Japanese names, with the translation's own reports.\n"
    "\n"
    "Options:\n"
    "      --clangd PATH  the clangd to start (default: clangd on PATH)\n"
    "  -h, --help        show this help and exit\n"
    "and the options of a run for the project: --config-dir, --config-charset,\n"
    "--input-charset, --keep-literals (see sovra --help).\n"
    "Translated headers lie in $XDG_CACHE_HOME/sovra/lsp (~/.cache/sovra/lsp) while the\n"
    "server runs.\n";

// Where the servers' caches lie: $XDG_CACHE_HOME/sovra/lsp, else ~/.cache/sovra/lsp, else a
// directory of the user's under /tmp.
std::string CacheBase() {
    const char* szXdg = std::getenv("XDG_CACHE_HOME");
    if (szXdg && *szXdg == '/') return std::string(szXdg) + "/sovra/lsp";
    const char* szHome = std::getenv("HOME");
    if (szHome && *szHome == '/') return std::string(szHome) + "/.cache/sovra/lsp";
    return "/tmp/sovra-lsp-" + std::to_string(getuid());
}

} // namespace

int LspMain(const std::vector<std::string>& Args) {
    SETUP Setup;
    std::vector<std::string> RunArgs;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a == "--clangd" || a.rfind("--clangd=", 0) == 0) {
            if (a == "--clangd" && i + 1 == Args.size()) {
                std::fprintf(stderr, "sovra: option '--clangd' requires an argument\n%s", kUsage);
                return 2;
            }
            Setup.Clangd[0] = a == "--clangd" ? Args[++i] : a.substr(9);
            continue;
        }
        RunArgs.push_back(a);
    }
    std::string sError;
    if (!sovra::ParseOptions(RunArgs, Setup.Options, sError)) {
        std::fprintf(stderr, "sovra: %s\n%s", sError.c_str(), kUsage);
        return 2;
    }
    // Quiet clangd: its log would fill the editor's.
    Setup.Clangd.push_back("--log=error");
    Setup.sCacheBase = CacheBase();
    // A clangd that died must not take the server with it when it is written to.
    std::signal(SIGPIPE, SIG_IGN);
    // The working files of the translations lie in the server's cache, not in the project.
    SERVER Server(Setup, STDIN_FILENO, STDOUT_FILENO);
    return Server.Run();
}

} // namespace lsp
