/*
 * Checks that IsAlpha returns 1 for a string made up wholly of full-width letters and digits, the
 * empty string included, and 0 for anything else. One test uses sample words, the other walks the
 * three accepted code ranges and their borders.
 */
#include "words/isalpha.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The high byte goes first, as in Shift JIS text: 0x8281 becomes the bytes 82 81.
std::string Code(int c) {
    return {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
}

TEST(IsAlpha, Words) {
    struct Case {
        const char* szWord;
        int iAlpha;
    };
    const Case kCases[] = {
        {"\x82\x81\x82\x61\x82\x50", 1}, // ａＢ１
        {"\x82\x81\x81\x51", 0},         // ａ＿
        {"", 1},
        {"ab", 0},
        {"\x82\x81"
         "a",
         0},                     // ａa: odd length
        {"a\x82\x81", 0},        // aａ: pairs are taken from the start
        {"\x93\xFA\x95\x74", 0}, // 日付
        {"\x82\x81\x93\xFA", 0}, // ａ日
        {"\x82", 0},             // lone lead byte
    };
    for (const Case& c : kCases)
        EXPECT_EQ(IsAlpha(c.szWord), c.iAlpha) << c.szWord;
}

TEST(IsAlpha, ExactlyTheFullWidthLettersAndDigits) {
    const int kRanges[][2] = {{0x8281, 0x829A}, {0x8260, 0x8279}, {0x824F, 0x8258}};
    for (const auto& r : kRanges) {
        for (int c = r[0]; c <= r[1]; ++c)
            EXPECT_EQ(IsAlpha(Code(c).c_str()), 1) << std::hex << c;
        // The neighbours on both sides must fail, which pins the borders: for the digits these are
        // 0x824E and 0x8259.
        EXPECT_EQ(IsAlpha(Code(r[0] - 1).c_str()), 0) << std::hex << r[0] - 1;
        EXPECT_EQ(IsAlpha(Code(r[1] + 1).c_str()), 0) << std::hex << r[1] + 1;
    }
}

} // namespace
