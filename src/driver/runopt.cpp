#include "driver/runopt.h"

#include <cstring>

namespace {

// An option that takes a value, and where the value goes.
struct VALUEOPT {
    const char* szName;
    const char* szValueName; // for the message when it is missing
    const char* RUNOPT::*npValue;
};

const VALUEOPT kValueOpts[] = {
    {"--depfile", "file", &RUNOPT::szDepFile},
    {"--depfile-target", "name", &RUNOPT::szDepTarget},
};

// The value option that szArg names, alone or as "--name=value"; npValue then points at the
// value after '=', or is null when the value is the next argument.
const VALUEOPT* FindValueOpt(const char* szArg, const char*& npValue) {
    for (const VALUEOPT& o : kValueOpts) {
        const size_t n = std::strlen(o.szName);
        if (std::strncmp(szArg, o.szName, n) != 0) continue;
        if (szArg[n] == '\0') {
            npValue = nullptr;
            return &o;
        }
        if (szArg[n] == '=') {
            npValue = szArg + n + 1;
            return &o;
        }
    }
    return nullptr;
}

} // namespace

PARSERESULT ParseOptions(int argc, char** argv, RUNOPT& Opt, std::string& sError) {
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1]; ++i) { // "-" names a file
        const char* a = argv[i];
        if (std::strcmp(a, "--") == 0) {
            ++i;
            break;
        }
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) return PARSE_HELP;
        if (std::strcmp(a, "--version") == 0) return PARSE_VERSION;
        const char* npValue = nullptr;
        const VALUEOPT* o = FindValueOpt(a, npValue);
        if (!o) {
            sError = std::string("unknown option: ") + a;
            return PARSE_USAGE;
        }
        if (!npValue && i + 1 < argc) npValue = argv[++i];
        if (!npValue || !*npValue) {
            sError = std::string("missing ") + o->szValueName + " after option: " + o->szName;
            return PARSE_USAGE;
        }
        Opt.*(o->npValue) = npValue;
    }
    if (i >= argc) return PARSE_NOSOURCE;
    Opt.Sources.push_back(argv[i]);
    return PARSE_RUN;
}
