/*
 * Runs argument lists through ParseOptions and checks the options, the result and the error text
 * that come back. Parse builds an argv from a table row and returns all three together, and each
 * test loops over its rows and compares them with what the row expects. The first four tests take
 * command lines that lead to a run; the last takes those that end in help, version, no source or a
 * usage error. Options hold pointers into the argument strings, so Parse keeps these alive after
 * it returns.
 */
#include "driver/runopt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    PARSERESULT eResult;
    // Its sz members point into the strings that Parse pooled, not into this struct, so copying a
    // Parsed is harmless.
    RUNOPT Opt;
    std::string sError;
};

// Args is a copy on purpose: it gets the program name and is then moved away, while the caller's
// row stays whole for its trace message.
Parsed Parse(std::vector<std::string> Args) {
    // The program name takes index 0 as in main, so a row without arguments gives argc 1. This
    // must come before the pointers are taken, since inserting moves the strings.
    Args.insert(Args.begin(), "sovra");
    std::vector<char*> argv;
    for (std::string& s : Args)
        argv.push_back(s.data());
    Parsed p;
    p.eResult = ParseOptions(static_cast<int>(argv.size()), argv.data(), p.Opt, p.sError);
    // The strings must outlive what the options point at: keep them in a static pool.
    static std::vector<std::vector<std::string>> Pool;
    // Moving hands over the vector's buffer, so the string objects stay where they are and the
    // pointers hold even for short strings kept inside the object. The same goes for the inner
    // vectors when Pool grows. A copy here would leave the options dangling.
    Pool.push_back(std::move(Args));
    return p;
}

// An option that wasn't given is null, which can't be compared with a std::string; "(none)" also
// keeps it apart from an empty value.
std::string Str(const char* sz) {
    return sz ? sz : "(none)";
}

// A value is the next argument or what follows '='. After "--" every word is a source: in the row
// with "--depfile" last, that word is the source and szDepFile stays null. A lone "-" is a source
// too.
TEST(ParseOptions, ValuesInBothForms) {
    struct Case {
        std::vector<std::string> Args;
        std::string sDep, sTarget, sSource;
    } kCases[] = {
        {{"MAIN.JCP"}, "(none)", "(none)", "MAIN.JCP"},
        {{"--depfile", "M.d", "MAIN.JCP"}, "M.d", "(none)", "MAIN.JCP"},
        {{"--depfile=M.d", "MAIN.JCP"}, "M.d", "(none)", "MAIN.JCP"},
        {{"--depfile-target", "out/M.CPP", "--depfile=M.d", "MAIN.JCP"},
         "M.d",
         "out/M.CPP",
         "MAIN.JCP"},
        {{"--depfile-target=T", "--", "--depfile"}, "(none)", "T", "--depfile"},
        {{"--depfile", "-x.d", "-"}, "-x.d", "(none)", "-"}, // a value may begin with '-'
        {{"MAIN.JCP", "--depfile", "M.d"}, "M.d", "(none)", "MAIN.JCP"}, // anywhere before --
        {{"--", "MAIN.JCP"}, "(none)", "(none)", "MAIN.JCP"},
    };
    for (const Case& c : kCases) {
        Parsed p = Parse(c.Args);
        SCOPED_TRACE(c.Args[0]);
        ASSERT_EQ(p.eResult, PARSE_RUN);
        EXPECT_EQ(Str(p.Opt.szDepFile), c.sDep);
        EXPECT_EQ(Str(p.Opt.szDepTarget), c.sTarget);
        // Stops the test here on a wrong count, so that Sources[0] below is never read from an
        // empty list.
        ASSERT_EQ(p.Opt.Sources.size(), 1u);
        EXPECT_EQ(p.Opt.Sources[0], c.sSource);
    }
}

