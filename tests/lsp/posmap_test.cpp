#include "lsp/posmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsptest.h"

namespace {

lsp::NAMES Names() {
    return lsptest::Names({{"整数", "int"},
                           {"長方形", "Rect"},
                           {"箱", "box"},
                           {"左上", "topLeft"},
                           {"横", "x"},
                           {"長", "L"},
                           {"定数", "const"}});
}

// The byte offset of the n-th occurrence of part in s.
size_t At(const std::string& s, const std::string& sPart, int n = 0) {
    size_t i = s.find(sPart);
    while (n-- > 0)
        i = s.find(sPart, i + 1);
    return i;
}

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
    const lsp::NAMES n = Names();
    for (const CASE& c : Cases) {
        const lsp::COLUMNMAP Map = lsp::AlignLine(c.sSrc, c.sOut, n);
        for (const auto& [sWord, sName] : c.Words) {
            const std::string sWhat = c.sSrc + " / " + sWord;
            const size_t iSrc = At(c.sSrc, sWord == "x" ? "横" : sWord);
            const size_t iOut = At(c.sOut, sName);
            const size_t nSrc = sWord == "x" ? std::string("横").size() : sWord.size();
            EXPECT_EQ(Map.ToOutput(iSrc), iOut) << sWhat;
            EXPECT_EQ(Map.ToOutput(iSrc + nSrc), iOut + sName.size()) << sWhat;
            EXPECT_EQ(Map.ToSource(iOut), iSrc) << sWhat;
            EXPECT_EQ(Map.ToSource(iOut + sName.size()), iSrc + nSrc) << sWhat;
        }
        EXPECT_EQ(Map.ToOutput(c.sSrc.size()), c.sOut.size());
        EXPECT_EQ(Map.ToSource(c.sOut.size()), c.sSrc.size());
    }
}

TEST(AlignLine, InsideAWordStaysInsideItsName) {
    const std::string sSrc = "長方形 箱;", sOut = "Rect box;";
    const lsp::COLUMNMAP Map = lsp::AlignLine(sSrc, sOut, Names());
    for (size_t i = 1; i < 9; ++i)
        EXPECT_LE(Map.ToOutput(i), 4u) << i;
    EXPECT_LE(Map.ToSource(2), 9u);
}

TEST(AlignLine, EqualRunsKeepFewAnchors) {
    const std::string sLine(1000, 'a');
    EXPECT_LE(lsp::AlignLine(sLine, sLine, Names()).Anchors(), 3u);
    EXPECT_EQ(lsp::AlignLine(sLine, sLine, Names()).ToOutput(517), 517u);
}

TEST(LineMap, LineForLine) {
    const lsp::NAMES n = Names();
    const lsp::LINEMAP Map("整数 箱;\r\n\r\n  箱 = 1;", "int box;\n\n  box = 1;\nextra", n);
    EXPECT_EQ(Map.Lines(), 4u);
    EXPECT_EQ(Map.ToOutput({2, 2}).iByte, 2u);
    EXPECT_EQ(Map.ToOutput({2, 5}).iByte, 5u);
    EXPECT_EQ(Map.ToSource({0, 4}).iByte, 7u);
    EXPECT_EQ(Map.ToSource({0, 4}).iLine, 0u);
    EXPECT_EQ(Map.ToSource({3, 2}).iByte, 0u);
    EXPECT_EQ(Map.ToOutput({9, 3}).iByte, 3u); // past the last line: unchanged
}

} // namespace
