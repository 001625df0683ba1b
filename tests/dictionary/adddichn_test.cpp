/*
 * Runs AddHensuDic over single source lines and compares its result and the records left in a
 * variable dictionary. A line counts as a declaration when its first word is in the type
 * dictionary; the first word that is no type name then becomes the variable, and the first word of
 * the comment its ASCII name. The fixture loads the delimiters and two type names before each
 * test, since both decide how a line is read. Further tests cover long lines, kept literals, a
 * type added through AddKataDic and a type dictionary whose file is gone.
 */
#include "dictionary/adddichn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/adddickt.h"
#include "dictionary/dic.h"
#include "foundation/buflen.h"
#include "testutil.h"
#include "words/strword.h"

namespace {

// Shift JIS texts of the tests.
const std::string kStruct = "\x82\x93\x82\x94\x82\x92\x82\x95\x82\x83\x82\x94"; // ｓｔｒｕｃｔ
const std::string kZenBlank = "\x81\x40";                                       // full-width blank
const std::string kZenComma = "\x81\x43";                                       // ，
const std::string kSeisu = "\x90\xAE\x90\x94";                                  // 整数
const std::string kFugou = "\x95\x84\x8D\x86\x96\xB3\x82\xB5";                  // 符号無し
// The second bytes 0x4A, 0x45 and 0x5E are also the ASCII codes of J, E and ^, so this name stays
// whole only while words are cut by character and not by byte.
const std::string kCounter = "\x83\x4A\x83\x45\x83\x93\x83\x5E";                // カウンタ
const std::string kAtai = "\x92\x6C";                                           // 値
const std::string kTen = "\x93\x5F";                                            // 点
const std::string kGenten = "\x8C\xB4\x93\x5F";                                 // 原点
const std::string kKansu = "\x8A\xD6\x90\x94";                                  // 関数
const std::string kHikisu = "\x88\xF8\x90\x94";                                 // 引数
const std::string kHi = "\x93\xFA";                                             // 日

// Members are built in the order they stand: TMP needs the path of dir, and KataDic needs Run.
// Destruction runs the other way, so KataDic goes while Run and the directory still exist.
class AddHensuDicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Until the delimiters are loaded only the terminator separates words, and each line would
        // be one single word. A failure here ends the test before its body runs.
        ASSERT_TRUE(testutil::LoadKugiri(dir, Run.Rules.Kugiri));
        testutil::WriteFile(dir / "JP_KATA.CFG", kSeisu + ",int\r\n" + kFugou + ",unsigned\r\n");
        ASSERT_EQ(KataDic.ReadConstData((dir / "JP_KATA.CFG").c_str()), 0);
    }

    testutil::TempDir dir;
    testutil::EnvVar tmp{"TMP", (dir.Path() + "/").c_str()};
    testutil::RunParts Run;
    JC_DIC KataDic{Run.DicFiles, Run.NewFile()};
};

