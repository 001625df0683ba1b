#include "driver/namemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/dic.h"
#include "foundation/dosmisc.h"
#include "testutil.h"

namespace {

// Shift JIS names of the dictionaries; the map and the filter's text are UTF-8 (the literals of
// this file).
const std::string kSeisu = "\x90\xAE\x90\x94"; // 整数
const std::string kMoji = "\x95\xB6\x8E\x9A";  // 文字
const std::string kTen = "\x93\x5F";           // 点
const std::string kZukei = "\x90\x7D\x8C\x60"; // 図形
const std::string kSen = "\x90\xFC";           // 線
const std::string kMen = "\x96\xCA";           // 面
const std::string kKosu = "\x8C\xC2\x90\x94";  // 個数
const std::string kShu = "\x8E\xE5";           // 主
const std::string kBasho = "\x8F\xEA\x8F\x8A"; // 場所
const std::string kTa = "\x83\x5E";            // タ
const std::string kBu = "\x83\x75";            // ブ
const std::string kNoCode = "\x85\x40";        // a double-byte code CP932 does not assign

const char kHeader[] = "kind\tjapanese\tascii\tdeclared\n";

// The filter's map: one line per pair after the header.
std::string MapText(const std::vector<std::pair<std::string, std::string>>& Pairs) {
    std::string s = kHeader;
    for (const auto& [sJapanese, sAscii] : Pairs)
        s += "variable\t" + sJapanese + "\t" + sAscii + "\tMAIN.JCP:1\n";
    return s;
}

// The text restored when it arrives in pieces of iPiece bytes (0: whole), with the shared names
// that were noted.
std::string Restore(const NAMEMAP& Map, const std::string& sIn, size_t iPiece = 0,
                    std::vector<std::string>* pShared = nullptr) {
    RESTORER Restorer(Map);
    std::string sText;
    const size_t n = iPiece ? iPiece : sIn.size() + 1;
    for (size_t i = 0; i < sIn.size(); i += n)
        Restorer.SendText(sIn.data() + i, std::min(n, sIn.size() - i), sText);
    Restorer.End(sText);
    if (pShared) *pShared = Restorer.TakeShared();
    return sText;
}

class NameMapTest : public ::testing::Test {
  protected:
    // Both dictionaries as a run leaves them (files TMP1.$$$ and TMP2.$$$): the configuration's
    // records, then the declared ones; iKataConst and iHensuConst count the configuration's.
    void Fill() {
        Run.Names = dos::TMPNAMES();
        pKata = std::make_unique<JC_DIC>(Run.DicFiles, Run.NewFile());
        pHensu = std::make_unique<JC_DIC>(Run.DicFiles, Run.NewFile());
        JC_DIC& Kata = *pKata;
        JC_DIC& Hensu = *pHensu;
        testutil::WriteFile(dir / "JP_KATA.CFG", kSeisu + ",int\r\n\r\n" + kMoji +
                                                     ",char,a comment\r\n" + kTa + "\t" + kBu +
                                                     ",tab\r\nno comma\r\n");
        testutil::WriteFile(dir / "JP_HEN.CFG", kShu + ",main\r\n");
        ASSERT_EQ(Kata.ReadConstData((dir / "JP_KATA.CFG").c_str()), 0);
        ASSERT_EQ(Hensu.ReadConstData((dir / "JP_HEN.CFG").c_str()), 0);
        iKataConst = Kata.GetEntrySum();
        iHensuConst = Hensu.GetEntrySum();
        Kata.SendData(kTen.c_str(), "Point", "inc(1)/sub dir/A.JHP(12)");
        Kata.SendData(kZukei.c_str(), "Shape", (kBasho + "/B.JHP(3)").c_str());
        // A type record keeps 39 bytes of its comment: this one lost its closing parenthesis.
        Kata.SendData(kSen.c_str(), "Line", "a/long/directory/name/of/headers/C(1234");
        Kata.SendData(kMen.c_str(), "Face", ""); // a name too long for a comment leaves none
        Kata.SendData(kNoCode.c_str(), "Odd", "a,b/D.JHP(5)");
        Hensu.SendData(kKosu.c_str(), "count", "MAIN.JCP(7)");
    }

