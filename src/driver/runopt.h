// RUNOPT: the options of one call, filled once from the command line by a parser that touches
// nothing else, and read by the runs.
#pragma once

#include <string>
#include <vector>

// The charset of the messages.
enum MSGCHARSET { MC_AUTO, MC_UTF8, MC_SJIS };

struct RUNOPT {
    std::vector<const char*> Sources;  // each a run of its own, in this order
    const char* szDepFile = nullptr;   // --depfile
    const char* szDepTarget = nullptr; // --depfile-target
    const char* szOutputDir = nullptr; // -o, --output-dir
    const char* szConfigDir = nullptr; // --config-dir
    bool bIncludeNames = false;        // --header-names=include
    bool bKeepLiterals = false;        // --keep-literals
    const char* szNameMap = nullptr;   // --name-map
    MSGCHARSET eMsgCharset = MC_AUTO;  // --message-charset
    bool bQuiet = false;               // -q, --quiet
    bool bGnuDiagnostics = false;      // --diagnostics gnu
    bool bLineMarkers = false;         // --line-markers
    bool bAbsoluteMarkers = false;     // --line-markers=absolute
    bool bFatalWarnings = false;       // --fatal-warnings: a report fails the run
    // --input-charset and --config-charset as charconv::AcceptCharset names them; empty when
    // not given (Shift JIS).
    std::string sInputCharset;
    std::string sConfigCharset;
    // --restore-names MAP as the first argument: the filter, with Sources its files.
    bool bRestore = false;
    const char* szRestoreMap = nullptr;
};

enum PARSERESULT {
    PARSE_RUN,      // translate Opt.Sources
    PARSE_HELP,     // -h, --help
    PARSE_VERSION,  // --version
    PARSE_USAGE,    // a bad call: sError says why
    PARSE_NOSOURCE, // no source given
    PARSE_RESTORE,  // the filter: Opt.szRestoreMap over Opt.Sources ("-" for standard input)
};

// GNU style: "--name value", "--name=value", "-o value", "-ovalue". Options and sources may
// stand in any order; after "--" every argument is a source. "--restore-names MAP [FILE...]"
// (or "--restore-names=MAP") as the first argument calls the filter, which takes no other
// option; Opt.bRestore then tells a bad call of it.
PARSERESULT ParseOptions(int argc, char** argv, RUNOPT& Opt, std::string& sError);