TEST_F(AddHensuDicTest, DeclarationLines) {
    const std::string sLongJ = kHi + kHi + kHi + kHi + kHi + kHi + kHi + kHi + kHi + kHi + kHi +
                               kHi + kHi + kHi + kHi + kHi + kHi + kHi + kHi + kHi; // 40 bytes
    // For 符号無し 整数 値; // value the first two words are found in KataDic and passed over, 値 is not
    // and becomes the name, and value is the first word after the comment mark. In the line with a
    // and b only a is added: one line gives at most one record.
    struct Case {
        std::string line;
        // 0 does not mean that a record was added: a line whose first word is no type name also
        // gives 0. That is why the result and the records are compared separately. -1 stands for
        // type names alone, -2 for a name without a comment word, -3 for a line without words.
        int result;
        std::string rec; // empty: nothing added
    } cases[] = {
        {kSeisu + " " + kCounter + "; // counter\n", 0, kCounter + ",counter,TEST.JCP(7)\n"},
        {kFugou + " " + kSeisu + " " + kAtai + "; // value\n", 0, kAtai + ",value,TEST.JCP(7)\n"},
        {kSeisu + " a, b; // x\n", 0, "a,x,TEST.JCP(7)\n"},
        {kSeisu + " " + kKansu + "(" + kSeisu + " " + kHikisu + "); // func\n", 0,
         kKansu + ",func,TEST.JCP(7)\n"},
        {kSeisu + " " + kAtai + "; /* value */\n", 0, kAtai + ",value,TEST.JCP(7)\n"},
        {kSeisu + kZenBlank + kCounter + kZenComma + "//counter more\n", 0,
         kCounter + ",counter,TEST.JCP(7)\n"},
        {kSeisu + "\t" + kAtai + ";\t//\tvalue\n", 0, kAtai + ",value,TEST.JCP(7)\n"},
        // The comment starts before a variable name.
        {kSeisu + " // counter\n", 0, "counter,counter,TEST.JCP(7)\n"},
        // Names of any length are kept whole.
        {kSeisu + " " + sLongJ + "; // " + std::string(45, 'V') + "\n", 0,
         sLongJ + "," + std::string(45, 'V') + ",TEST.JCP(7)\n"},
        // Not a declaration: the first word is no type name.
        {"static " + kSeisu + " x; // y\n", 0, ""},
        {"x = " + kSeisu + " y; // z\n", 0, ""},
        // Only type names.
        {kSeisu + ";\n", -1, ""},
        {kFugou + " " + kSeisu + "\n", -1, ""},
        // No word in the comment.
        {kSeisu + " " + kCounter + ";\n", -2, ""},
        {kSeisu + " " + kCounter + "; //\n", -2, ""},
        {kSeisu + " " + kCounter + "; /**/\n", -2, ""},
        // No word at all.
        {"\n", -3, ""},
        {";; { }\n", -3, ""},
        {"", -3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Fresh for each case, so that the records compared below come from this line alone.
        JC_DIC HensuDic{Run.DicFiles, Run.NewFile()};
        EXPECT_EQ(AddHensuDic(Run.Rules, c.line.c_str(), "TEST.JCP", 7, KataDic, HensuDic),
                  c.result);
        std::vector<std::string> want;
        if (!c.rec.empty()) want.push_back(c.rec);
        EXPECT_EQ(testutil::Records(HensuDic), want);
        // Yes where word 0 is a type name, so that passing over the other lines changes nothing.
        const bool bTypeFirst = c.line.compare(0, kSeisu.size(), kSeisu) == 0 ||
                                c.line.compare(0, kFugou.size(), kFugou) == 0;
        std::string sWork;
        // Yes is no promise of a record: the lines that give -1 or -2 also begin with a type name.
        // No is the answer that counts, as AddHensuDic adds nothing for such a line.
        EXPECT_EQ(MayDeclareVariable(Run.Rules, c.line.c_str(), KataDic, sWork), bTypeFirst);
    }
    EXPECT_EQ(KataDic.GetEntrySum(), 2); // only searched
}

// A line of any length is read whole: the comment, and the ASCII name in it, past byte 300,
// type names beyond 128 words, names in full, however long.
TEST_F(AddHensuDicTest, LongLines) {
    const std::string sLongJ = testutil::Repeat(kHi, 150); // 300 bytes
    // In the first case the comment mark stands at offset 308 (4 + 1 + 2 + 1 bytes, then 300
    // blanks), in the second the ASCII name at offset 311. In the third the variable is word 200,
    // counted from 0, after 200 type names.
    struct Case {
        std::string line;
        std::string rec;
    } cases[] = {
        {kSeisu + " " + kAtai + ";" + std::string(300, ' ') + "// value\n",
         kAtai + ",value,TEST.JCP(7)\n"},
        {kSeisu + " " + kAtai + "; //" + std::string(300, ' ') + "value\n",
         kAtai + ",value,TEST.JCP(7)\n"},
        {testutil::Repeat(kSeisu + " ", 200) + kAtai + "; // value\n",
         kAtai + ",value,TEST.JCP(7)\n"},
        {kSeisu + " " + kAtai + "; // " + std::string(300, 'V') + "\n",
         kAtai + "," + std::string(300, 'V') + ",TEST.JCP(7)\n"},
        {kSeisu + " " + sLongJ + "; // v\n", sLongJ + ",v,TEST.JCP(7)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        JC_DIC HensuDic{Run.DicFiles, Run.NewFile()};
        EXPECT_EQ(AddHensuDic(Run.Rules, c.line.c_str(), "TEST.JCP", 7, KataDic, HensuDic), 0);
        EXPECT_EQ(testutil::Records(HensuDic), std::vector<std::string>{c.rec});
    }
}

// Without the option and with it: kept, a "//" inside a literal begins no comment, and the
// words of a literal are no names.
TEST_F(AddHensuDicTest, KeptLiteralsHoldNoNameNorComment) {
    // By default a quote is just a delimiter: in "a//b" the comment begins inside the literal and
    // b is taken as the ASCII name. Kept, the literal is passed over and value is found. A type
    // name in quotes opens a declaration by default only; kept, 値 is the first word, and as it is
    // no type nothing is added.
    struct Case {
        std::string line;
        std::string sDefault, sKept; // the record added, or empty
    } cases[] = {
        {kSeisu + " " + kAtai + "[] = \"" + kHi + "\"; // value\n", kAtai + ",value,TEST.JCP(7)\n",
         kAtai + ",value,TEST.JCP(7)\n"},
        {kSeisu + " " + kAtai + "[] = \"a//b\"; // value\n", kAtai + ",b,TEST.JCP(7)\n",
         kAtai + ",value,TEST.JCP(7)\n"},
        {kSeisu + " " + kAtai + " = R\"(/* x)\"; /* value */\n", kAtai + ",x,TEST.JCP(7)\n",
         kAtai + ",value,TEST.JCP(7)\n"},
        {"\"" + kSeisu + "\" " + kAtai + "; // value\n", kAtai + ",value,TEST.JCP(7)\n", ""},
        {kSeisu + " '" + kAtai + "' " + kCounter + "; // counter\n",
         kAtai + ",counter,TEST.JCP(7)\n", kCounter + ",counter,TEST.JCP(7)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        for (const bool bKeep : {false, true}) {
            // Set anew before each call, since the rules belong to the fixture and the pass before
            // left its own value there.
            Run.Rules.bKeepLiterals = bKeep;
            JC_DIC HensuDic{Run.DicFiles, Run.NewFile()};
            AddHensuDic(Run.Rules, c.line.c_str(), "TEST.JCP", 7, KataDic, HensuDic);
            const std::string& sRec = bKeep ? c.sKept : c.sDefault;
            EXPECT_EQ(testutil::Records(HensuDic),
                      sRec.empty() ? std::vector<std::string>{} : std::vector<std::string>{sRec})
                << (bKeep ? "kept" : "default");
        }
    }
}

// The same line is read twice, before and after 点 becomes a type. First 点 is an unknown first word
// and nothing is added; then it is passed over as a type name, and 原点 is recorded as the variable.
TEST_F(AddHensuDicTest, DeclaredTypeCountsAsTypeName) {
    JC_DIC HensuDic{Run.DicFiles, Run.NewFile()};
    const std::string sLine = kTen + " " + kGenten + "; // origin\n";
    EXPECT_EQ(AddHensuDic(Run.Rules, sLine.c_str(), "T.JCP", 2, KataDic, HensuDic), 0);
    EXPECT_EQ(HensuDic.GetEntrySum(), 0);

    // The record is 点,POINT, and its Japanese name is what the next call finds as word 0.
    AddKataDic(Run.Rules, (kStruct + " " + kTen + " POINT\n").c_str(), "T.JCP", 1, KataDic);
    EXPECT_EQ(AddHensuDic(Run.Rules, sLine.c_str(), "T.JCP", 2, KataDic, HensuDic), 0);
    EXPECT_EQ(testutil::Records(HensuDic),
              std::vector<std::string>{kGenten + ",origin,T.JCP(2)\n"});
}

// The comment holds any path and any line number, whole.
TEST_F(AddHensuDicTest, CommentNamesFileAndLine) {
    const std::string sLine = kSeisu + " " + kAtai + "; // value\n";
    // 96 + 4 bytes make 100, and 296 + 4 make 300 below. Unlike the comment AddKataDic writes,
    // which stops at 39 bytes, this one must come back uncut.
    const std::string s100 = std::string(96, 'D') + ".JCP";
    const std::string s300 = std::string(296, 'E') + ".JCP";
    JC_DIC HensuDic{Run.DicFiles, Run.NewFile()};
    // 40000 lies above 32767, so a line number held in a signed 16-bit type would show up here.
    AddHensuDic(Run.Rules, sLine.c_str(), s100.c_str(), 40000, KataDic, HensuDic);
    AddHensuDic(Run.Rules, sLine.c_str(), s300.c_str(), 1, KataDic, HensuDic);
    AddHensuDic(Run.Rules, sLine.c_str(), "TEST.JCP", 2, KataDic, HensuDic);
    const std::string sHead = kAtai + ",value,";
    EXPECT_EQ(testutil::Records(HensuDic),
              (std::vector<std::string>{sHead + s100 + "(40000)\n", sHead + s300 + "(1)\n",
                                        sHead + "TEST.JCP(2)\n"}));
}

TEST_F(AddHensuDicTest, UnreadableTypeDictionaryMakesNoDeclaration) {
    const std::string sSub = dir / "sub/";
    std::filesystem::create_directory(sSub);
    // Set before the dictionaries are made, because their files are named from TMP at that time;
    // the message expected below begins with this directory.
    testutil::EnvVar env("TMP", sSub.c_str());
    JC_DIC BadKataDic{Run.DicFiles, Run.NewFile()};
    JC_DIC HensuDic{Run.DicFiles, Run.NewFile()};
    // Takes the type dictionary's file away after the object is built, so that the search inside
    // AddHensuDic is what fails to open it.
    std::filesystem::remove_all(sSub);

    testutil::Capture out(Run.Msg);
    const std::string sLine = kSeisu + " " + kCounter + "; // counter\n";
    EXPECT_EQ(AddHensuDic(Run.Rules, sLine.c_str(), "TEST.JCP", 7, BadKataDic, HensuDic), 0);
    // Only the start of the output is compared, as the file's own name follows the directory. The
    // failed search counts as not found: the first word is no type, the result is 0 and nothing is
    // added.
    EXPECT_EQ(out.Stop().rfind("Dic File Open Err 3 " + sSub, 0), 0u);
    EXPECT_EQ(HensuDic.GetEntrySum(), 0);
}

} // namespace
