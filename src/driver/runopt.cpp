/*
 * Turns the command line into a RUNOPT and a PARSERESULT that says how to go on. ParseOptions
 * walks the arguments once from left to right: FindOpt looks an option up in the table kOpts, and
 * that entry's Set checks the value and stores it. A command line that begins with the option in
 * kRestore goes to ParseRestore instead, which has a syntax of its own. Options are stored as they
 * are met, so after PARSE_USAGE the RUNOPT may be partly filled, and sError holds the message.
 */
#include "driver/runopt.h"

#include <cstring>

#include "foundation/charconv.h"

namespace {

// One option: its long name, its short letter (or 0), the name of its value (null for a flag)
// and where the value goes, with the message for a value that is not allowed; bOptional for a
// value that only "--name=value" gives (szValue null without it).
struct OPTDEF {
    const char* szLong;
    char cShort;
    const char* szValueName;
    // False stops the parse with PARSE_USAGE, so Set has to fill sError first. ParseOptions calls
    // it with a non-empty value where one is required, which is why those entries compare szValue
    // without a null test.
    bool (*Set)(RUNOPT& Opt, const char* szValue, std::string& sError);
    bool bOptional = false;
};

// A charset that files can be read in and written back in, by its canonical name.
bool SetCharset(std::string& sCharset, const char* szOption, const char* szValue,
                std::string& sError) {
    // MakeCharset in run.cpp opens this name without looking at the result, and IsShiftJis
    // compares it as text: a name let through here has to open and be in its canonical form.
    if (charconv::AcceptCharset(szValue, sCharset)) return true;
    sError = std::string(szOption) + " takes shift_jis, utf-8 or another charset that iconv " +
             "reads and writes, not " + szValue;
    return false;
}

const OPTDEF kOpts[] = {
    {"--depfile", 0, "file",
     [](RUNOPT& o, const char* v, std::string&) { return o.szDepFile = v, true; }},
    {"--depfile-target", 0, "name",
     [](RUNOPT& o, const char* v, std::string&) { return o.szDepTarget = v, true; }},
    {"--output-dir", 'o', "directory",
     [](RUNOPT& o, const char* v, std::string&) { return o.szOutputDir = v, true; }},
    {"--config-dir", 0, "directory",
     [](RUNOPT& o, const char* v, std::string&) { return o.szConfigDir = v, true; }},
    {"--message-charset", 0, "charset",
     [](RUNOPT& o, const char* v, std::string& e) {
         const struct {
             const char* szName;
             MSGCHARSET eCharset;
         } kNames[] = {{"auto", MC_AUTO}, {"utf-8", MC_UTF8},     {"UTF-8", MC_UTF8},
                       {"utf8", MC_UTF8}, {"shift_jis", MC_SJIS}, {"SHIFT_JIS", MC_SJIS},
                       {"sjis", MC_SJIS}, {"cp932", MC_SJIS}};
         // The comparison is exact, so only the spellings listed are taken: "UTF-8" passes,
         // "Utf-8" is refused.
         for (const auto& n : kNames)
             if (std::strcmp(v, n.szName) == 0) return o.eMsgCharset = n.eCharset, true;
         e = std::string("--message-charset takes auto, utf-8 or shift_jis, not ") + v;
         return false;
     }},
    {"--quiet", 'q', nullptr,
     [](RUNOPT& o, const char*, std::string&) { return o.bQuiet = true, true; }},
    {"--line-markers", 0, "relative|absolute",
     [](RUNOPT& o, const char* v, std::string& e) {
         o.bLineMarkers = true;
         // Assigned either way, so the last use wins: a plain "--line-markers" after
         // "--line-markers=absolute" goes back to relative.
         o.bAbsoluteMarkers = v && std::strcmp(v, "absolute") == 0;
         if (!v || o.bAbsoluteMarkers || std::strcmp(v, "relative") == 0) return true;
         e = std::string("--line-markers takes relative or absolute, not ") + v;
         return false;
     },
     true},
    {"--diagnostics", 0, "form",
     [](RUNOPT& o, const char* v, std::string& e) {
         if (std::strcmp(v, "gnu") == 0) return o.bGnuDiagnostics = true, true;
         e = std::string("--diagnostics takes gnu, not ") + v;
         return false;
     }},
    {"--input-charset", 0, "charset",
     [](RUNOPT& o, const char* v, std::string& e) {
         return SetCharset(o.sInputCharset, "--input-charset", v, e);
     }},
    {"--config-charset", 0, "charset",
     [](RUNOPT& o, const char* v, std::string& e) {
         return SetCharset(o.sConfigCharset, "--config-charset", v, e);
     }},
    {"--keep-literals", 0, nullptr,
     [](RUNOPT& o, const char*, std::string&) { return o.bKeepLiterals = true, true; }},
    {"--fatal-warnings", 0, nullptr,
     [](RUNOPT& o, const char*, std::string&) { return o.bFatalWarnings = true, true; }},
    {"--name-map", 0, "file",
     [](RUNOPT& o, const char* v, std::string&) { return o.szNameMap = v, true; }},
    {"--header-names", 0, "design|include",
     [](RUNOPT& o, const char* v, std::string& e) {
         o.bIncludeNames = std::strcmp(v, "include") == 0;
         if (o.bIncludeNames || std::strcmp(v, "design") == 0) return true;
         e = std::string("--header-names takes design or include, not ") + v;
         return false;
     }},
};

// The option szArg names, and its value when it stands in the same argument ("--name=value",
// "-ovalue"); npValue stays null when the value, if any, is the next argument.
const OPTDEF* FindOpt(const char* szArg, const char*& npValue) {
    npValue = nullptr;
    for (const OPTDEF& o : kOpts) {
        // No short letter is '-', so a long option never matches here.
        if (o.cShort && szArg[1] == o.cShort && szArg[0] == '-') {
            if (szArg[2]) npValue = szArg + 2;
            // A flag takes nothing after its letter: "-q" is found, "-qx" is unknown, while
            // "-oout" gives the value "out".
            return o.szValueName || !szArg[2] ? &o : nullptr;
        }
        const size_t n = std::strlen(o.szLong);
        // A matching prefix is not enough. "--depfile-target=x" also begins with "--depfile", but
        // the next character is '-', neither the end nor '=', so the search goes on to the longer
        // name.
        if (std::strncmp(szArg, o.szLong, n) != 0) continue;
        if (szArg[n] == '\0') return &o;
        // A flag given a value, such as "--quiet=1", matches no entry and ends as an unknown
        // option.
        if (szArg[n] == '=' && o.szValueName) {
            npValue = szArg + n + 1;
            return &o;
        }
    }
    return nullptr;
}

const char kRestore[] = "--restore-names";

bool IsRestore(const char* szArg) {
    return std::strcmp(szArg, kRestore) == 0 ||
           (std::strncmp(szArg, kRestore, sizeof kRestore - 1) == 0 &&
            szArg[sizeof kRestore - 1] == '=');
}

// The filter's map and files; "-" where no file is given.
PARSERESULT ParseRestore(int argc, char** argv, RUNOPT& Opt, std::string& sError) {
    Opt.bRestore = true;
    int i = 2;
    // sizeof counts the closing null, so the index less one is the character after the name, and
    // sizeof itself is the first one after '='. The map then points into argv, and argv[2] is
    // already the first file.
    if (argv[1][sizeof kRestore - 1] == '=')
        Opt.szRestoreMap = argv[1] + sizeof kRestore;
    else if (i < argc)
        Opt.szRestoreMap = argv[i++];
    if (!Opt.szRestoreMap || !*Opt.szRestoreMap) {
        sError = std::string("missing name map after ") + kRestore;
        return PARSE_USAGE;
    }
    bool bOptions = true;
    for (; i < argc; i++) {
        const char* a = argv[i];
        if (bOptions && std::strcmp(a, "--") == 0) {
            bOptions = false;
            continue;
        }
        // A lone "-" passes as a file. No option is known after the map, so a file name that
        // begins with '-' needs "--" before it.
        if (bOptions && a[0] == '-' && a[1]) {
            sError = std::string("unknown option: ") + a;
            return PARSE_USAGE;
        }
        Opt.Sources.push_back(a);
    }
    if (Opt.Sources.empty()) Opt.Sources.push_back("-");
    return PARSE_RESTORE;
}

} // namespace

