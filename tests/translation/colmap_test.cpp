/*
 * Checks that the byte offsets of a source line and of its translation can be turned into each
 * other. WORDPAIRS holds which output each Japanese word gives, AlignLine uses it to match the two
 * lines, and the COLUMNMAP it returns answers ToOutput and ToSource. The texts are UTF-8, so a
 * kanji counts three bytes in each offset.
 */
#include "translation/colmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 長方形 and 長 start with the same character, so an alignment with these pairs has to prefer the
// longer word.
WORDPAIRS Pairs() {
    WORDPAIRS Pairs;
    for (const auto& [sJapanese, sAscii] :
         std::vector<std::pair<std::string, std::string>>{{"整数", "int"},
                                                          {"長方形", "Rect"},
                                                          {"箱", "box"},
                                                          {"左上", "topLeft"},
                                                          {"横", "x"},
                                                          {"長", "L"},
                                                          {"定数", "const"}})
        Pairs.Add(sJapanese, sAscii);
    return Pairs;
}

// The pairs go in out of length order and must come back as 長方形, 長方, 長; 点 starts with another
// character and stays out.
TEST(WordPairs, ByTheirFirstCharacterTheLongestFirst) {
    WORDPAIRS n;
    for (const auto& [sJapanese, sAscii] : std::vector<std::pair<std::string, std::string>>{
             {"長", "L"}, {"長方形", "Rect"}, {"長方", "Sq"}, {"点", "P"}})
        n.Add(sJapanese, sAscii);
    const auto* npPairs = n.Starting(U'\u9577'); // 長
    ASSERT_NE(npPairs, nullptr);
    std::vector<std::string> Got;
    for (const auto& p : *npPairs)
        Got.push_back(p.sAscii);
    EXPECT_EQ(Got, (std::vector<std::string>{"Rect", "Sq", "L"}));
    // A character that starts no pair gives null, not an empty list.
    EXPECT_EQ(n.Starting(U'x'), nullptr);
}

// The byte offset of the n-th occurrence of part in s.
size_t At(const std::string& s, const std::string& sPart, int n = 0) {
    // n counts from 0, and a part that is not found gives npos.
    size_t i = s.find(sPart);
    while (n-- > 0)
        i = s.find(sPart, i + 1);
    return i;
}

// Both texts of a pair are searched for from the start of their lines, so each must first occur
// where it is meant: "x" in "box.topLeft.x" would find the x of box.
struct CASE {
    std::string sSrc, sOut;
    std::vector<std::pair<std::string, std::string>> Words; // source word, its output
};

TEST(AlignLine, WordsAndTheirNamesMapBothWays) {
    const std::vector<CASE> Cases = {
        // A name longer and shorter than its word; the longest word first (長方形, not 長).
        {"    長方形 箱;        // box",
         "    Rect box;           // box",
         {{"長方形", "Rect"}, {"箱", "box"}, {"//", "//"}}},
        // Full width to half width, a voiced kana as two characters, a word no dictionary knows.
        {"ｆｏｒ (横 = デ; 未知)",
         "for (x = ﾃﾞ; 未知)",
         {{"(", "("}, {"x", "x"}, {"未知", "未知"}}},
        {"箱.左上.横 = 1;", "box.topLeft.x = 1;", {{"左上", "topLeft"}, {"1", "1"}}},
        // A comment moved left and right.
        {"整数 面積(無し) ｃｏｎｓｔ {    // area",
         "int 面積(無し) const {                  // area",
         {{"{", "{"}, {"//", "//"}, {"area", "area"}}},
    };
    const WORDPAIRS n = Pairs();
    for (const CASE& c : Cases) {
        const COLUMNMAP Map = AlignLine(c.sSrc, c.sOut, n);
        for (const auto& [sWord, sName] : c.Words) {
            const std::string sWhat = c.sSrc + " / " + sWord;
            // The entry "x" stands for 横 in the source, three bytes against one in the output.
            const size_t iSrc = At(c.sSrc, sWord == "x" ? "横" : sWord);
            const size_t iOut = At(c.sOut, sName);
            const size_t nSrc = sWord == "x" ? std::string("横").size() : sWord.size();
            // Both ends of the word are checked in both directions. 長方形 fills bytes 4 to 13 and
            // Rect 4 to 8, so 13 must give 8, and 8 must give 13.
            EXPECT_EQ(Map.ToOutput(iSrc), iOut) << sWhat;
            EXPECT_EQ(Map.ToOutput(iSrc + nSrc), iOut + sName.size()) << sWhat;
            EXPECT_EQ(Map.ToSource(iOut), iSrc) << sWhat;
            EXPECT_EQ(Map.ToSource(iOut + sName.size()), iSrc + nSrc) << sWhat;
        }
        // The line ends correspond too, however much the lengths differ.
        EXPECT_EQ(Map.ToOutput(c.sSrc.size()), c.sOut.size());
        EXPECT_EQ(Map.ToSource(c.sOut.size()), c.sSrc.size());
    }
}

TEST(AlignLine, InsideAWordStaysInsideItsName) {
    const std::string sSrc = "長方形 箱;", sOut = "Rect box;";
    const COLUMNMAP Map = AlignLine(sSrc, sOut, Pairs());
    // Offsets 1 to 8 lie inside the nine bytes of 長方形. Where exactly they land is left open, but
    // not past the end of Rect at 4.
    for (size_t i = 1; i < 9; ++i)
        EXPECT_LE(Map.ToOutput(i), 4u) << i;
    EXPECT_LE(Map.ToSource(2), 9u);
}

TEST(AlignLine, EqualRunsKeepFewAnchors) {
    const std::string sLine(1000, 'a');
    EXPECT_LE(AlignLine(sLine, sLine, Pairs()).Anchors(), 3u);
    // With so few anchors, an offset in the middle must be worked out from those around it and
    // still be exact.
    EXPECT_EQ(AlignLine(sLine, sLine, Pairs()).ToOutput(517), 517u);
}

} // namespace
