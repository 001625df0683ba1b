/*
 * Runs AddKataDic over single source lines and compares its result and the records it adds to a
 * type dictionary. The first struct or class keyword of a line, in half or full width, is looked
 * for; the two words after it become the Japanese name and the ASCII name, with the file and line
 * as the record's comment. Most tests give each line a dictionary of its own, while the last one
 * adds twice to the fixture's to see which record a search finds. The delimiters must be loaded
 * before a line can be cut into words.
 */
#include "dictionary/adddickt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/dic.h"
#include "foundation/buflen.h"
#include "testutil.h"
#include "words/strword.h"

namespace {

// Shift JIS texts of the tests.
const std::string kStruct = "\x82\x93\x82\x94\x82\x92\x82\x95\x82\x83\x82\x94"; // ｓｔｒｕｃｔ
const std::string kClass = "\x82\x83\x82\x8C\x82\x81\x82\x93\x82\x93";          // ｃｌａｓｓ
// Joined to a half-width "truct" it makes a keyword of mixed width, which must not be recognised.
const std::string kS = "\x82\x93";                                              // ｓ
const std::string kZenBlank = "\x81\x40";                                       // full-width blank
const std::string kZenComma = "\x81\x43";                                       // ，
const std::string kTen = "\x93\x5F";                                            // 点
const std::string kSen = "\x90\xFC";                                            // 線
// The second byte of 図 is 0x7D, the ASCII code of a closing brace; the name comes out whole only
// if words are cut by character.
const std::string kZukei = "\x90\x7D\x8C\x60";                                  // 図形
const std::string kKitei = "\x8A\xEE\x92\xEA";                                  // 基底
const std::string kHi = "\x93\xFA";                                             // 日

class AddKataDicTest : public ::testing::Test {
  protected:
    // Without its delimiters a line is one single word and no keyword could be found, so a failed
    // load ends the test before its body.
    void SetUp() override { ASSERT_TRUE(testutil::LoadKugiri(dir, Run.Rules.Kugiri)); }

