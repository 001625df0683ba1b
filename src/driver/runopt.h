// RUNOPT: the options of one call, filled once from the command line by a parser that touches
// nothing else, and read by the run.
#pragma once

#include <string>
#include <vector>

struct RUNOPT {
    std::vector<const char*> Sources;
    const char* szDepFile = nullptr;   // --depfile
    const char* szDepTarget = nullptr; // --depfile-target
};

enum PARSERESULT {
    PARSE_RUN,      // translate Opt.Sources
    PARSE_HELP,     // -h, --help
    PARSE_VERSION,  // --version
    PARSE_USAGE,    // a bad call: sError says why
    PARSE_NOSOURCE, // no source given
};

// GNU style: "--name value" and "--name=value". The options come before the source; the
// arguments after it are ignored, and "--" ends the options.
PARSERESULT ParseOptions(int argc, char** argv, RUNOPT& Opt, std::string& sError);
