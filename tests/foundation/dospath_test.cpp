/*
 * Checks how a path is split into drive, directory, name and extension, and how a file search
 * reports what it finds. The splitting tests work on strings alone, while the search tests create
 * real files in a temporary directory and give them known modification times. Both accept either
 * slash as separator, and the search also ignores letter case.
 */
#include "foundation/dospath.h"

#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utime.h>

#include "testutil.h"

namespace {

using testutil::TempDir;
using testutil::WriteFile;

// The directory keeps its closing separator and the extension its dot. Only the last dot after the
// last separator starts an extension: a\b/c.d.e gives c.d and .e, while the dot in dir.d/name
// splits nothing. The flags name the parts that are present, and WILDCARDS is added for * or ?.
TEST(DosPath, FnsplitParts) {
    struct Case {
        const char* szPath;
        const char *szDrive, *szDir, *szName, *szExt;
        int iFlags;
    } cases[] = {
        {"C:\\TOOLS\\MAIN.JCP", "C:", "\\TOOLS\\", "MAIN", ".JCP",
         dos::DRIVE | dos::DIRECTORY | dos::FILENAME | dos::EXTENSION},
        {"dir/sub/util.jhp", "", "dir/sub/", "util", ".jhp",
         dos::DIRECTORY | dos::FILENAME | dos::EXTENSION},
        {"a\\b/c.d.e", "", "a\\b/", "c.d", ".e", dos::DIRECTORY | dos::FILENAME | dos::EXTENSION},
        {"main.jhpx", "", "", "main", ".jhpx", dos::FILENAME | dos::EXTENSION}, // never cut
        {"dir.d/name", "", "dir.d/", "name", "", dos::DIRECTORY | dos::FILENAME},
        {"name.", "", "", "name", ".", dos::FILENAME | dos::EXTENSION},
        {"/", "", "/", "", "", dos::DIRECTORY},
        {"C:", "C:", "", "", "", dos::DRIVE},
        {"", "", "", "", "", 0},
        {"*.jc?", "", "", "*", ".jc?", dos::WILDCARDS | dos::FILENAME | dos::EXTENSION},
        // 表 (0x95 0x5C): its trail byte is no separator.
        {"\x95\x5c.jcp", "", "", "\x95\x5c", ".jcp", dos::FILENAME | dos::EXTENSION},
        {"d\\\x95\x5c\\x.jcp", "", "d\\\x95\x5c\\", "x", ".jcp",
         dos::DIRECTORY | dos::FILENAME | dos::EXTENSION},
        {"\x95\x5c\x95\x5c", "", "", "\x95\x5c\x95\x5c", "", dos::FILENAME},
        {"a\\\x95", "", "a\\", "\x95", "", dos::DIRECTORY | dos::FILENAME}, // lone lead byte
    };
    for (const Case& c : cases) {
        char szDrive[DRIVEBUF], szDir[PATHBUF], szName[NAMEBUF], szExt[NAMEBUF];
        // Filled with junk so that an empty name, as for "/", passes only if fnsplit really writes
        // a terminator.
        std::memset(szName, 'Z', sizeof szName);
        EXPECT_EQ(dos::fnsplit(c.szPath, szDrive, szDir, szName, szExt), c.iFlags) << c.szPath;
        EXPECT_STREQ(szDrive, c.szDrive) << c.szPath;
        EXPECT_STREQ(szDir, c.szDir) << c.szPath;
        EXPECT_STREQ(szName, c.szName) << c.szPath;
        EXPECT_STREQ(szExt, c.szExt) << c.szPath;
    }
}

TEST(DosPath, FnsplitSkipsNullBuffers) {
    char szExt[NAMEBUF];
    // The flags still report the directory and the name although no buffer receives them.
    EXPECT_EQ(dos::fnsplit("a/b.c", nullptr, nullptr, nullptr, szExt),
              dos::DIRECTORY | dos::FILENAME | dos::EXTENSION);
    EXPECT_STREQ(szExt, ".c");
}

TEST(DosPath, FnsplitCutsAtTheBufferNotPast) {
    // The directory part is PATHBUF + 101 bytes with its slash. The buffer gets the first PATHBUF
    // - 1 and a terminator, and the name is still found from the whole path, not from the cut
    // copy.
    const std::string sDir(PATHBUF + 100, 'd');
    const std::string sPath = sDir + "/x.y";
    char szDir[PATHBUF], szName[NAMEBUF];
    dos::fnsplit(sPath.c_str(), nullptr, szDir, szName, nullptr);
    EXPECT_EQ(std::strlen(szDir), static_cast<size_t>(PATHBUF - 1));
    EXPECT_STREQ(szName, "x");
}

// Sets the modification time of path to the given local time.
void SetMtime(const char* szPath, int iYear, int iMon, int iDay, int iHour, int iMin, int iSec) {
    std::tm tmLocal{};
    tmLocal.tm_year = iYear - 1900;
    tmLocal.tm_mon = iMon - 1;
    tmLocal.tm_mday = iDay;
    tmLocal.tm_hour = iHour;
    tmLocal.tm_min = iMin;
    tmLocal.tm_sec = iSec;
    // A negative value lets mktime work out whether daylight saving time applies; a fixed 0 would
    // shift summer times by an hour in zones that have it.
    tmLocal.tm_isdst = -1;
    utimbuf t;
    t.actime = t.modtime = std::mktime(&tmLocal);
    // ASSERT returns only from this helper, so after a failure the calling test is marked failed
    // but carries on.
    ASSERT_EQ(utime(szPath, &t), 0);
}

TEST(DosPath, FindfirstFillsTheBlock) {
    TempDir tmp;
    WriteFile("Data.txt", "12345");
    SetMtime("Data.txt", 2001, 2, 3, 4, 5, 7);
    dos::ffblk blk;
    ASSERT_EQ(dos::findfirst("DATA.TXT", &blk, 7), 0);
    EXPECT_STREQ(blk.ff_name, "Data.txt"); // the name on disk
    EXPECT_EQ(blk.ff_fsize, 5);
    EXPECT_FALSE(blk.ff_attrib & dos::FA_DIREC);
    // The year is stored as an offset from 1980, so 2001 becomes 21. Seconds are stored in steps
    // of two, so 7 becomes 3 in the time below.
    EXPECT_EQ(blk.ff_fdate, (21 << 9) | (2 << 5) | 3);
    EXPECT_EQ(blk.ff_ftime, (4 << 11) | (5 << 5) | 3);

    // A time before 1980 can't be stored, so the whole stamp becomes 1980-01-01 00:00. The hour 12
    // is dropped too, not just the year.
    SetMtime("Data.txt", 1975, 6, 1, 12, 0, 0);
    ASSERT_EQ(dos::findfirst("Data.txt", &blk, 7), 0);
    EXPECT_EQ(blk.ff_fdate, (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(blk.ff_ftime, 0);

    EXPECT_NE(dos::findfirst("missing.txt", &blk, 22), 0);
}

TEST(DosPath, FindfirstMasks) {
    TempDir tmp;
    ASSERT_EQ(mkdir("Inc", 0777), 0);
    WriteFile("Inc/util.jhp", "");
    dos::ffblk blk;
    EXPECT_NE(dos::findfirst("Inc", &blk, 7), 0); // mask 7: files only
    // Mask 22 lets directories match as well as files. The trailing separator does not get in the
    // way, and ff_name comes back without it, spelled as on disk.
    ASSERT_EQ(dos::findfirst("INC\\", &blk, 22), 0);
    EXPECT_TRUE(blk.ff_attrib & dos::FA_DIREC);
    EXPECT_STREQ(blk.ff_name, "Inc");
    EXPECT_EQ(dos::findfirst("inc\\UTIL.JHP", &blk, 7), 0);
    EXPECT_EQ(dos::findfirst("inc/util.jhp", &blk, 22), 0);
    EXPECT_STREQ(blk.ff_name, "util.jhp");
}

} // namespace