// Sources keep their order with options taken out from between them: A.JCP -o out B.JCP gives
// A.JCP, B.JCP. The short option also takes its value attached, as in -oout.
TEST(ParseOptions, SourcesAndDirectoriesAnywhereBeforeTheEnd) {
    struct Case {
        std::vector<std::string> Args;
        std::vector<std::string> Sources;
        std::string sOutputDir, sConfigDir;
    } kCases[] = {
        {{"A.JCP", "-o", "out", "B.JCP"}, {"A.JCP", "B.JCP"}, "out", "(none)"},
        {{"-oout", "A.JCP"}, {"A.JCP"}, "out", "(none)"},
        {{"--output-dir=o/d", "--config-dir", "cfg", "A.JCP"}, {"A.JCP"}, "o/d", "cfg"},
        {{"A.JCP", "--", "-o", "--config-dir=x"},
         {"A.JCP", "-o", "--config-dir=x"},
         "(none)",
         "(none)"},
    };
    for (const Case& c : kCases) {
        Parsed p = Parse(c.Args);
        SCOPED_TRACE(c.Args[0]);
        ASSERT_EQ(p.eResult, PARSE_RUN);
        // Made into strings so that text is compared, along with count and order.
        EXPECT_EQ(std::vector<std::string>(p.Opt.Sources.begin(), p.Opt.Sources.end()), c.Sources);
        EXPECT_EQ(Str(p.Opt.szOutputDir), c.sOutputDir);
        EXPECT_EQ(Str(p.Opt.szConfigDir), c.sConfigDir);
    }
}

// Aliases in either letter case end as one name: cp932 and sjis both give SHIFT_JIS. The two
// charsets are set independently, and one not given is an empty string, not null, so Str isn't
// needed.
TEST(ParseOptions, CharsetsByTheirCanonicalNames) {
    struct Case {
        std::vector<std::string> Args;
        std::string sInput, sConfig;
    } kCases[] = {
        {{"A.JCP"}, "", ""},
        {{"--input-charset", "utf-8", "A.JCP"}, "UTF-8", ""},
        {{"--input-charset=cp932", "A.JCP"}, "SHIFT_JIS", ""},
        {{"A.JCP", "--input-charset=euc-jp", "--config-charset", "UTF8"}, "EUC-JP", "UTF-8"},
        {{"--config-charset=sjis", "A.JCP"}, "", "SHIFT_JIS"},
    };
    for (const Case& c : kCases) {
        Parsed p = Parse(c.Args);
        SCOPED_TRACE(c.Args[0]);
        ASSERT_EQ(p.eResult, PARSE_RUN);
        EXPECT_EQ(p.Opt.sInputCharset, c.sInput);
        EXPECT_EQ(p.Opt.sConfigCharset, c.sConfig);
    }
}

TEST(ParseOptions, FlagsAnywhereBeforeTheEnd) {
    struct Case {
        std::vector<std::string> Args;
        bool bKeepLiterals, bQuiet, bLineMarkers, bGnu;
        std::vector<std::string> Sources;
        // Last and with a default, so that only the row expecting absolute markers has to name it.
        bool bAbsoluteMarkers = false;
    } kCases[] = {
        {{"A.JCP"}, false, false, false, false, {"A.JCP"}},
        {{"--keep-literals", "A.JCP"}, true, false, false, false, {"A.JCP"}},
        {{"A.JCP", "--keep-literals", "B.JCP"}, true, false, false, false, {"A.JCP", "B.JCP"}},
        {{"--", "--keep-literals"}, false, false, false, false, {"--keep-literals"}},
        {{"-q", "A.JCP", "--line-markers"}, false, true, true, false, {"A.JCP"}},
        {{"--quiet", "--diagnostics=gnu", "A.JCP"}, false, true, false, true, {"A.JCP"}},
        {{"--diagnostics", "gnu", "A.JCP"}, false, false, false, true, {"A.JCP"}},
        // The value of the markers comes after '=' only: a word after the option is a source.
        {{"--line-markers", "absolute"}, false, false, true, false, {"absolute"}},
        {{"--line-markers=absolute", "A.JCP"}, false, false, true, false, {"A.JCP"}, true},
        {{"--line-markers=relative", "A.JCP"}, false, false, true, false, {"A.JCP"}},
    };
    for (const Case& c : kCases) {
        Parsed p = Parse(c.Args);
        SCOPED_TRACE(c.Args[0]);
        ASSERT_EQ(p.eResult, PARSE_RUN);
        EXPECT_EQ(p.Opt.bKeepLiterals, c.bKeepLiterals);
        EXPECT_EQ(p.Opt.bQuiet, c.bQuiet);
        EXPECT_EQ(p.Opt.bLineMarkers, c.bLineMarkers);
        EXPECT_EQ(p.Opt.bAbsoluteMarkers, c.bAbsoluteMarkers);
        EXPECT_EQ(p.Opt.bGnuDiagnostics, c.bGnu);
        EXPECT_EQ(std::vector<std::string>(p.Opt.Sources.begin(), p.Opt.Sources.end()), c.Sources);
    }
}