    testutil::TempDir dir;
    testutil::EnvVar tmp{"TMP", (dir.Path() + "/").c_str()};
    testutil::RunParts Run;
    std::unique_ptr<JC_DIC> pKata;
    std::unique_ptr<JC_DIC> pHensu;
    int iKataConst = 0;
    int iHensuConst = 0;
};

TEST_F(NameMapTest, EveryPairInRecordOrderWithKindAndPlace) {
    Fill();
    testutil::Capture out(Run.Msg);
    ASSERT_EQ(WriteNameMap("app.map", *pKata, iKataConst, *pHensu, iHensuConst, {}), 0);
    EXPECT_EQ(out.Stop(), "");
    EXPECT_EQ(testutil::ReadFile(dir / "app.map"),
              std::string(kHeader) + "constant\t整数\tint\t\n"
                                     "constant\t文字\tchar\t\n" // a constant's comment is no place
                                     "constant\tタ\\x09ブ\ttab\t\n" // a control byte is escaped too
                                     "type\t点\tPoint\tinc(1)/sub dir/A.JHP:12\n"
                                     "type\t図形\tShape\t場所/B.JHP:3\n"
                                     "type\t線\tLine\ta/long/directory/name/of/headers/C(1234\n"
                                     "type\t面\tFace\t\n"
                                     "type\t\\x85\\x40\tOdd\ta,b/D.JHP:5\n"
                                     "constant\t主\tmain\t\n"
                                     "variable\t個数\tcount\tMAIN.JCP:7\n");
    // Nothing but the map in the directory: the temporary file was put in place.
    std::vector<std::string> Names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        Names.push_back(e.path().filename().string());
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"JP_HEN.CFG", "JP_KATA.CFG", "TMP1.$$$", "TMP2.$$$",
                                               "app.map"}));
}

TEST_F(NameMapTest, TheFilterReadsTheWrittenMap) {
    Fill();
    ASSERT_EQ(WriteNameMap("app.map", *pKata, iKataConst, *pHensu, iHensuConst, {}), 0);
    NAMEMAP Map;
    ASSERT_EQ(Map.SendText(testutil::ReadFile(dir / "app.map")), 0);
    EXPECT_EQ(Restore(Map, "int main() { Point p; count = Odd + Face; }\n"),
              "整数 主() { 点 p; 個数 = \\x85\\x40 + 面; }\n");
}

// Names read from files in another charset hold codes of the run's table: the map shows the
// characters of those files again, and any other code of the area as CP932 reads it.
TEST_F(NameMapTest, CodesOfTheRunsTableAsTheCharactersTheyStandFor) {
    Run.Names = dos::TMPNAMES();
    testutil::CHARSETRUN Utf8("utf-8");
    testutil::WriteFile(dir / "JP_KATA.CFG", u8"𠮷,Yoshi\r\n");
    JC_DIC Kata{Run.DicFiles, Run.NewFile()};
    JC_DIC Hensu{Run.DicFiles, Run.NewFile()};
    ASSERT_EQ(Kata.ReadConstData((dir / "JP_KATA.CFG").c_str(), &Utf8.Charset), 0);
    const int iSmile = Utf8.Gaiji.SendChar(0x1F600);
    const std::string sSmile = {static_cast<char>(iSmile >> 8), static_cast<char>(iSmile)};
    Hensu.SendData((sSmile + "\xF0\x45").c_str(), "smile", "MAIN.JCP(2)");
    ASSERT_EQ(WriteNameMap("app.map", Kata, 1, Hensu, 0, {}, &Utf8.Gaiji), 0);
    EXPECT_EQ(testutil::ReadFile(dir / "app.map"),
              std::string(kHeader) +
                  "constant\t𠮷\tYoshi\t\nvariable\t😀\uE005\tsmile\tMAIN.JCP:2\n");
    ASSERT_EQ(WriteNameMap("app.map", Kata, 1, Hensu, 0, {}), 0);
    EXPECT_EQ(testutil::ReadFile(dir / "app.map"),
              std::string(kHeader) +
                  "constant\t\uE000\tYoshi\t\nvariable\t\uE001\uE005\tsmile\tMAIN.JCP:2\n");
}

TEST_F(NameMapTest, AFailedWriteLeavesThePreviousMap) {
    Fill();
    {
        testutil::Capture out(Run.Msg);
        EXPECT_EQ(WriteNameMap("none/app.map", *pKata, iKataConst, *pHensu, iHensuConst, {}), -1);
        EXPECT_EQ(out.Stop(), "Name Map Write Err none/app.map\n");
    }
    testutil::WriteFile(dir / "app.map", "old");
    // A dictionary whose file is gone can't be read to its end: no map rather than half one.
    std::filesystem::remove(dir / "TMP1.$$$");
    testutil::Capture out(Run.Msg);
    EXPECT_EQ(WriteNameMap("app.map", *pKata, iKataConst, *pHensu, iHensuConst, {}), -1);
    EXPECT_EQ(out.Stop(),
              "Dic File Open Err 5 " + dir.Path() + "/TMP1.$$$\nName Map Write Err app.map\n");
    EXPECT_EQ(testutil::ReadFile(dir / "app.map"), "old");
}

