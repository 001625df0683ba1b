/*
 * Tests how JcpName2CppName derives an output name from a source name. The extension .JHP in any
 * letter case gives .HPP, and another extension gives .CPP, while the directory part is kept as
 * written. The function works on the text of the name alone, so no files are created here.
 */
#include "driver/outpath.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/buflen.h"
#include "testutil.h"

namespace {

// A name needs a '.' after its last separator: C:\V1.0\MAIN fails because its only dot belongs to
// a directory.
TEST(JcpName2CppNameTest, OutputNames) {
    testutil::Messages Msg;
    struct Case {
        const char* szFile;
        int result;
        const char* szCppFile;
    } cases[] = {
        {"TEST.JCP", 0, "TEST.CPP"},
        {"C:\\SRC\\MAIN.JCP", 0, "C:\\SRC\\MAIN.CPP"},
        {"UTIL.JHP", 0, "UTIL.HPP"},
        {"util.jhp", 0, "util.HPP"},
        {"util.Jhp", 0, "util.HPP"},
        {"NOTES.TXT", 0, "NOTES.CPP"},
        {"a.b.jhp", 0, "a.HPP"}, // cut at the first '.' of the name
        {"../SRC/MAIN.JCP", 0, "../SRC/MAIN.CPP"},
        {"..\\INC\\UTIL.JHP", 0, "..\\INC\\UTIL.HPP"},
        {"C:\\V1.0\\MAIN.JCP", 0, "C:\\V1.0\\MAIN.CPP"},
        {"./main.jcp", 0, "./main.CPP"},
        {"\x95\x5C.JCP", 0, "\x95\x5C.CPP"}, // 表: its trail byte is no separator
        {"TEST", -1, ""},
        {"C:\\V1.0\\MAIN", -1, ""},
        {"dir.d/", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFile);
        // Zeroed for each case, so a refused name must leave the buffer empty.
        char szCppFile[PATHBUF] = {};
        testutil::Capture out(Msg);
        EXPECT_EQ(JcpName2CppName(Msg.Diag, szCppFile, c.szFile), c.result);
        EXPECT_EQ(out.Stop(), c.result ? std::string("SourceFileName Err ") + c.szFile + "\n" : "");
        EXPECT_STREQ(szCppFile, c.szCppFile);
    }
}

TEST(JcpName2CppNameTest, LongNamesAreKeptWholeOrRefused) {
    testutil::Messages Msg;
    char szCppFile[PATHBUF] = {};
    const std::string sDir(3000, 'd');
    EXPECT_EQ(JcpName2CppName(Msg.Diag, szCppFile, (sDir + "/M.JCP").c_str()), 0);
    EXPECT_EQ(std::string(szCppFile), sDir + "/M.CPP");
    // The output name would not fit a path: refused rather than cut.
    const std::string sFile = std::string(PATHBUF - 4, 'n') + ".J";
    // The source name has PATHBUF - 2 characters and would fit, but swapping .J for .CPP makes
    // PATHBUF characters, leaving no room for the terminating null.
    testutil::Capture out(Msg);
    EXPECT_EQ(JcpName2CppName(Msg.Diag, szCppFile, sFile.c_str()), -1);
    EXPECT_EQ(out.Stop(), "SourceFileName Err " + sFile + "\n");
}

} // namespace
