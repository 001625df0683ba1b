/*
 * Checks the conversion between single-byte characters and their full-width Shift JIS codes in
 * both directions, through han2zen and zen2han and directly in the tables han2zen1 and han2zen2.
 * The expected codes are spelled out here, by FullWidthOfAscii for 0x20-0x7E and by
 * kFullWidthOfKana for 0xA0-0xDF, so a wrong table entry cannot confirm itself. Values without a
 * counterpart must come back unchanged from either function.
 */
#include "words/bsknhtoz.h"

#include <gtest/gtest.h>

namespace {

// The full-width form of each byte 0x20-0x7E.
unsigned short FullWidthOfAscii(int c) {
    // Digits and each letter case run without gaps in Shift JIS, so an offset is enough: '7' gives
    // 0x824F + 7 = 0x8256.
    if (c >= '0' && c <= '9') return static_cast<unsigned short>(0x824F + c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned short>(0x8260 + c - 'A');
    // Lower case needs its own base, since Ｚ is 0x8279 and ａ does not follow until 0x8281.
    if (c >= 'a' && c <= 'z') return static_cast<unsigned short>(0x8281 + c - 'a');
    const unsigned short kOthers[][2] = {
        {' ', 0x8140},  {'!', 0x8149},  {'"', 0x8168}, {'#', 0x8194}, {'$', 0x8190}, {'%', 0x8193},
        {'&', 0x8195},  {'\'', 0x8166}, {'(', 0x8169}, {')', 0x816A}, {'*', 0x8196}, {'+', 0x817B},
        {',', 0x8143},  {'-', 0x817C},  {'.', 0x8144}, {'/', 0x815E}, {':', 0x8146}, {';', 0x8147},
        {'<', 0x8183},  {'=', 0x8181},  {'>', 0x8184}, {'?', 0x8148}, {'@', 0x8197}, {'[', 0x816D},
        {'\\', 0x818F}, {']', 0x816E},  {'^', 0x814F}, {'_', 0x8151}, {'`', 0x8165}, {'{', 0x816F},
        {'|', 0x8162},  {'}', 0x8170},  {'~', 0x8150},
    };
    for (const auto& o : kOthers)
        if (o[0] == c) return o[1];
    // The failure is not fatal: the caller goes on and compares with 0.
    ADD_FAILURE() << "no full-width form for " << c;
    return 0;
}

// The full-width form of each byte 0xA0-0xDF.
const unsigned short kFullWidthOfKana[64] = {
    0x8140,                                 // 0xA0: the full-width blank
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, // 。「」、・
    0x8392,                                 // ヲ
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, // ァィゥェォ
    0x8383, 0x8385, 0x8387, 0x8362, 0x815B, // ャュョッー
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, // アイウエオ
    0x834A, 0x834C, 0x834E, 0x8350, 0x8352, // カキクケコ
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C, // サシスセソ
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367, // タチツテト
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D, // ナニヌネノ
    0x836E, 0x8371, 0x8374, 0x8377, 0x837A, // ハヒフヘホ
    0x837D, 0x837E, 0x8380, 0x8381, 0x8382, // マミムメモ
    0x8384, 0x8386, 0x8388,                 // ヤユヨ
    0x8389, 0x838A, 0x838B, 0x838C, 0x838D, // ラリルレロ
    0x838F, 0x8393,                         // ワン
    0x814A, 0x814B,                         // ゛゜
};

TEST(Han2Zen, EveryAsciiByteAndBack) {
    for (unsigned c = 0x20; c <= 0x7E; ++c) {
        EXPECT_EQ(han2zen1[c - 0x20], FullWidthOfAscii(c)) << std::hex << c;
        EXPECT_EQ(han2zen(c), FullWidthOfAscii(c)) << std::hex << c;
        // The way back works for the whole range because no two of these bytes share a full-width
        // code.
        EXPECT_EQ(zen2han(han2zen(c)), c) << std::hex << c;
    }
}

TEST(Han2Zen, EveryKanaByteAndBack) {
    for (unsigned c = 0xA0; c <= 0xDF; ++c) {
        // The table starts at 0xA0, so 0xB1 is entry 17 and must hold 0x8341.
        EXPECT_EQ(han2zen2[c - 0xA0], kFullWidthOfKana[c - 0xA0]) << std::hex << c;
        EXPECT_EQ(han2zen(c), kFullWidthOfKana[c - 0xA0]) << std::hex << c;
        // 0xA0 shares the full-width blank with 0x20, which is found first.
        EXPECT_EQ(zen2han(han2zen(c)), c == 0xA0 ? 0x20u : c) << std::hex << c;
    }
}

TEST(Han2Zen, OtherValuesStay) {
    // These are the values just outside both ranges, and a code wider than a byte: cut down to
    // 0x40, 0x8140 would wrongly turn into the full-width @.
    for (unsigned c : {0x00u, 0x1Fu, 0x7Fu, 0x80u, 0x9Fu, 0xE0u, 0xFFu, 0x8140u})
        EXPECT_EQ(han2zen(c), c) << std::hex << c;
}

TEST(Zen2Han, CodesWithoutAnEntryStay) {
    EXPECT_EQ(zen2han(0x8140), 0x20u);   // 　
    EXPECT_EQ(zen2han(0x8392), 0xA6u);   // ヲ
    EXPECT_EQ(zen2han(0x834B), 0x834Bu); // ガ: voiced kana have no entry
    EXPECT_EQ(zen2han(0x82A0), 0x82A0u); // あ: nor has hiragana
    EXPECT_EQ(zen2han(0x8160), 0x8160u); // ～
    EXPECT_EQ(zen2han(0x93FA), 0x93FAu); // 日
    EXPECT_EQ(zen2han(0x41), 0x41u);
}

} // namespace