PARSERESULT ParseOptions(int argc, char** argv, RUNOPT& Opt, std::string& sError) {
    // Looked for in the first place only; later on, before any "--", it is an unknown option,
    // since kOpts doesn't hold it.
    if (argc >= 2 && IsRestore(argv[1])) return ParseRestore(argc, argv, Opt, sError);
    bool bOptions = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // "-" names a file, as an operand does.
        if (!bOptions || a[0] != '-' || !a[1]) {
            Opt.Sources.push_back(a);
            continue;
        }
        if (std::strcmp(a, "--") == 0) {
            bOptions = false;
            continue;
        }
        // Returns at once: later arguments are not looked at, but an error in an earlier one has
        // already won.
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) return PARSE_HELP;
        if (std::strcmp(a, "--version") == 0) return PARSE_VERSION;
        const char* npValue = nullptr;
        const OPTDEF* o = FindOpt(a, npValue);
        if (!o) {
            sError = std::string("unknown option: ") + a;
            return PARSE_USAGE;
        }
        // The next argument is taken whatever it looks like, so "-o --quiet" names a directory
        // "--quiet". An optional value never takes it: in "--line-markers a.c", a.c stays a
        // source.
        if (o->szValueName && !o->bOptional && !npValue && i + 1 < argc) npValue = argv[++i];
        // An optional value may be absent but not empty: "--line-markers" passes,
        // "--line-markers=" fails. A required one fails both ways, as with "--output-dir=" or a
        // final "-o".
        if (o->szValueName && (o->bOptional ? npValue && !*npValue : !npValue || !*npValue)) {
            sError = std::string("missing ") + o->szValueName + " after option: " + o->szLong;
            return PARSE_USAGE;
        }
        if (!o->Set(Opt, npValue, sError)) return PARSE_USAGE;
    }
    if (Opt.Sources.empty()) return PARSE_NOSOURCE;
    // Checked after the loop because sources may still follow the option.
    if (Opt.szDepTarget && Opt.Sources.size() > 1) {
        sError = "--depfile-target names the target of one source";
        return PARSE_USAGE;
    }
    return PARSE_RUN;
}
