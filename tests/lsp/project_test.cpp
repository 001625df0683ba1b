/*
 * Checks the path helpers and what PROJECT provides for a server's run: a cache directory of its
 * own and the compile command for a translated file. The cache tests work on real directories
 * below a temporary one. PROJECT also points TMP, which the whole process shares, at its cache and
 * puts the old value back when it is destroyed.
 */
#include "lsp/project.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "testutil.h"

namespace {

TEST(Paths, WorkedOut) {
    // Worked out from the text alone: these directories need not exist.
    EXPECT_EQ(lsp::AbsolutePath("/a/./b//c/../d"), "/a/b/d");
    EXPECT_EQ(lsp::AbsolutePath("/.."), "/");
    testutil::TempDir Dir;
    // The result lies under Dir although Dir is not passed, so this relies on the temporary
    // directory being the current one.
    EXPECT_EQ(lsp::AbsolutePath("x/../y"), lsp::AbsolutePath(Dir.Path()) + "/y");
    EXPECT_EQ(lsp::DirName("/a/b.JCP"), "/a");
    EXPECT_EQ(lsp::DirName("/b"), "/");
    EXPECT_EQ(lsp::BaseName("/a/b.JCP"), "b.JCP");
    EXPECT_TRUE(lsp::IsJapaneseSource("/a/Main.jCp"));
    EXPECT_TRUE(lsp::IsJapaneseHeader("UTIL.JHP"));
    EXPECT_FALSE(lsp::IsJapaneseSource("main.cpp"));
    // The letters alone are not enough, the name needs them as an extension.
    EXPECT_FALSE(lsp::IsJapaneseHeader("jhp"));
}

TEST(Project, ItsCacheAndTmpLastAsLongAsIt) {
    testutil::TempDir Dir;
    const std::string sBase = Dir / "cache/sovra/lsp";
    // A cache that a killed server left, and one of a process that runs.
    ASSERT_EQ(system(("mkdir -p " + sBase + "/999999999/x " + sBase + "/1").c_str()), 0);
    setenv("TMP", "/before/", 1);
    std::string sCacheDir;
    {
        lsp::PROJECT Project(sovra::Options(), sBase);
        sCacheDir = Project.GetCacheDir();
        EXPECT_EQ(sCacheDir, sBase + "/" + std::to_string(getpid()));
        EXPECT_EQ(std::string(std::getenv("TMP")), sCacheDir + "/");
        EXPECT_NE(access((sBase + "/1").c_str(), F_OK), -1);
        EXPECT_EQ(access((sBase + "/999999999").c_str(), F_OK), -1);
        EXPECT_EQ(Project.CachePath("/p/MAIN.CPP"), sCacheDir + "/p/MAIN.CPP");
        // The directories p/inc do not exist in the cache yet, so WriteCache has to make them.
        const std::string sFile = Project.CachePath("/p/inc/a.hpp");
        ASSERT_TRUE(Project.WriteCache(sFile, "one"));
        struct stat Before, After;
        ASSERT_EQ(stat(sFile.c_str(), &Before), 0);
        // File times advance in steps of some milliseconds; without the pause a rewrite could get
        // the same time and go unnoticed.
        usleep(20000);
        // The same bytes leave the file as it was, so that clangd sees no change.
        ASSERT_TRUE(Project.WriteCache(sFile, "one"));
        ASSERT_EQ(stat(sFile.c_str(), &After), 0);
        EXPECT_EQ(Before.st_mtim.tv_nsec, After.st_mtim.tv_nsec);
        ASSERT_TRUE(Project.WriteCache(sFile, "two"));
        std::string sBytes;
        ASSERT_TRUE(lsp::ReadFile(sFile, sBytes));
        EXPECT_EQ(sBytes, "two");
    }
    // The block's end destroyed the project, which removes its directory and restores TMP.
    EXPECT_EQ(access(sCacheDir.c_str(), F_OK), -1);
    EXPECT_EQ(std::string(std::getenv("TMP")), "/before/");
    unsetenv("TMP");
}

TEST(Project, DefaultCommandWithTheHeadersDirectories) {
    testutil::TempDir Dir;
    lsp::PROJECT Project(sovra::Options(), Dir / "cache");
    Project.SetRoot(Dir.Path());
    // The root holds no compile_commands.json, so the default command is used, run in the source's
    // directory and with an -I for the header directory.
    const lsp::json c = Project.CompileCommand("/p/MAIN.CPP", "/c/p/MAIN.CPP", {"/c/p/inc"});
    EXPECT_EQ(c, lsp::json({{"workingDirectory", "/p"},
                            {"compilationCommand",
                             {"c++", "-xc++", "-I/c/p/inc", "-std=c++17", "/c/p/MAIN.CPP"}}}));
}

TEST(Project, AnEntryOfTheDatabaseUnderBuild) {
    testutil::TempDir Dir;
    mkdir((Dir / "build").c_str(), 0700);
    // The stream is a temporary, so the file is complete and closed before SetRoot and
    // CompileCommand run.
    std::ofstream(Dir / "build/compile_commands.json")
        << "[{\"directory\": \"/b\", \"arguments\": [\"clang++\", \"-std=c++20\", \"-c\", "
           "\"/p/MAIN.CPP\", \"-o\", \"x.o\", \"-MF\", \"x.d\"], \"file\": \"/p/MAIN.CPP\"},"
           " {\"directory\": \"/b\", \"command\": \"cc other.cpp\", \"file\": \"other.cpp\"}]";
    lsp::PROJECT Project(sovra::Options(), Dir / "cache");
    Project.SetRoot(Dir.Path());
    // The compiler, the standard and the directory come from the entry. Its -c, -o and -MF go
    // together with their values, -xc++ is added, and the translated file takes the source's
    // place. The entry for other.cpp must not be chosen.
    EXPECT_EQ(
        Project.CompileCommand("/p/MAIN.CPP", "/c/MAIN.CPP", {}),
        lsp::json({{"workingDirectory", "/b"},
                   {"compilationCommand", {"clang++", "-xc++", "-std=c++20", "/c/MAIN.CPP"}}}));
}

} // namespace
