/*
 * Tests the list of include directories that INCLUDE keeps in a working file on disk. SendPathInf
 * appends each directory as one CR LF line, and GetFullPath opens that file again to look for a
 * header. The fixture points TMP into a temporary directory, so a test can read the working file
 * between calls or delete it. Relative names such as H1.JHP resolve against that same directory
 * unless a test changes the current one.
 */
#include "driver/include.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/buflen.h"
#include "foundation/dosmisc.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

class IncludeTest : public ::testing::Test {
  protected:
    // The include-path file of the first INCLUDE made after SetUp.
    std::string DataFile() const { return dir / "TMP1.$$$"; }

    testutil::TempDir dir;
    // Must stay declared after dir, because members are initialized in declaration order and this
    // one reads dir's path.
    testutil::EnvVar tmp{"TMP", (dir.Path() + "/").c_str()};
    testutil::RunParts Run;
};

TEST_F(IncludeTest, WorkingFileLivesAsLongAsTheList) {
    {
        INCLUDE Include{Run.Msg.Diag, Run.NewFile()};
        EXPECT_TRUE(testutil::Exists(DataFile()));
        EXPECT_EQ(testutil::ReadFile(DataFile()), "");
    }
    EXPECT_FALSE(testutil::Exists(DataFile()));
}

TEST_F(IncludeTest, WithoutTmpTheWorkingFileLiesInTheCurrentDirectory) {
    testutil::EnvVar noTmp("TMP", nullptr);
    fs::create_directory(dir / "cwd");
    fs::current_path(dir / "cwd");
    {
        // The inner block ends the list's life before the last check, while TMP is still unset and
        // cwd is still the current directory.
        INCLUDE Include{Run.Msg.Diag, Run.NewFile()};
        EXPECT_TRUE(testutil::Exists(dir / "cwd/TMP1.$$$"));
    }
    EXPECT_FALSE(testutil::Exists(dir / "cwd/TMP1.$$$"));
}

TEST_F(IncludeTest, SendPathInfAddsTheSeparatorOnlyWhereMissing) {
    INCLUDE Include{Run.Msg.Diag, Run.NewFile()};
    EXPECT_EQ(Include.SendPathInf("C:\\INC"), 0);
    EXPECT_EQ(Include.SendPathInf("D:\\LIB\\JHP\\"), 0);
    EXPECT_EQ(Include.SendPathInf("../inc/"), 0);
    EXPECT_EQ(Include.SendPathInf("\x95\x5C"), 0); // 表: its trail byte 0x5C is no separator
    EXPECT_EQ(Include.SendPathInf("C:\\INC"), 0);  // duplicates are kept
    EXPECT_EQ(testutil::ReadFile(DataFile()),
              "C:\\INC/\r\nD:\\LIB\\JHP\\\r\n../inc/\r\n\x95\x5C/\r\nC:\\INC/\r\n");
}

TEST_F(IncludeTest, LongDirectoriesAreKeptWholeAndOverLongOnesRefused) {
    // 300 characters split over two levels, since common file systems limit a single name to 255
    // bytes.
    const std::string sLong = std::string(200, 'd') + "/" + std::string(99, 'd');
    fs::create_directories(dir / sLong);
    testutil::WriteFile(dir / (sLong + "/H.JHP"), "");
    INCLUDE Include{Run.Msg.Diag, Run.NewFile()};
    EXPECT_EQ(Include.SendPathInf(std::string(PATHBUF - 2, 'x').c_str()), -1);
    // The longest directory accepted here: with the added separator the record is PATHBUF - 2
    // characters before its line end. One character more is refused and leaves no line in the
    // file.
    EXPECT_EQ(Include.SendPathInf(std::string(PATHBUF - 3, 'x').c_str()), 0);
    EXPECT_EQ(Include.SendPathInf(sLong.c_str()), 0);
    EXPECT_EQ(testutil::ReadFile(DataFile()),
              std::string(PATHBUF - 3, 'x') + "/\r\n" + sLong + "/\r\n");
    // The first directory leaves no room for the name: that candidate is passed over.
    char szFullPath[PATHBUF];
    ASSERT_EQ(Include.GetFullPath(szFullPath, "H.JHP"), 0);
    EXPECT_EQ(std::string(szFullPath), sLong + "/H.JHP");
}

TEST_F(IncludeTest, SearchOrderIsTheNameAsWrittenThenTheDirectoriesInOrder) {
    for (const char* d : {"a", "b", "c"})
        fs::create_directory(dir / d);
    testutil::WriteFile(dir / "H1.JHP", "");
    testutil::WriteFile(dir / "a/H1.JHP", "");
    testutil::WriteFile(dir / "b/H2.JHP", "");
    testutil::WriteFile(dir / "c/H2.JHP", "");
    fs::create_directory(dir / "a/H3.JHP"); // a directory is never a header
    testutil::WriteFile(dir / "c/H3.JHP", "");
    testutil::WriteFile(dir / "c/H4.JHP", "");
    INCLUDE Include{Run.Msg.Diag, Run.NewFile()};
    char szFullPath[PATHBUF];
    EXPECT_EQ(Include.GetFullPath(szFullPath, "H2.JHP"), -1); // nothing recorded yet
    Include.SendPathInf("a");
    Include.SendPathInf("b/");
    // The backslash counts as a separator, so none is added and the results below keep it:
    // c\H3.JHP opens c/H3.JHP.
    Include.SendPathInf("c\\");
    struct Case {
        const char* szName;
        int result;
        const char* szFullPath;
    } cases[] = {
        {"H1.JHP", 0, "H1.JHP"},    {"H2.JHP", 0, "b/H2.JHP"}, {"H3.JHP", 0, "c\\H3.JHP"},
        {"h4.jhp", 0, "c\\h4.jhp"}, // found in any letter case, returned as written
        {"H5.JHP", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // Cleared for each case, so the empty string expected for H5.JHP shows that a failed
        // search leaves no partial candidate behind.
        char szFound[PATHBUF] = {};
        EXPECT_EQ(Include.GetFullPath(szFound, c.szName), c.result);
        EXPECT_STREQ(szFound, c.szFullPath);
    }
}

TEST_F(IncludeTest, AMissingWorkingFileIsReportedAndFindsNothing) {
    // The header lies in the current directory, where the name as written would match, yet the
    // search still fails once the working file can't be opened.
    testutil::WriteFile(dir / "H.JHP", "");
    INCLUDE Include{Run.Msg.Diag, Run.NewFile()};
    std::remove(DataFile().c_str());
    char szFullPath[PATHBUF] = {};
    testutil::Capture out(Run.Msg);
    EXPECT_EQ(Include.GetFullPath(szFullPath, "H.JHP"), -1);
    EXPECT_EQ(out.Stop(), "Include Path File Open Err " + DataFile() + "\n");
}

TEST_F(IncludeTest, AnUnusableTmpIsReportedAtConstruction) {
    testutil::EnvVar badTmp("TMP", (dir.Path() + "/none/").c_str());
    // Capturing starts before construction and stops after destruction, so the comparison also
    // proves that the destructor adds no second message.
    testutil::Capture out(Run.Msg);
    { INCLUDE Include{Run.Msg.Diag, Run.NewFile()}; }
    EXPECT_EQ(out.Stop(), "Include Path File Open Err " + dir.Path() + "/none/TMP1.$$$\n");
}

} // namespace
