#include "foundation/dircache.h"

#include <cstdio>
#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "testutil.h"

namespace {

using testutil::TempDir;
using testutil::WriteFile;

// A directory is read afresh for its first 16 lookups; from the next one on its listing is kept
// and follows the kernel's notices (README, Robustness).
constexpr int kFreshLookups = 16;

// The change-notice descriptors this process holds.
std::vector<int> NoticeDescriptors() {
    std::vector<int> Fds;
    DIR* d = opendir("/proc/self/fd");
    if (!d) return Fds;
    while (const dirent* e = readdir(d)) {
        char szLink[64] = {};
        const std::string sFd = std::string("/proc/self/fd/") + e->d_name;
        if (e->d_name[0] != '.' && readlink(sFd.c_str(), szLink, sizeof szLink - 1) > 0 &&
            std::string(szLink) == "anon_inode:inotify")
            Fds.push_back(std::stoi(e->d_name));
    }
    closedir(d);
    return Fds;
}

// Whether one of those descriptors watches sDir ("" is the current directory): the kernel
// lists each watch with the directory's inode and device in the descriptor's fdinfo.
bool Watched(const std::string& sDir) {
    struct stat st;
    if (stat(sDir.empty() ? "." : sDir.c_str(), &st) != 0) return false;
    char szWatch[64];
    std::snprintf(szWatch, sizeof szWatch, " ino:%lx sdev:%lx ",
                  static_cast<unsigned long>(st.st_ino),
                  static_cast<unsigned long>(major(st.st_dev)) << 20 | minor(st.st_dev));
    for (int fd : NoticeDescriptors()) {
        const std::string sInfo = testutil::ReadFile("/proc/self/fdinfo/" + std::to_string(fd));
        if (sInfo.find(szWatch) != std::string::npos) return true;
    }
    return false;
}

bool NoticesToBeHad() {
    const int fd = inotify_init1(IN_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Looks a name up in sDir until its listing is kept, as it is at once once this process holds
// a notice descriptor; whether sDir is watched then.
bool Keep(const std::string& sDir) {
    for (int i = 0; i <= kFreshLookups; ++i)
        dos::MatchInDir(sDir, "NONE");
    return Watched(sDir);
}

#define ASSERT_KEPT(sDir)                                                                          \
    do {                                                                                           \
        if (!NoticesToBeHad()) GTEST_SKIP() << "no change notices (inotify) here";                 \
        ASSERT_TRUE(Keep(sDir)) << "the listing of '" << (sDir) << "' is not kept";                \
    } while (false)

TEST(DirCache, MatchesIgnoringTheCaseOfAsciiLetters) {
    TempDir tmp;
    WriteFile("AB", "");
    WriteFile("aB", "");
    WriteFile("x.jhp", "");
    WriteFile("\x82\x61", ""); // ａ: its trail byte 0x61 is no letter
    ASSERT_EQ(mkdir("Sub", 0777), 0);
    WriteFile("Sub/In.TXT", "");
    struct Case {
        const char* szDir;
        const char* szName;
        const char* szMatch;
    } cases[] = {
        {"", "ab", "AB"}, // the first in byte order
        {"", "aB", "AB"}, // also before the exact name
        {".", "X.JHP", "x.jhp"},
        {"", "SUB", "Sub"},
        {"Sub/", "in.txt", "In.TXT"},
        {"", "\x82\x41", ""}, // double-byte characters never fold
        {"", "\x82\x61", "\x82\x61"},
        {"", "ABC", ""},
        {"none/", "AB", ""}, // a directory that can't be read
    };
    // As read (afresh, unless an earlier test in this process got notices), then as kept.
    for (const Case& c : cases)
        EXPECT_EQ(dos::MatchInDir(c.szDir, c.szName), c.szMatch) << c.szDir << c.szName;
    ASSERT_KEPT("");
    ASSERT_KEPT("Sub/");
    for (const Case& c : cases)
        EXPECT_EQ(dos::MatchInDir(c.szDir, c.szName), c.szMatch) << c.szDir << c.szName;
}

TEST(DirCache, FollowsChangesMadeAfterTheDirectoryWasRead) {
    TempDir tmp;
    WriteFile("b.hpp", "");
    ASSERT_KEPT("");
    EXPECT_EQ(dos::MatchInDir("", "A.HPP"), "");
    WriteFile("a.hpp", "");
    EXPECT_EQ(dos::MatchInDir("", "A.HPP"), "a.hpp");
    ASSERT_EQ(std::rename("a.hpp", "A.hpp"), 0);
    EXPECT_EQ(dos::MatchInDir("", "A.HPP"), "A.hpp");
    ASSERT_EQ(std::rename("b.hpp", "A.HPp"), 0); // over nothing, and out of another name
    EXPECT_EQ(dos::MatchInDir("", "a.hpp"), "A.HPp");
    EXPECT_EQ(dos::MatchInDir("", "B.HPP"), "");
    ASSERT_EQ(std::remove("A.HPp"), 0);
    EXPECT_EQ(dos::MatchInDir("", "a.hpp"), "A.hpp");
    ASSERT_EQ(mkdir("SUB", 0777), 0);
    EXPECT_EQ(dos::MatchInDir("", "sub"), "SUB");
    ASSERT_EQ(rmdir("SUB"), 0);
    EXPECT_EQ(dos::MatchInDir("", "sub"), "");
    EXPECT_TRUE(Watched(""));
}

TEST(DirCache, FollowsADirectoryRemovedAndMadeAgain) {
    TempDir tmp;
    ASSERT_EQ(mkdir("d", 0777), 0);
    WriteFile("d/OLD", "");
    ASSERT_KEPT("d/");
    EXPECT_EQ(dos::MatchInDir("d/", "old"), "OLD");
    std::remove("d/OLD");
    ASSERT_EQ(rmdir("d"), 0);
    ASSERT_EQ(mkdir("d", 0777), 0);
    WriteFile("d/New", "");
    EXPECT_EQ(dos::MatchInDir("d/", "old"), "");
    EXPECT_EQ(dos::MatchInDir("d/", "NEW"), "New");
    EXPECT_TRUE(Watched("d/")) << "the new directory's listing is kept in its turn";
}

TEST(DirCache, TheCurrentDirectoryIsTheOneOfTheLookup) {
    TempDir one;
    WriteFile("ONE", "");
    ASSERT_KEPT("");
    EXPECT_EQ(dos::MatchInDir("", "one"), "ONE");
    TempDir two; // changes into another directory
    EXPECT_EQ(dos::MatchInDir("", "one"), "");
    EXPECT_TRUE(Watched(""));
}

// A change made by another process, and a child that looks up names itself: it must not take
// the notices that tell the parent of its own changes.
TEST(DirCache, ChangesOfOtherProcessesAndLookupsInAChild) {
    TempDir tmp;
    ASSERT_KEPT("");
    const std::vector<int> Mine = NoticeDescriptors();
    ASSERT_EQ(Mine.size(), 1u);
    EXPECT_EQ(dos::MatchInDir("", "X"), "");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        WriteFile("x", "");
        _exit(0);
    }
    int iStatus = 0;
    ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
    EXPECT_EQ(dos::MatchInDir("", "X"), "x");

    WriteFile("y", ""); // the parent's notice is waiting when the child starts
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(dos::MatchInDir("", "Y") == "y" ? 0 : 1);
    ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
    // Still waiting: the parent would read the directory again if it were gone, and answer
    // right all the same.
    int iWaiting = 0;
    ASSERT_EQ(ioctl(Mine[0], FIONREAD, &iWaiting), 0);
    EXPECT_GT(iWaiting, 0) << "the child took the parent's notice";
    EXPECT_EQ(dos::MatchInDir("", "Y"), "y");
}

// In a process of its own, whose lookups are the first: a run with few lookups opens no notice
// descriptor, whose teardown would delay its end.
bool FreshUntilTheLookupAfterSixteen() {
    TempDir tmp;
    for (int i = 0; i < kFreshLookups; ++i) {
        const std::string sName = "n" + std::to_string(i);
        WriteFile(sName, "");
        if (dos::MatchInDir("", "N" + std::to_string(i)) != sName) return false;
        if (!NoticeDescriptors().empty()) return false;
    }
    return dos::MatchInDir("", "N0") == "n0" && NoticeDescriptors().size() == 1 && Watched("");
}

TEST(DirCacheDeathTest, ReadAfreshForSixteenLookupsAndKeptFromTheNext) {
    if (!NoticesToBeHad()) GTEST_SKIP() << "no change notices (inotify) here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(FreshUntilTheLookupAfterSixteen() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// The listings of a run (while fsmemo remembers) are read once and follow only what the run
// tells of its own changes.
TEST(DirCache, ARunsListingsFollowTheRunsOwnChanges) {
    TempDir tmp;
    ASSERT_EQ(mkdir("inc", 0777), 0);
    WriteFile("inc/A.HPP", "");
    dos::RUNLISTINGS Listings;
    dos::KeepRunListings(&Listings);
    EXPECT_EQ(dos::KnownEntry("inc/A.HPP"), -1); // no listing read yet
    EXPECT_EQ(dos::MatchInDir("inc/", "a.hpp"), "A.HPP");
    EXPECT_EQ(dos::KnownEntry("inc/A.HPP"), 1);
    EXPECT_EQ(dos::KnownEntry("inc/a.hpp"), 0); // the exact name only
    EXPECT_EQ(dos::KnownEntry("other/A.HPP"), -1);
    EXPECT_EQ(dos::KnownEntry("inc/.."), -1);
    // Another's change is not seen; the run's own are.
    WriteFile("inc/B.HPP", "");
    EXPECT_EQ(dos::MatchInDir("inc/", "b.hpp"), "");
    EXPECT_EQ(dos::KnownEntry("inc/B.HPP"), 0);
    WriteFile("inc/c.hpp", "");
    dos::NoteEntry("inc/c.hpp", true);
    EXPECT_EQ(dos::MatchInDir("inc/", "C.HPP"), "c.hpp");
    EXPECT_EQ(dos::KnownEntry("inc/c.hpp"), 1);
    ASSERT_EQ(std::remove("inc/A.HPP"), 0);
    dos::NoteEntry("inc/A.HPP", false);
    EXPECT_EQ(dos::MatchInDir("inc/", "a.hpp"), "");
    EXPECT_EQ(dos::KnownEntry("inc/A.HPP"), 0);
    dos::KeepRunListings(nullptr);
    EXPECT_EQ(dos::KnownEntry("inc/c.hpp"), -1);
    EXPECT_EQ(dos::MatchInDir("inc/", "b.hpp"), "B.HPP");
}

} // namespace
