#include "foundation/myerr.h"

#include <ctime>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "testutil.h"

namespace {

using testutil::EnvVar;
using testutil::Exists;
using testutil::ReadFile;
using testutil::TempDir;

// The time stamp of a log line made at t: year 年 MM 月 DD 日 HH 時 MM 分 SS 秒, in Shift JIS.
std::string Stamp(std::time_t t) {
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    char sz[64];
    // Year, month, day and so on are followed by two-byte characters given as escapes; the %
    // behind each pair ends the escape. A four-digit year makes 26 bytes, well within the buffer.
    std::snprintf(sz, sizeof sz,
                  "%d\x94\x4e%02d\x8c\x8e%02d\x93\xfa%02d\x8e\x9e%02d\x95\xaa%02d\x95\x62",
                  tmLocal.tm_year + 1900, tmLocal.tm_mon + 1, tmLocal.tm_mday, tmLocal.tm_hour,
                  tmLocal.tm_min, tmLocal.tm_sec);
    return sz;
}

bool EndsWith(const std::string& s, const std::string& sTail) {
    // The length test comes first, since the unsigned subtraction would wrap for a string shorter
    // than the tail.
    return s.size() >= sTail.size() && s.compare(s.size() - sTail.size(), sTail.size(), sTail) == 0;
}

int EntryCount() {
    int n = 0;
    DIR* d = opendir(".");
    while (readdir(d))
        ++n;
    closedir(d);
    // Takes off "." and "..", so 0 means that no file was made under any name.
    return n - 2;
}

TEST(MyErr, LineLayout) {
    struct Case {
        const char* szSource;
        int iLine;
        const char* szTail; // what follows the time stamp
    } cases[] = {
        {"lcmem.cpp", 86, " : lcmem.cpp      86\r\n"},     // filled to 15 bytes
        {"abcdefghijklmn", 1, " : abcdefghijklmn 1\r\n"},  // 14 bytes: one blank
        {"abcdefghijklmno", 2, " : abcdefghijklmno2\r\n"}, // 15 bytes: none
        {"src/foundation/lcmem.cpp", 191, " : src/foundation/lcmem.cpp191\r\n"},
        {"x", 0, " : x              0\r\n"},
        {"x", -5, " : x              -5\r\n"},
        {"", 7, " :                7\r\n"},
    };
    TempDir tmp;
    EnvVar env("SYSERR", "err.log");
    for (const Case& c : cases) {
        std::time_t tBefore = std::time(nullptr);
        EXPECT_EQ(MYERR().Out(c.szSource, c.iLine), 0);
        std::time_t tAfter = std::time(nullptr);
        std::string sLog = ReadFile("err.log");
        std::remove("err.log");
        // time() may lag the clock the log reads by a tick: the second after tAfter counts too.
        EXPECT_TRUE(sLog == Stamp(tBefore) + c.szTail || sLog == Stamp(tAfter) + c.szTail ||
                    sLog == Stamp(tAfter + 1) + c.szTail)
            << sLog;
    }
}

TEST(MyErr, AppendsBelowEarlierLines) {
    TempDir tmp;
    EnvVar env("SYSERR", "log/err.log");
    // The directory has to exist before Out is called; the logger creates the file but not its
    // directory.
    ASSERT_EQ(mkdir("log", 0777), 0);
    MYERR err;
    EXPECT_EQ(err.Out("a", 1), 0); // creates the file
    EXPECT_EQ(MYERR().Out("b", 2), 0);
    const std::string sLog = ReadFile("log/err.log");
    // Start of the second line, just behind the first CR LF.
    const size_t nFirst = sLog.find("\r\n") + 2;
    EXPECT_TRUE(EndsWith(sLog.substr(0, nFirst), " : a              1\r\n")) << sLog;
    EXPECT_TRUE(EndsWith(sLog.substr(nFirst), " : b              2\r\n")) << sLog;
    // The first line feed from there on is the last byte of the file, so there are exactly two
    // lines.
    EXPECT_EQ(sLog.find('\n', nFirst), sLog.size() - 1);
}

TEST(MyErr, LoggingOff) {
    TempDir tmp;
    {
        EnvVar env("SYSERR", nullptr);
        EXPECT_EQ(MYERR().Out("lcmem.cpp", 86), -1);
    }
    {
        EnvVar env("SYSERR", "");
        EXPECT_EQ(MYERR().Out("lcmem.cpp", 86), -1);
    }
    {
        // A path that does not fit is refused, never cut into another file's name.
        const std::string sLong = std::string(PATHBUF, 'a');
        // PATHBUF characters leave no room for the terminating zero.
        EnvVar env("SYSERR", sLong.c_str());
        EXPECT_EQ(MYERR().Out("lcmem.cpp", 86), -1);
    }
    // Covers all three cases at once: not even a file with a shortened name was made.
    EXPECT_EQ(EntryCount(), 0);
}

TEST(MyErr, UnopenableLog) {
    TempDir tmp;
    EnvVar env("SYSERR", "nodir/err.log");
    // -2 sets a log that cannot be opened apart from logging turned off, which gives -1.
    EXPECT_EQ(MYERR().Out("lcmem.cpp", 86), -2);
    EXPECT_FALSE(Exists("nodir"));
}

TEST(MyErr, OtherVariableAndReadAtConstruction) {
    TempDir tmp;
    EnvVar other("SOVRA_TEST_LOG", "other.log");
    EnvVar env("SYSERR", nullptr);
    MYERR err("SOVRA_TEST_LOG");
    // Built while SYSERR has no value, so it stays off even after the variable is set below.
    MYERR off;
    setenv("SYSERR", "late.log", 1); // seen only by objects made from now on
    EXPECT_EQ(err.Out("x", 1), 0);
    EXPECT_EQ(off.Out("x", 1), -1);
    EXPECT_TRUE(Exists("other.log"));
    EXPECT_FALSE(Exists("late.log"));
}

} // namespace
