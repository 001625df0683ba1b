#include "translation/j2c.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dic.h"
#include "testutil.h"
#include "words/strword.h"

namespace {

// Shift JIS of a test text written in UTF-8: ASCII stays, full-width letters and digits and
// half-width katakana go by their ranges, the other characters come from this table.
struct SJCHAR {
    const char* szUtf8;
    unsigned short wCode;
};
const SJCHAR SjTable[] = {
    {"　", 0x8140}, {"，", 0x8143}, {"ー", 0x815B}, {"あ", 0x82A0}, {"い", 0x82A2}, {"う", 0x82A4},
    {"タ", 0x835E}, {"デ", 0x8366}, {"義", 0x8B60}, {"型", 0x8C5E}, {"計", 0x8C76}, {"個", 0x8CC2},
    {"合", 0x8D87}, {"山", 0x8E52}, {"算", 0x8E5A}, {"釈", 0x8EDF}, {"数", 0x9094}, {"整", 0x90AE},
    {"値", 0x926C}, {"注", 0x928D}, {"長", 0x92B7}, {"定", 0x92E8}, {"点", 0x935F}, {"日", 0x93FA},
    {"付", 0x9574}, {"方", 0x95FB}, {"未", 0x96A2}, {"両", 0x97BC}, {"加", 0x89C1}, {"＃", 0x8194},
    {"”", 0x8168},  {"．", 0x8144}, {"表", 0x955C}, {"／", 0x815E},
};

int Utf8Len(unsigned char c) {
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

unsigned Utf8Code(const std::string& sChar) {
    const unsigned char c0 = sChar[0];
    if (sChar.size() == 1) return c0;
    unsigned u = c0 & (0xFF >> (sChar.size() + 1));
    for (size_t i = 1; i < sChar.size(); ++i)
        u = u << 6 | (static_cast<unsigned char>(sChar[i]) & 0x3F);
    return u;
}

unsigned SjCode(const std::string& sChar) {
    const unsigned u = Utf8Code(sChar);
    if (u < 0x80) return u;
    if (u >= 0xFF10 && u <= 0xFF19) return 0x824F + (u - 0xFF10); // ０-９
    if (u >= 0xFF21 && u <= 0xFF3A) return 0x8260 + (u - 0xFF21); // Ａ-Ｚ
    if (u >= 0xFF41 && u <= 0xFF5A) return 0x8281 + (u - 0xFF41); // ａ-ｚ
    if (u >= 0xFF61 && u <= 0xFF9F) return 0xA1 + (u - 0xFF61);   // ｡-ﾟ
    for (const SJCHAR& c : SjTable)
        if (sChar == c.szUtf8) return c.wCode;
    ADD_FAILURE() << "no Shift JIS code for " << sChar;
    return '?';
}

std::string Sj(const std::string& sUtf8) {
    std::string s;
    for (size_t i = 0; i < sUtf8.size();) {
        const int n = Utf8Len(static_cast<unsigned char>(sUtf8[i]));
        const unsigned w = SjCode(sUtf8.substr(i, n));
        if (w > 0xFF) s += static_cast<char>(w >> 8);
        s += static_cast<char>(w & 0xFF);
        i += n;
    }
    return s;
}

const char szFile[] = "T.JCP";
const int iLineNum = 12;

std::string Undefined(const std::string& sWordUtf8) {
    return std::string(szFile) + "(" + std::to_string(iLineNum) + "):undefined symbol " +
           Sj(sWordUtf8) + "\n";
}

// A name of 250 bytes; and names of 300 bytes, whose records pass 255 bytes.
const std::string sLongName = "Long" + std::string(246, 'N');
const std::string sLongerName = "Longer" + std::string(294, 'R');
const std::string sLongType = "LongType" + std::string(292, 'T');

struct J2CCASE {
    std::string sLine;     // Shift JIS
    std::string sExpected; // Shift JIS
    std::string sPrinted;
};

class J2CTest : public ::testing::Test {
  protected:
    J2CTest() {
        testutil::LoadKugiri(Dir, Parts.Rules.Kugiri);
        KataDic.SendData(Sj("整数").c_str(), "int", "");
        KataDic.SendData(Sj("日付型").c_str(), "DATE", "");
        KataDic.SendData(Sj("両方").c_str(), "BothT", "");
        HensuDic.SendData(Sj("個数").c_str(), "Count", "");
        HensuDic.SendData(Sj("合計").c_str(), "Total", "");
        HensuDic.SendData(Sj("両方").c_str(), "BothV", "");
        HensuDic.SendData(Sj("長").c_str(), sLongName.c_str(), "");
        HensuDic.SendData(Sj(testutil::Repeat("数", 25)).c_str(), "Quantity", "");
        HensuDic.SendData(Sj(testutil::Repeat("算", 150)).c_str(), sLongerName.c_str(), "");
        KataDic.SendData(Sj(testutil::Repeat("型", 150)).c_str(), sLongType.c_str(), "");
    }

    // Translates one line: the output line and what was printed. The output string holds
    // the bytes of another line, which the translation must not depend on.
    std::pair<std::string, std::string> Run(const std::string& sLine,
                                            JC_DIC* KataDicUsed = nullptr) {
        sOut.assign(300, 'x');
        testutil::Capture Capture(Parts.Msg);
        const int iResult = J2C(Work, sLine.c_str(), sOut, szFile, iLineNum,
                                KataDicUsed ? KataDicUsed : &KataDic, &HensuDic);
        Work.Reports.SendTo(Parts.Msg.Diag);
        Work.Reports.Clear();
        const std::string sPrinted = Capture.Stop();
        EXPECT_EQ(iResult, 0);
        return {sOut, sPrinted};
    }

    void Check(const std::vector<J2CCASE>& vCases) {
        for (const J2CCASE& c : vCases) {
            SCOPED_TRACE(c.sLine);
            const auto [sOut, sPrinted] = Run(c.sLine);
            EXPECT_EQ(sOut, c.sExpected);
            EXPECT_EQ(sPrinted, c.sPrinted);
        }
    }

    testutil::TempDir Dir;
    testutil::EnvVar Tmp{"TMP", (Dir.Path() + "/").c_str()};
    testutil::RunParts Parts;
    J2CWORK Work{Parts.Rules};
    JC_DIC KataDic{Parts.DicFiles, Parts.NewFile()};
    JC_DIC HensuDic{Parts.DicFiles, Parts.NewFile()};
    std::string sOut;
};

TEST_F(J2CTest, CommentsKeepTheirColumnOrNameTheDeclaredVariable) {
    const std::string s31(31, ' ');
    Check({
        // A declaration: the comment gives way to the variable's name at column 41.
        {Sj("整数 個数;  // Count\n"), "int Count;" + s31 + Sj("//  個数\n"), ""},
        // The comment keeps its offset of 20, or follows the longer text directly.
        {Sj("個数 = 個数 + 1;    // 加算\n"), Sj("Count = Count + 1;  // 加算\n"), ""},
        {Sj("個数 = 個数 + 1;// 加算\n"), Sj("Count = Count + 1;// 加算\n"), ""},
        // 44 bytes of text: column 45.
        {Sj("for (整数 i = 0; i < 10; i++) { 個数 += i; } // loop\n"),
         Sj("for (int i = 0; i < 10; i++) { Count += i; } //  個数\n"), ""},
        // No variable on the line (nor from the line before): an empty new comment.
        {Sj("ｓｔｒｕｃｔ 日付型 { // DATE\n"), "struct DATE {" + std::string(28, ' ') + "//  \n",
         ""},
        // The last variable of the line is named.
        {Sj("整数 個数, 合計; // x\n"),
         "int Count, Total;" + std::string(24, ' ') + Sj("//  合計\n"), ""},
        // A type name and no comment: nothing is added.
        {Sj("ｃｌａｓｓ 日付型;\n"), "class DATE;\n", ""},
        // A word in both dictionaries is a type.
        {Sj("両方 = 0; // c\n"), "BothT = 0;" + s31 + "//  \n", ""},
        // A keyword is no type: the comment stays where it stood.
        {Sj("ｓｔｒｕｃｔ 点 { // POINT\n"), Sj("struct 点 {       // POINT\n"), Undefined("点")},
        // Everything from /* on is comment, and is not translated.
        {Sj("x = 1; /* 個数 */ 個数 = 2;\n"), Sj("x = 1; /* 個数 */ 個数 = 2;\n"), ""},
        // Indentation before a comment stays; a line of blanks becomes empty; tabs stay.
        {Sj("    // 注釈\n"), Sj("    // 注釈\n"), ""},
        {"   \n", "\n", ""},
        {"x = 1;\t\t// c\n", "x = 1;\t\t// c\n", ""},
        // A last line without a newline gets one.
        {"x = 1;", "x = 1;\n", ""},
        // Full-width delimiters reach the output in half width, in the comment too.
        {Sj("x;　//　注，釈\n"), Sj("x; // 注,釈\n"), ""},
    });
}

TEST_F(J2CTest, WordsAreLookedUpOrReported) {
    Check({
        {Sj("未定義 = 0;\n"), Sj("未定義 = 0;\n"), Undefined("未定義")},
        {Sj("未定義 = 未定義;\n"), Sj("未定義 = 未定義;\n"),
         Undefined("未定義") + Undefined("未定義")},
        // Full-width letters are no Japanese word: not reported, brought to ASCII.
        {Sj("ｆｏｏ = 0;\n"), "foo = 0;\n", ""},
        // String literals are translated like any text; kana go to half width, a voiced one
        // with its sound mark.
        {Sj("あいう = \"データ\";\n"), Sj("ｱｲｳ = \"ﾃﾞｰﾀ\";\n"),
         Undefined("あいう") + Undefined("データ")},
        // The full-width comma ends a word; a word ends at the first single byte.
        {Sj("個数，値 = 0;\n"), Sj("Count,値 = 0;\n"), Undefined("値")},
        {Sj("日付Date = 0;\n"), Sj("日付Date = 0;\n"), Undefined("日付")},
        // A keyword is recognised only as a whole word.
        {Sj("ｓｔｒｕｃｔ点 x;\n"), Sj("struct点 x;\n"), Undefined("ｓｔｒｕｃｔ点")},
        // A lone lead byte at the end is a single byte: copied, not looked up.
        {"x = \x82", "x = \x82\n", ""},
    });
}

TEST_F(J2CTest, IncludeLinesNameTheirHppHeaderInLowerCase) {
    Check({
        {"#include \"DATA.JHP\"\n", "#include \"data.hpp\"\n", ""},
        {"#include <Util.jhp> // Main.JHP\n", "#include <util.hpp> // Main.JHP\n", ""},
        {"#INCLUDE \"DATA.JHP\"\n", "#INCLUDE \"DATA.JHP\"\n", ""},
        // Only single bytes are lowered: the trail byte of 山 is 'R'.
        {Sj("#include \"山.JHP\"\n"), Sj("#include \"山.hpp\"\n"), Undefined("山")},
        {"#include \"a.h\" // A.jhp\n", "#include \"a.h\" // A.jhp\n", ""},
        // Written in full width, as the passes take it, it comes out like the ASCII line.
        // The comment keeps its column, 38.
        {Sj("＃ｉｎｃｌｕｄｅ　”ＤＡＴＡ．ＪＨＰ”　// 注\n"),
         "#include \"data.hpp\"" + std::string(19, ' ') + Sj("// 注\n"), ""},
        {Sj("x = 1; // ＃ｉｎｃｌｕｄｅ”Ａ．ＪＨＰ”\n"),
         Sj("x = 1; // ＃ｉｎｃｌｕｄｅ”Ａ．ＪＨＰ”\n"), ""},
    });
}

// Nothing of a line is cut, however long it grows.
TEST_F(J2CTest, LongLinesWordsAndCommentsStayWhole) {
    const std::string sCount = "Count = " + std::string(200, 'a') + ";";
    const std::string sLongComment = "// " + Sj(testutil::Repeat("注釈", 40)) + " end";
    Check({
        // 255 bytes of two-byte words, each replaced by a 250-byte name.
        {testutil::Repeat(Sj("長 "), 84) + Sj("長\n"),
         testutil::Repeat(sLongName + " ", 84) + sLongName + "\n", ""},
        // A 255-byte declaration: the new comment goes to column 257.
        {Sj("整数 長; // x\n"), "int " + sLongName + ";  " + Sj("//  長\n"), ""},
        // A comment of 167 bytes.
        {"x = 1; " + sLongComment + "\n", "x = 1; " + sLongComment + "\n", ""},
        // Words of 25 characters: found whole, or reported and kept whole.
        {Sj(testutil::Repeat("数", 25) + " = 0;\n"), "Quantity = 0;\n", ""},
        {Sj(testutil::Repeat("義", 25) + " = 0;\n"), Sj(testutil::Repeat("義", 25) + " = 0;\n"),
         Undefined(testutil::Repeat("義", 25))},
        // Words of 150 characters, 300 bytes, and their names of 300 bytes.
        {Sj(testutil::Repeat("型", 150) + " " + testutil::Repeat("算", 150) + ";\n"),
         sLongType + " " + sLongerName + ";\n", ""},
        {Sj(testutil::Repeat("算", 149) + " = 0;\n"), Sj(testutil::Repeat("算", 149) + " = 0;\n"),
         Undefined(testutil::Repeat("算", 149))},
        // An active block of 210 bytes: the comment keeps its offset.
        {Sj("個数 = ") + std::string(200, 'a') + ";  // c\n", sCount + " // c\n", ""},
    });
}

// A line of 10,000 bytes with Japanese names throughout: every name is replaced, the text
// grows to 150 KB, and the comment keeps its place behind it; on a declaration the new comment
// goes to the first column of 41, 45, ... behind the text.
TEST_F(J2CTest, ALineOf10000Bytes) {
    const int n = 556;
    const std::string sUnit = Sj("個数 = 合計 + 長; ");
    const std::string sUnitOut = "Count = Total + " + sLongName + "; ";
    const std::string sText = testutil::Repeat(sUnit, n);
    ASSERT_GE(sText.size(), 10000u);
    std::string sTextOut = testutil::Repeat(sUnitOut, n);
    sTextOut.pop_back(); // the blank at its end
    Check({{sText + Sj("未定義 // 個数 注釈\n"), sTextOut + " " + Sj("未定義// 個数 注釈\n"),
            Undefined("未定義")}});
    const std::string sDeclOut = sTextOut + " int x;";
    const size_t iColumn = 41 + (sDeclOut.size() - 41 + 3) / 4 * 4;
    Check({{sText + Sj("整数 x; // c\n"),
            sDeclOut + std::string(iColumn - sDeclOut.size(), ' ') + Sj("//  長\n"), ""}});
}

TEST_F(J2CTest, NothingCarriesOverToTheNextLine) {
    Run(testutil::Repeat(Sj("長 "), 84) + Sj("長\n"));
    Run("x = 1; // " + std::string(200, 'c') + "\n");
    Check({{"y;\n", "y;\n", ""},
           {Sj("整数 a; // c\n"), "int a;" + std::string(35, ' ') + "//  \n", ""}});
}

TEST_F(J2CTest, UnreadableDictionaryCountsAsNotFound) {
    std::filesystem::create_directory(Dir / "sub");
    testutil::EnvVar SubTmp("TMP", (Dir / "sub/").c_str());
    JC_DIC Broken{Parts.DicFiles, Parts.NewFile()};
    std::filesystem::remove_all(Dir / "sub");
    const auto [sOut, sPrinted] = Run(Sj("個数 = 0;\n"), &Broken);
    EXPECT_EQ(sOut, "Count = 0;\n");
    EXPECT_EQ(sPrinted.rfind("Dic File Open Err 3 ", 0), 0u) << sPrinted;
}

// Each line without the option and with it: kept, a literal stands as it is, its words are not
// looked up, and no marker in it begins the comment.
TEST_F(J2CTest, KeptLiteralsStandAsTheyAre) {
    const std::string sDecl = "int Count = \"a//b\";";
    struct Case {
        std::string sLine, sDefault, sDefaultPrinted, sKept, sKeptPrinted;
    } kCases[] = {
        {Sj("個数 = \"個数\";\n"), "Count = \"Count\";\n", "", Sj("Count = \"個数\";\n"), ""},
        {Sj("あいう = \"データ\";\n"), Sj("ｱｲｳ = \"ﾃﾞｰﾀ\";\n"),
         Undefined("あいう") + Undefined("データ"), Sj("ｱｲｳ = \"データ\";\n"), Undefined("あいう")},
        // A marker inside a literal, an escaped quote before it.
        {Sj("s = \"//\"; 個数 = 1;\n"), Sj("s = \"//\"; 個数 = 1;\n"), "",
         "s = \"//\"; Count = 1;\n", ""},
        {Sj("f(\"a\\\"// 個数\"); 個数++; // c\n"), Sj("f(\"a\\\"// 個数\"); 個数++; // c\n"), "",
         Sj("f(\"a\\\"// 個数\"); Count++;// c\n"), ""},
        // A declaration: the comment after the literal gives way to the variable's name.
        {Sj("整数 個数 = \"a//b\"; // Count\n"),
         "int Count = \"a" + std::string(27, ' ') + Sj("//  個数\n"), "",
         sDecl + std::string(41 - sDecl.size(), ' ') + Sj("//  個数\n"), ""},
        // Full-width delimiters stay in a literal; outside it they go to half width.
        {Sj("x　=　\"　，\"; // c\n"), "x = \" ,\"; // c\n", "", Sj("x = \"　，\"; // c\n"), ""},
        {Sj("個数　=　\"　\"　+　'，'　+　個数;　// 注，\n"),
         Sj("Count = \" \" + ',' + Count;// 注,\n"), "",
         Sj("Count = \"　\" + '，' + Count;// 注,\n"), ""},
        // Character literals; 表 ends in 0x5C, which escapes no quote.
        {Sj("c = '個'; d = '\\''; 個数 = 0;\n"), Sj("c = '個'; d = '\\''; Count = 0;\n"),
         Undefined("個"), Sj("c = '個'; d = '\\''; Count = 0;\n"), ""},
        {Sj("s = \"表\"; 個数 = 0;\n"), Sj("s = \"表\"; Count = 0;\n"), Undefined("表"),
         Sj("s = \"表\"; Count = 0;\n"), ""},
        {Sj("s = u8R\"x( )\" 個数 )x\" + 個数;\n"), "s = u8R\"x( )\" Count )x\" + Count;\n", "",
         Sj("s = u8R\"x( )\" 個数 )x\" + Count;\n"), ""},
        // A ' in a number opens no literal.
        {Sj("x = 1'000 + 個数;    // n\n"), "x = 1'000 + Count;   // n\n", "",
         "x = 1'000 + Count;   // n\n", ""},
        // Program text after a literal still goes to half width.
        {Sj("\"a\" + ｆｏｏ;\n"), "\"a\" + foo;\n", "", "\"a\" + foo;\n", ""},
        // A literal without its end runs to the line end, blanks and all.
        {Sj("s = \"個数  \n"), "s = \"Count\n", "", Sj("s = \"個数  \n"), ""},
        // An include line's header name is no literal; "#include" in a literal is no include
        // line.
        {"#include \"DATA.JHP\" // \"x\"\n", "#include \"data.hpp\" // \"x\"\n", "",
         "#include \"data.hpp\" // \"x\"\n", ""},
        {"s = \"#include \\\"A.JHP\\\"\";\n", "s = \"#include \\\"a.hpp\\\"\";\n", "",
         "s = \"#include \\\"A.JHP\\\"\";\n", ""},
    };
    std::vector<J2CCASE> vDefault, vKept;
    for (const Case& c : kCases) {
        vDefault.push_back({c.sLine, c.sDefault, c.sDefaultPrinted});
        vKept.push_back({c.sLine, c.sKept, c.sKeptPrinted});
    }
    Check(vDefault);
    Parts.Rules.bKeepLiterals = true;
    Check(vKept);
}

// A full-width ／／ begins a comment as without the option, before a literal too; the comment
// goes to half width as ever.
TEST_F(J2CTest, KeptLiteralsAfterAFullWidthMarkerAreComment) {
    ASSERT_TRUE(
        testutil::LoadKugiri(Dir, Parts.Rules.Kugiri, " ;=/\"'\r\n\x81\x40\x81\x5E\r\n")); // 　／
    Parts.Rules.bKeepLiterals = true;
    Check({
        {Sj("個数 = 1;  ／／ \"個数　\" 注\n"), Sj("Count = 1; // \"個数 \" 注\n"), ""},
        {Sj("個数 = \"／／\";  ／／ 注\n"), Sj("Count = \"／／\"; // 注\n"), ""},
    });
}

} // namespace