    // The order matters: TMP is set from dir before Run and KataDic are built, and the directory
    // is still there when KataDic is destroyed.
    testutil::TempDir dir;
    testutil::EnvVar tmp{"TMP", (dir.Path() + "/").c_str()};
    testutil::RunParts Run;
    JC_DIC KataDic{Run.DicFiles, Run.NewFile()};
};

TEST_F(AddKataDicTest, DeclarationLines) {
    // A comment mark only separates words here: a declaration behind it is recorded like one in
    // code. The word after the name is taken whatever it is, so struct 点 class 線 LINE gives the
    // ASCII name class.
    struct Case {
        std::string line;
        // -1 means that no word follows the keyword, -2 that only one does, and -3 that there is
        // no keyword, be it for want of any word or because none matches whole and in one width.
        int result;
        std::string rec; // empty: nothing added
    } cases[] = {
        {"struct " + kTen + " POINT {\n", 0, kTen + ",POINT,TEST.JCP(12)\n"},
        {kStruct + " " + kTen + " POINT\n", 0, kTen + ",POINT,TEST.JCP(12)\n"},
        {"class " + kZukei + " SHAPE : public " + kKitei + " BASE {\n", 0,
         kZukei + ",SHAPE,TEST.JCP(12)\n"},
        {kClass + " " + kTen + " POINT\n", 0, kTen + ",POINT,TEST.JCP(12)\n"},
        {"typedef struct " + kTen + " POINT;\n", 0, kTen + ",POINT,TEST.JCP(12)\n"},
        {"struct tag name;\n", 0, "tag,name,TEST.JCP(12)\n"},
        {"struct\t" + kTen + "\tPOINT\n", 0, kTen + ",POINT,TEST.JCP(12)\n"},
        {kStruct + kZenBlank + kTen + kZenComma + "POINT\n", 0, kTen + ",POINT,TEST.JCP(12)\n"},
        {"int x; // struct " + kTen + " POINT\n", 0, kTen + ",POINT,TEST.JCP(12)\n"},
        // Only the first keyword counts.
        {"struct " + kTen + " POINT; struct " + kSen + " LINE;\n", 0,
         kTen + ",POINT,TEST.JCP(12)\n"},
        {"struct " + kTen + " class " + kSen + " LINE\n", 0, kTen + ",class,TEST.JCP(12)\n"},
        {"struct " + kTen + " " + std::string(45, 'L') + "\n", 0,
         kTen + "," + std::string(45, 'L') + ",TEST.JCP(12)\n"},
        // Keywords are whole words in one width.
        {"Struct " + kTen + " POINT\n", -3, ""},
        {"STRUCT " + kTen + " POINT\n", -3, ""},
        {"structure " + kTen + " POINT\n", -3, ""},
        {kS + "truct " + kTen + " POINT\n", -3, ""},
        {"struct" + kTen + " POINT\n", -3, ""},
        {"Class " + kTen + " POINT\n", -3, ""},
        // Keyword without its two names.
        {"struct\n", -1, ""},
        {"int x; struct;\n", -1, ""},
        {"struct " + kTen + "\n", -2, ""},
        {"struct " + kTen + " //\n", -2, ""},
        // No word at all.
        {"\n", -3, ""},
        {";;; { }\n", -3, ""},
        {"", -3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        JC_DIC dic{Run.DicFiles, Run.NewFile()};
        EXPECT_EQ(AddKataDic(Run.Rules, c.line.c_str(), "TEST.JCP", 12, dic), c.result);
        std::vector<std::string> want;
        if (!c.rec.empty()) want.push_back(c.rec);
        EXPECT_EQ(testutil::Records(dic), want);
    }
}

// A line of any length is read whole: a declaration past byte 255 and beyond 128 words, and its
// names in full, however long.
TEST_F(AddKataDicTest, LongLines) {
    const std::string sLongJ = testutil::Repeat(kHi, 150); // 300 bytes
    // The keyword stands at offset 300 in the first case and is word 200, counted from 0, in the
    // second. In the third POINT begins at offset 300: 12 + 1 + 2 bytes, 280 blanks, then 5 bytes
    // up to the name.
    struct Case {
        std::string line;
        std::string rec;
    } cases[] = {
        {std::string(300, ' ') + "struct " + kTen + " POINT {\n", kTen + ",POINT,TEST.JCP(12)\n"},
        {testutil::Repeat("x ", 200) + "struct " + kTen + " POINT {\n",
         kTen + ",POINT,TEST.JCP(12)\n"},
        {kStruct + " " + kTen + std::string(280, ' ') + "{ // POINT\n",
         kTen + ",POINT,TEST.JCP(12)\n"},
        {"struct " + kTen + " " + std::string(300, 'L') + "\n",
         kTen + "," + std::string(300, 'L') + ",TEST.JCP(12)\n"},
        {"struct " + sLongJ + " POINT\n", sLongJ + ",POINT,TEST.JCP(12)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        JC_DIC dic{Run.DicFiles, Run.NewFile()};
        EXPECT_EQ(AddKataDic(Run.Rules, c.line.c_str(), "TEST.JCP", 12, dic), 0);
        EXPECT_EQ(testutil::Records(dic), std::vector<std::string>{c.rec});
    }
}

// The comment "file(line)" is held to 39 bytes, cut between characters.
TEST_F(AddKataDicTest, CommentNamesFileAndLine) {
    // The names count the length with the extension: 26 + 4 bytes make 30, and 32 + 4 make 36.
    const std::string s30(26, 'F');
    const std::string s36(32, 'G');
    // 36 bytes and "(1234)" would make 42, so the cut leaves "(12". In the last case 38 bytes are
    // followed by a double-byte character at bytes 39 and 40; it would be split at 39, so it is
    // dropped whole and 38 bytes remain.
    struct Case {
        std::string file;
        int line;
        std::string comment;
    } cases[] = {
        {s30 + ".JCP", 12, s30 + ".JCP(12)"},           // 34 bytes, whole
        {s36 + ".JCP", 1234, s36 + ".JCP(12"},          // 39 bytes
        {"TEST.JCP", 40000, "TEST.JCP(40000)"},         // no 16-bit limit
        {kHi + kHi + ".JCP", 7, kHi + kHi + ".JCP(7)"}, //
        {std::string(38, 'H') + kHi, 1, std::string(38, 'H')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        JC_DIC dic{Run.DicFiles, Run.NewFile()};
        AddKataDic(Run.Rules, ("struct " + kTen + " POINT\n").c_str(), c.file.c_str(), c.line, dic);
        EXPECT_EQ(testutil::Records(dic),
                  std::vector<std::string>{kTen + ",POINT," + c.comment + "\n"});
    }
}

// Without the option and with it: kept, a keyword or a name inside a literal counts for nothing;
// the comment is read as ever.
TEST_F(AddKataDicTest, KeptLiteralsHoldNoDeclaration) {
    // By default the class in quotes is the first keyword, so struct and 点 after it are taken for
    // the two names. Kept, that literal is passed over and the real struct counts. A prefix
    // belongs to its literal: u8 is a name by default but is skipped with "x" when literals are
    // kept. Quotes inside a comment hide nothing, so POINT is found both ways.
    struct Case {
        std::string line;
        std::string sDefault, sKept; // the record added, or empty
    } cases[] = {
        {"printf(\"struct " + kTen + " P\");\n", kTen + ",P,TEST.JCP(12)\n", ""},
        {"s = \"class\"; struct " + kTen + " POINT {\n", "struct," + kTen + ",TEST.JCP(12)\n",
         kTen + ",POINT,TEST.JCP(12)\n"},
        {"struct " + kTen + " u8\"x\" POINT\n", kTen + ",u8,TEST.JCP(12)\n",
         kTen + ",POINT,TEST.JCP(12)\n"},
        {kStruct + " " + kTen + " { // \"POINT\"\n", kTen + ",POINT,TEST.JCP(12)\n",
         kTen + ",POINT,TEST.JCP(12)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        for (const bool bKeep : {false, true}) {
            // Both settings run on the same line, each with a new dictionary, so a difference in
            // the records comes from the option alone.
            Run.Rules.bKeepLiterals = bKeep;
            JC_DIC dic{Run.DicFiles, Run.NewFile()};
            AddKataDic(Run.Rules, c.line.c_str(), "TEST.JCP", 12, dic);
            const std::string& sRec = bKeep ? c.sKept : c.sDefault;
            EXPECT_EQ(testutil::Records(dic),
                      sRec.empty() ? std::vector<std::string>{} : std::vector<std::string>{sRec})
                << (bKeep ? "kept" : "default");
        }
    }
}

TEST_F(AddKataDicTest, RepeatedDeclarationAddsTwoRecordsAndTheFirstIsFound) {
    EXPECT_EQ(AddKataDic(Run.Rules, ("struct " + kTen + " POINT\n").c_str(), "A.JCP", 1, KataDic),
              0);
    EXPECT_EQ(AddKataDic(Run.Rules, ("struct " + kTen + " PT\n").c_str(), "A.JCP", 9, KataDic), 0);
    EXPECT_EQ(KataDic.GetEntrySum(), 2);
    std::string_view sKataC;
    EXPECT_EQ(KataDic.SearchDicC(DICKEY(kTen.c_str()), sKataC), 0);
    EXPECT_EQ(sKataC, "POINT");
}

} // namespace
