#include "driver/workdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "testutil.h"

namespace {

using testutil::EnvVar;
using testutil::TempDir;

std::vector<std::string> Entries(const std::string& sDir) {
    std::vector<std::string> v;
    DIR* d = opendir(sDir.c_str());
    if (!d) return v;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') v.push_back(e->d_name);
    closedir(d);
    return v;
}

// The prefix is "<place>sovra-XXXXXX/<name part of TMP>", the directory made there with mode
// 0700; gone, with whatever was left in it, once the WORKDIR ends.
TEST(WorkDir, MadeWhereTmpPutsTheWorkingFilesAndRemovedWithAllInIt) {
    TempDir tmp;
    ASSERT_EQ(mkdir("Work", 0777), 0);
    struct Case {
        const char* szTmp; // null: unset
        std::string sPlace, sName, sListed;
    } cases[] = {
        {"Work/", "Work/", "", "Work"},
        {"Work/pre", "Work/", "pre", "Work"},
        {"WORK\\pre", "Work/", "pre", "Work"}, // found as the working files are
        {nullptr, "", "", "."},
        {"pre", "", "pre", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szTmp ? c.szTmp : "(unset)");
        EnvVar env("TMP", c.szTmp);
        std::string sPrefix;
        {
            WORKDIR WorkDir;
            ASSERT_TRUE(WorkDir.IsMade());
            sPrefix = WorkDir.GetPrefix();
            const std::string sDir = sPrefix.substr(0, sPrefix.size() - c.sName.size());
            EXPECT_EQ(sDir.substr(0, c.sPlace.size()), c.sPlace);
            EXPECT_EQ(sDir.size(), c.sPlace.size() + 13);
            EXPECT_EQ(sDir.compare(c.sPlace.size(), 6, "sovra-"), 0);
            EXPECT_EQ(sPrefix.substr(sDir.size()), c.sName);
            struct stat st;
            ASSERT_EQ(stat(sDir.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            testutil::WriteFile(sPrefix + "TMP1.$$$", "left\n");
        }
        EXPECT_TRUE(Entries(c.sListed).size() <= 1u); // only Work itself in "."
        for (const std::string& s : Entries(c.sListed))
            EXPECT_EQ(s.find("sovra-"), std::string::npos) << s;
    }
}

// Runs side by side each have a directory of their own, with working files named from
// TMP1.$$$ on, and each goes with its own WORKDIR.
TEST(WorkDir, RunsAtOnceHaveADirectoryEach) {
    TempDir tmp;
    EnvVar env("TMP", nullptr);
    auto a = std::make_unique<WORKDIR>();
    auto b = std::make_unique<WORKDIR>();
    ASSERT_TRUE(a->IsMade() && b->IsMade());
    EXPECT_NE(a->GetPrefix(), b->GetPrefix());
    EXPECT_EQ(a->NewFile(), a->GetPrefix() + "TMP1.$$$");
    EXPECT_EQ(b->NewFile(), b->GetPrefix() + "TMP1.$$$");
    EXPECT_EQ(a->NewFile(), a->GetPrefix() + "TMP2.$$$");
    a.reset();
    EXPECT_EQ(Entries(".").size(), 1u) << "b's directory stays";
    b.reset();
    EXPECT_TRUE(Entries(".").empty());
}

// Where the directory can't be made there is no other place and no name to fall back on: the
// place and the reason are told, and no working file can be named.
TEST(WorkDir, WhereItCanNotBeMadeThePlaceAndTheReasonAreKnown) {
    TempDir tmp;
    struct Case {
        const char* szTmp;
        const char* szPlace;
        int iErrno;
    } cases[] = {
        {"none/pre", "none/", ENOENT},
        {"A.JCP/", "A.JCP/", ENOTDIR},
    };
    std::ofstream("A.JCP") << "x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szTmp);
        EnvVar env("TMP", c.szTmp);
        WORKDIR WorkDir;
        EXPECT_FALSE(WorkDir.IsMade());
        EXPECT_EQ(WorkDir.GetPlace(), c.szPlace);
        EXPECT_EQ(WorkDir.GetErrno(), c.iErrno);
        EXPECT_EQ(WorkDir.GetPrefix(), "");
    }
    EXPECT_EQ(Entries("."), std::vector<std::string>{"A.JCP"});
}

// While a directory lives its signals are handled, but one that was ignored stays ignored (a
// run under nohup keeps running when the terminal goes); each is as it was afterwards.
TEST(WorkDir, SignalsHandledWhileItLivesAndIgnoredOnesStayIgnored) {
    TempDir tmp;
    EnvVar env("TMP", nullptr);
    struct sigaction Ignore = {}, Before = {};
    Ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGHUP, &Ignore, &Before), 0);
    const auto Handler = [](int iSignal) {
        struct sigaction sa;
        sigaction(iSignal, nullptr, &sa);
        return sa.sa_handler;
    };
    {
        WORKDIR WorkDir;
        ASSERT_TRUE(WorkDir.IsMade());
        EXPECT_EQ(Handler(SIGHUP), SIG_IGN);
        for (int iSignal : {SIGINT, SIGTERM, SIGPIPE}) {
            EXPECT_NE(Handler(iSignal), SIG_DFL) << iSignal;
            EXPECT_NE(Handler(iSignal), SIG_IGN) << iSignal;
        }
    }
    EXPECT_EQ(Handler(SIGHUP), SIG_IGN);
    for (int iSignal : {SIGINT, SIGTERM, SIGPIPE})
        EXPECT_EQ(Handler(iSignal), SIG_DFL) << iSignal;
    sigaction(SIGHUP, &Before, nullptr);
}

} // namespace