TEST(Restorer, WholeIdentifiersOnly) {
    NAMEMAP Map;
    ASSERT_EQ(Map.SendText(MapText(
                  {{"個数", "count"}, {"エックス", "x"}, {"エフ", "f"}, {"甲", "A"}, {"乙", "_"}})),
              0);
    const struct {
        const char* szIn;
        const char* szOut;
    } kCases[] = {
        {"count", "個数"},
        {"counter count2 _count count_ Count", "counter count2 _count count_ Count"},
        {"count.count(count)->count", "個数.個数(個数)->個数"},
        {"error: ‘count’ was", "error: ‘個数’ was"},
        {"'count'", "'個数'"},
        {"_ __ _x", "乙 __ _x"},
        {"count\r\nx\r\n", "個数\r\nエックス\r\n"},
        // Numbers are no identifiers, however they go on.
        {"0x1F 1.f 2e-x 0x1p+f 1'f 3f", "0x1F 1.f 2e-x 0x1p+f 1'f 3f"},
        {"x-2 x+1 v1.f 1+f 'f'", "エックス-2 エックス+1 v1.エフ 1+エフ 'エフ'"},
        {"count2x x2 2x", "count2x x2 2x"},
        // After UTF-8 the letter begins an identifier; after a Shift JIS lead byte it is its
        // trail byte (ア is 0x83 0x41), and stays.
        {"éA アA", "é甲 ア甲"},
        {"\x83\x41\x83\x43 // \x83\x41", "\x83\x41\x83\x43 // \x83\x41"},
        // Not UTF-8: a Shift JIS lead byte and its partner (E3 81, E3 41), or a byte alone.
        {"\xE3\x81\x41 \xE3\x41 \xC3\x41", "\xE3\x81甲 \xE3\x41 \xC3甲"},
        {"count\x83", "個数\x83"}, // a lone lead byte at the end
        {"\x80x\xFFx", "\x80エックス\xFFエックス"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szIn);
        const std::string sIn = c.szIn;
        EXPECT_EQ(Restore(Map, sIn), c.szOut);
        // Cut anywhere, the same text: nothing is decided at the end of a piece.
        for (size_t iPiece = 1; iPiece < sIn.size(); iPiece++)
            EXPECT_EQ(Restore(Map, sIn, iPiece), c.szOut) << "pieces of " << iPiece;
    }
}

TEST(Restorer, IdentifiersLongerThanAnyNameStayWhole) {
    NAMEMAP Map;
    ASSERT_EQ(Map.SendText(MapText({{"個数", "count"}})), 0);
    std::string sLong;
    for (int i = 0; i < 20000; i++)
        sLong += "count";
    const std::string sIn = sLong + " count " + sLong + "\n";
    for (size_t iPiece : {size_t(0), size_t(1), size_t(3), size_t(4096)})
        EXPECT_EQ(Restore(Map, sIn, iPiece), sLong + " 個数 " + sLong + "\n");
}

TEST(Restorer, SharedNamesStayAndAreNotedOnce) {
    NAMEMAP Map;
    // dup stands for two names; same twice for one (a pair declared in two files).
    ASSERT_EQ(Map.SendText(MapText(
                  {{"乙", "dup"}, {"同", "same"}, {"丙", "dup"}, {"乙", "dup"}, {"同", "same"}})),
              0);
    EXPECT_EQ(Map.GetSharers("dup"), "乙, 丙");
    RESTORER Restorer(Map);
    std::string sText;
    const std::string sIn = "dup same dup";
    Restorer.SendText(sIn.data(), sIn.size(), sText);
    Restorer.End(sText);
    EXPECT_EQ(sText, "dup 同 dup");
    EXPECT_EQ(Restorer.TakeShared(), std::vector<std::string>{"dup"});
    EXPECT_EQ(Restorer.TakeShared(), std::vector<std::string>{});
    Restorer.SendText(sIn.data(), sIn.size(), sText);
    Restorer.End(sText);
    EXPECT_EQ(Restorer.TakeShared(), std::vector<std::string>{}); // once for the whole run
}

TEST(NameMap, HeaderAndFourFieldsALine) {
    const std::string sHead = kHeader;
    const struct {
        std::string sText;
        int iBad;
    } kCases[] = {
        {"", 1},
        {"kind\tjapanese\tascii\n", 1},
        {"type\t点\tPoint\tA.JHP:1\n", 1},
        {sHead, 0},
        {"kind\tjapanese\tascii\tdeclared\r\ntype\t点\tPoint\t\r\n", 0},
        {sHead + "type\t点\tPoint\tA.JHP:1", 0}, // the last line may go without its end
        {sHead + "type\t点\tPoint\n", 2},
        {sHead + "type\t点\tPoint\t\n\n", 3},
        {sHead + "type\t点\tPoint\t\ntype\t点\tPoint\tA\tB\n", 3},
    };
    for (const auto& c : kCases) {
        NAMEMAP Map;
        EXPECT_EQ(Map.SendText(c.sText), c.iBad) << c.sText;
    }
}

TEST(NameMap, OnlyIdentifiersWithAJapaneseName) {
    NAMEMAP Map;
    ASSERT_EQ(
        Map.SendText(MapText(
            {{"演算", "operator+"}, {"二", "2x"}, {"", "gone"}, {"空", ""}, {"点", "Point"}})),
        0);
    EXPECT_EQ(Map.GetLongest(), 5u);
    EXPECT_EQ(Restore(Map, "operator+ 2x gone Point"), "operator+ 2x gone 点");
}

} // namespace
