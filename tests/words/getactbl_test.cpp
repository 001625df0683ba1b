#include "words/getactbl.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/jctype.h"

namespace {

TEST(GetActiveBlock, TextBeforeTheFirstMarker) {
    struct Case {
        const char* szLine;
        const char* szBlock;
    };
    const Case kCases[] = {
        {"a = b / c; // x\n", "a = b / c; "},
        {"x = 1; /* y */ z = 2;\n", "x = 1; "},
        {"// only a comment\n", ""},
        {"int a;\n", "int a;"},
        {"int a;", "int a;"},
        {"\n", ""},
        {"", ""},
        {"a / b;\n", "a / b;"},         // a slash before a blank is program text
        {"a /\n", "a /"},               // so is a slash before the newline
        {"a/", "a/"},                   // or before the end
        {"s = \"a//b\";\n", "s = \"a"}, // quotes do not protect a marker
        {"\tx;\t// t\n", "\tx;\t"},
        {"\x88\x2F/x\n", "\x88\x2F/x"}, // lead byte with trail 0x2F, then a lone slash
        {"\x88\x2F/* c\n", "\x88\x2F"},
        {"\x83\x5C//c\n", "\x83\x5C"},                        // ソ: trail byte 0x5C
        {"\x93\xFA\x95\x74 = 1;\n", "\x93\xFA\x95\x74 = 1;"}, // 日付 = 1;
        {"a\x82\nb\n", "a\x82\nb"},                           // a trail byte is never the line end
        {"ab\x82", "ab\x82"}, // a lone lead byte before the terminator
    };
    for (const Case& c : kCases) {
        std::string sLine = c.szLine;
        std::vector<char> vBlock(sLine.size() + 1, 'X'); // exactly the line and a terminator
        int iLen = GetActiveBlock(vBlock.data(), sLine.c_str());
        EXPECT_STREQ(vBlock.data(), c.szBlock) << c.szLine;
        EXPECT_EQ(iLen, static_cast<int>(std::string(c.szBlock).size())) << c.szLine;
        EXPECT_EQ(GetActiveBlockLen(sLine.c_str()), iLen) << c.szLine;
    }
}

// The block ends at the first "//", "/*", line feed or terminator met walking the line
// character by character, where a lead byte takes any byte but the terminator with it.
int WalkedBlockLen(const char* sz) {
    int i = 0;
    while (sz[i] && sz[i] != '\n' && !(sz[i] == '/' && (sz[i + 1] == '/' || sz[i + 1] == '*')))
        i += JCharLen(sz + i);
    return i;
}

TEST(GetActiveBlock, RandomLinesEndWhereACharacterWalkEnds) {
    std::mt19937 rng(9);
    const unsigned char kBytes[] = {'/',  '/',  '*',  '\n', ' ',  'a',  0x81, 0x82,
                                    0x88, 0x9F, 0xE0, 0xFC, 0x40, 0x5C, 0xA0, 0xB1};
    for (int iRun = 0; iRun < 20000; ++iRun) {
        std::string s(rng() % 48, ' ');
        for (char& c : s)
            c = static_cast<char>(rng() % 4 ? kBytes[rng() % sizeof kBytes] : 1 + rng() % 255);
        ASSERT_EQ(GetActiveBlockLen(s.c_str()), WalkedBlockLen(s.c_str())) << s;
    }
}

} // namespace
