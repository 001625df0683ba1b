#include "driver/runlock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/buflen.h"
#include "testutil.h"

namespace {

using testutil::EnvVar;
using testutil::TempDir;

TEST(RunLockTest, TheDirectoryOfTheWorkingFiles) {
    TempDir tmp;
    ASSERT_EQ(mkdir("Work", 0777), 0);
    const std::string sLong(PATHBUF, 't');
    struct Case {
        const char* szTmp;
        std::string sDir;
    } cases[] = {
        // TMP is a prefix.
        {"/x/tmp/", "/x/tmp/"},
        {"/x/pre", "/x/"},
        {"C:\\TMP\\", "C:/TMP/"},
        {"/", "/"},
        // Found as the working files are, in another letter case.
        {"WORK/", "Work/"},
        {"WORK\\pre", "Work/"},
        // No directory: the current one.
        {"pre", "."},
        {"", "."},
        {nullptr, "."},
        // No working file can be made there.
        {sLong.c_str(), ""},
    };
    for (const Case& c : cases) {
        EnvVar env("TMP", c.szTmp);
        EXPECT_EQ(GetWorkDir(), c.sDir) << (c.szTmp ? c.szTmp : "(unset)");
    }
}

// Another run, as another open description of the directory, can't lock it meanwhile.
bool OthersCanLock(const std::string& sDir) {
    const int fd = open(sDir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool bLocked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return bLocked;
}

TEST(RunLockTest, HeldForTheLifeOfTheObject) {
    TempDir tmp;
    ASSERT_EQ(mkdir("work", 0777), 0);
    {
        EnvVar env("TMP", (tmp / "work/pre").c_str());
        RUNLOCK RunLock;
        EXPECT_TRUE(RunLock.IsHeld());
        EXPECT_FALSE(OthersCanLock(tmp / "work"));
        EXPECT_TRUE(OthersCanLock(tmp.Path())); // only that directory
    }
    EXPECT_TRUE(OthersCanLock(tmp / "work"));
    {
        EnvVar env("TMP", nullptr);
        RUNLOCK RunLock;
        EXPECT_TRUE(RunLock.IsHeld());
        EXPECT_FALSE(OthersCanLock(tmp.Path()));
    }
}

TEST(RunLockTest, WithoutTheDirectoryTheRunGoesOnUnlocked) {
    TempDir tmp;
    EnvVar env("TMP", (tmp / "none/").c_str());
    RUNLOCK RunLock;
    EXPECT_FALSE(RunLock.IsHeld());
    EXPECT_FALSE(testutil::Exists(tmp / "none"));
}

} // namespace
