#include "driver/addinc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/include.h"
#include "foundation/buflen.h"
#include "foundation/dosmisc.h"
#include "testutil.h"

namespace {

class AddIncludePathTest : public ::testing::Test {
  protected:
    testutil::TempDir dir;
    testutil::EnvVar tmp{"TMP", (dir.Path() + "/").c_str()};
    testutil::RunParts Run;
};

TEST_F(AddIncludePathTest, DirectiveLinesRecordTheirElements) {
    struct Case {
        std::string line;
        std::string records; // the include-path file as it stands on disk afterwards
    } cases[] = {
        {"//INCLUDE=C:\\INC\n", "C:\\INC/\r\n"},
        {"//include=C:\\INC\n", "C:\\INC/\r\n"},
        {"//Include=inc", "inc/\r\n"}, // a last line without a line end
        {"//INCLUDE=C:\\INC;D:\\LIB\\\n", "C:\\INC/\r\nD:\\LIB\\\r\n"},
        {"//INCLUDE=;;C:\\A;\n", "C:\\A/\r\n"},
        {"//INCLUDE=\n", ""},
        {"//INCLUDE=", ""},
        {"//INCLUDE= a ;b \n", " a /\r\nb /\r\n"},       // nothing trimmed
        {"//INCLUDE=../inc/;x/\n", "../inc/\r\nx/\r\n"}, // a final '/' is a separator too
        // 表 ends in the byte 0x5C, which is not a separator there.
        {"//INCLUDE=\x95\x5C;\x95\x5C\\\n", "\x95\x5C/\r\n\x95\x5C\\\r\n"},
        // A lead byte right before the line end: the line end stays out of the record.
        {"//INCLUDE=A\x82\n", "A\x82/\r\n"},
        {" //INCLUDE=C:\\INC\n", ""},
        {"// INCLUDE=C:\\INC\n", ""},
        {"//INCLUDE C:\\INC\n", ""},
        {"//INCLUDE\n", ""},
        {"#include \"A.JHP\"\n", ""},
        {"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Run.Names = dos::TMPNAMES();
        INCLUDE Include{Run.Msg.Diag, Run.NewFile()};
        EXPECT_EQ(AddIncludePath(c.line.c_str(), Include), 0);
        EXPECT_EQ(testutil::ReadFile(dir / "TMP1.$$$"), c.records);
    }
}

TEST_F(AddIncludePathTest, RecordedDirectoriesServeTheSearchInLineOrder) {
    std::filesystem::create_directories(dir / "first");
    std::filesystem::create_directories(dir / "second");
    testutil::WriteFile(dir / "first/H.JHP", "");
    testutil::WriteFile(dir / "second/H.JHP", "");
    testutil::WriteFile(dir / "second/G.JHP", "");
    INCLUDE Include{Run.Msg.Diag, Run.NewFile()};
    AddIncludePath("//INCLUDE=none;first\n", Include);
    AddIncludePath("//INCLUDE=second\n", Include);
    char szFullPath[PATHBUF];
    ASSERT_EQ(Include.GetFullPath(szFullPath, "H.JHP"), 0);
    EXPECT_STREQ(szFullPath, "first/H.JHP");
    ASSERT_EQ(Include.GetFullPath(szFullPath, "G.JHP"), 0);
    EXPECT_STREQ(szFullPath, "second/G.JHP");
}

} // namespace