// The error text is empty except with PARSE_USAGE. Help or version ends the matter before later
// words count: --version --bogus reports no unknown option. An empty value is a missing one, so
// --depfile= and a final --depfile give the same message, and -o is reported under its long name.
TEST(ParseOptions, CallsThatRunNothing) {
    struct Case {
        std::vector<std::string> Args;
        PARSERESULT eResult;
        std::string sError;
    } kCases[] = {
        {{}, PARSE_NOSOURCE, ""},
        {{"--depfile", "M.d"}, PARSE_NOSOURCE, ""},
        {{"--"}, PARSE_NOSOURCE, ""},
        {{"-h", "MAIN.JCP"}, PARSE_HELP, ""},
        {{"--help"}, PARSE_HELP, ""},
        {{"--version", "--bogus"}, PARSE_VERSION, ""},
        {{"A.JCP", "B.JCP", "--depfile-target", "T"},
         PARSE_USAGE,
         "--depfile-target names the target of one source"},
        {{"-o"}, PARSE_USAGE, "missing directory after option: --output-dir"},
        {{"-x", "MAIN.JCP"}, PARSE_USAGE, "unknown option: -x"},
        {{"--depfiles=x", "MAIN.JCP"}, PARSE_USAGE, "unknown option: --depfiles=x"},
        {{"--depfile"}, PARSE_USAGE, "missing file after option: --depfile"},
        {{"--depfile=", "MAIN.JCP"}, PARSE_USAGE, "missing file after option: --depfile"},
        {{"--depfile-target"}, PARSE_USAGE, "missing name after option: --depfile-target"},
        {{"--input-charset", "klingon", "A.JCP"},
         PARSE_USAGE,
         "--input-charset takes shift_jis, utf-8 or another charset that iconv reads and "
         "writes, not klingon"},
        {{"--config-charset=utf-8//IGNORE", "A.JCP"},
         PARSE_USAGE,
         "--config-charset takes shift_jis, utf-8 or another charset that iconv reads and "
         "writes, not utf-8//IGNORE"},
        {{"A.JCP", "--input-charset"},
         PARSE_USAGE,
         "missing charset after option: --input-charset"},
        {{"--keep-literals=yes", "MAIN.JCP"}, PARSE_USAGE, "unknown option: --keep-literals=yes"},
        {{"--keep-literal", "MAIN.JCP"}, PARSE_USAGE, "unknown option: --keep-literal"},
        {{"--diagnostics", "msvc", "A.JCP"}, PARSE_USAGE, "--diagnostics takes gnu, not msvc"},
        {{"-q=1", "A.JCP"}, PARSE_USAGE, "unknown option: -q=1"},
        {{"--line-markers=up", "A.JCP"},
         PARSE_USAGE,
         "--line-markers takes relative or absolute, not up"},
        {{"--line-markers=", "A.JCP"},
         PARSE_USAGE,
         "missing relative|absolute after option: --line-markers"},
    };
    for (const Case& c : kCases) {
        Parsed p = Parse(c.Args);
        // The first row has no arguments, and Args[0] of an empty vector is undefined.
        SCOPED_TRACE(c.Args.empty() ? "(no argument)" : c.Args[0]);
        EXPECT_EQ(p.eResult, c.eResult);
        EXPECT_EQ(p.sError, c.sError);
    }
} // namespace

} // namespace
