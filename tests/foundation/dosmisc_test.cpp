/*
 * Exercises the DOS runtime calls for temporary names, environment lookup, number formatting,
 * upper-casing, key reading, exit and the path of the running binary. Most tests compare a
 * returned string or byte with a fixed value. Key reading needs standard input swapped for a
 * descriptor the test controls, and exit needs a child process because it ends the caller.
 */
#include "foundation/dosmisc.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "foundation/buflen.h"
#include "foundation/dosfile.h"
#include "testutil.h"

namespace {

using testutil::EnvVar;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

TEST(DosMisc, TmpnamCountsAndSkipsExistingNames) {
    TempDir tmp;
    dos::TMPNAMES Names;
    char* szFirst = Names.tmpnam(nullptr);
    EXPECT_STREQ(szFirst, "TMP1.$$$");
    EXPECT_STREQ(Names.tmpnam(nullptr), "TMP2.$$$");
    EXPECT_EQ(Names.tmpnam(nullptr), szFirst); // one buffer for each run
    // The call above used up number 3, so the count goes on at 4. Both 4 and 5 are taken here,
    // which leaves 6.
    WriteFile("TMP4.$$$", "");
    WriteFile("tmp5.$$$", ""); // another letter case names the same file
    EXPECT_STREQ(Names.tmpnam(nullptr), "TMP6.$$$");
    dos::TMPNAMES Other;
    EXPECT_STREQ(Other.tmpnam(nullptr), "TMP1.$$$") << "another run starts afresh";
}

TEST(DosMisc, GetenvIsExact) {
    EnvVar var("SOVRA_TEST_VAR", "C:\\TMP\\");
    EnvVar none("SOVRA_TEST_NONE", nullptr);
    ASSERT_NE(dos::getenv("SOVRA_TEST_VAR"), nullptr);
    EXPECT_STREQ(dos::getenv("SOVRA_TEST_VAR"), "C:\\TMP\\");
    EXPECT_EQ(dos::getenv("sovra_test_var"), nullptr);
    EXPECT_EQ(dos::getenv("SOVRA_TEST_NONE"), nullptr);
}

TEST(DosMisc, Itoa) {
    struct Case {
        int iValue, iRadix;
        const char* szText;
    } cases[] = {
        {0, 10, "0"},
        {86, 10, "86"},
        {-1, 10, "-1"},
        {32768, 10, "32768"}, // no 16-bit wrap
        {INT_MAX, 10, "2147483647"},
        {INT_MIN, 10, "-2147483648"},
        {255, 16, "ff"},
        {5, 2, "101"},
        {35, 36, "z"},
        {-1, 16, "ffffffff"},
        {7, 1, ""},
        {7, 37, ""},
    };
    for (const Case& c : cases) {
        char szBuf[40];
        EXPECT_EQ(dos::itoa(c.iValue, szBuf, c.iRadix), szBuf);
        EXPECT_STREQ(szBuf, c.szText) << c.iValue << " radix " << c.iRadix;
    }
    // NUMBUF has to hold the longest decimal int: the sign, ten digits and the terminator, 12
    // bytes.
    char szNum[NUMBUF];
    EXPECT_STREQ(dos::itoa(INT_MIN, szNum, 10), "-2147483648");
}

TEST(DosMisc, StruprOnlyAsciiLowercase) {
    // The backquote and the brace are the neighbours of a and z in ASCII, so they catch a range
    // that is off by one. An array is needed because the text is changed in place.
    char sz[] = "abz{`AZ09\x82\x61\xe0";
    EXPECT_EQ(dos::strupr(sz), sz);
    EXPECT_STREQ(sz, "ABZ{`AZ09\x82\x41\xe0"); // byte by byte, as DOS did
}

// Runs f with standard input redirected from fd, then restores it.
template <class F> void WithStdin(int fd, F f) {
    int iSaved = dup(0);
    dup2(fd, 0);
    close(fd);
    f();
    dup2(iSaved, 0);
    close(iSaved);
}

TEST(DosMisc, GetchReadsOneByteAndNeverWaitsAtTheEnd) {
    WithStdin(open("/dev/null", O_RDONLY), [] { EXPECT_EQ(dos::getch(), EOF); });
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(write(p[1], "\xffq", 2), 2);
    // With the write end closed, the third read finds the end of the input instead of waiting for
    // more. The byte 0xff must come back as 255, distinct from EOF.
    close(p[1]);
    WithStdin(p[0], [] {
        EXPECT_EQ(dos::getch(), 0xff);
        EXPECT_EQ(dos::getch(), 'q');
        EXPECT_EQ(dos::getch(), EOF);
    });
}

TEST(DosMisc, ExitFlushesEveryStream) {
    TempDir tmp;
    // The statement runs in a child process, so the parent can read the file afterwards. The
    // stream is left open on purpose: the line reaches the disk only if exit flushes it.
    EXPECT_EXIT(
        {
            FILE* fp = dos::fopen("out.txt", "wt");
            std::fputs("pending\n", fp);
            dos::exit(3);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EQ(ReadFile("out.txt"), "pending\r\n");
}

TEST(DosMisc, ExePathIsTheRunningBinary) {
    const std::string sExe = dos::ExePath("not/the/binary");
    EXPECT_EQ(sExe, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(sExe[0], '/');
}

} // namespace
