#include "foundation/dircache.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testutil.h"

namespace {

using testutil::TempDir;
using testutil::WriteFile;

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
    for (int iRound = 0; iRound < 2; ++iRound) // read, then kept
        for (const Case& c : cases)
            EXPECT_EQ(dos::MatchInDir(c.szDir, c.szName), c.szMatch) << c.szDir << c.szName;
}

TEST(DirCache, FollowsChangesMadeAfterTheDirectoryWasRead) {
    TempDir tmp;
    WriteFile("b.hpp", "");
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
}

TEST(DirCache, FollowsADirectoryRemovedAndMadeAgain) {
    TempDir tmp;
    ASSERT_EQ(mkdir("d", 0777), 0);
    WriteFile("d/OLD", "");
    EXPECT_EQ(dos::MatchInDir("d/", "old"), "OLD");
    std::remove("d/OLD");
    ASSERT_EQ(rmdir("d"), 0);
    ASSERT_EQ(mkdir("d", 0777), 0);
    WriteFile("d/New", "");
    EXPECT_EQ(dos::MatchInDir("d/", "old"), "");
    EXPECT_EQ(dos::MatchInDir("d/", "NEW"), "New");
}

TEST(DirCache, TheCurrentDirectoryIsTheOneOfTheLookup) {
    TempDir one;
    WriteFile("ONE", "");
    EXPECT_EQ(dos::MatchInDir("", "one"), "ONE");
    TempDir two; // changes into another directory
    EXPECT_EQ(dos::MatchInDir("", "one"), "");
}

// A change made by another process, and a child that looks up names itself: it must not take
// the notices that tell the parent of its own changes.
TEST(DirCache, ChangesOfOtherProcessesAndLookupsInAChild) {
    TempDir tmp;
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
    EXPECT_EQ(dos::MatchInDir("", "Y"), "y");
}

} // namespace
