#include "words/zentohan.h"

#include <gtest/gtest.h>

#include <vector>

#include "testutil.h"
#include "words/bsknhtoz.h"

namespace {

// The half-width form of each full-width katakana, in Shift JIS order (0x8340-0x8396 without
// 0x837F), as text: a kana with a voicing mark loses it.
std::vector<unsigned char> HalfWidthOfKatakana() {
    const char* kRows[][2] = {
        {"ァアィイゥウェエォオ", "ｧｱｨｲｩｳｪｴｫｵ"},
        {"カガキギクグケゲコゴ", "ｶｶｷｷｸｸｹｹｺｺ"},
        {"サザシジスズセゼソゾ", "ｻｻｼｼｽｽｾｾｿｿ"},
        {"タダチヂッツヅテデト", "ﾀﾀﾁﾁｯﾂﾂﾃﾃﾄ"},
        {"ドナニヌネノハバパヒ", "ﾄﾅﾆﾇﾈﾉﾊﾊﾊﾋ"},
        {"ビピフブプヘベペホボ", "ﾋﾋﾌﾌﾌﾍﾍﾍﾎﾎ"},
        {"ポマミムメモャヤュユ", "ﾎﾏﾐﾑﾒﾓｬﾔｭﾕ"},
        {"ョヨラリルレロヮワヰ", "ｮﾖﾗﾘﾙﾚﾛﾜﾜｲ"},
        {"ヱヲンヴヵヶ", "ｴｦﾝｳｶｹ"},
    };
    std::vector<unsigned> vFull, vHalf;
    for (const auto& row : kRows) {
        for (unsigned u : testutil::Utf8Kana(row[0]))
            vFull.push_back(u);
        for (unsigned u : testutil::Utf8Kana(row[1]))
            vHalf.push_back(u);
    }
    // The rows hold U+30A1 to U+30F6 in order, which is the Shift JIS order.
    EXPECT_EQ(vFull.size(), 86u);
    EXPECT_EQ(vHalf.size(), 86u);
    for (size_t k = 0; k < vFull.size(); ++k)
        EXPECT_EQ(vFull[k], 0x30A1 + k);
    std::vector<unsigned char> vBytes;
    for (unsigned u : vHalf)
        vBytes.push_back(static_cast<unsigned char>(u - 0xFF61 + 0xA1)); // U+FF61 is 0xA1
    return vBytes;
}

TEST(ZenToHan, EveryKatakana) {
    std::vector<unsigned char> vHalf = HalfWidthOfKatakana();
    for (size_t k = 0; k < vHalf.size(); ++k) {
        unsigned short wCode = static_cast<unsigned short>(0x8340 + k + (k >= 63 ? 1 : 0));
        EXPECT_EQ(zentohan(wCode), vHalf[k]) << std::hex << wCode;
    }
    EXPECT_EQ(zentohan(0x837F), 0x837F) << "the gap of the katakana block";
}

TEST(ZenToHan, EveryHiraganaAsItsKatakana) {
    // ぁ (0x829F) to ん (0x82F1) follow the order of ァ to ン.
    std::vector<unsigned char> vHalf = HalfWidthOfKatakana();
    for (int k = 0; k <= 0x82F1 - 0x829F; ++k)
        EXPECT_EQ(zentohan(static_cast<unsigned short>(0x829F + k)), vHalf[k])
            << std::hex << 0x829F + k;
}

TEST(ZenToHan, SymbolsLettersDigitsAndPunctuation) {
    for (int i = 0; i < 95; ++i)
        EXPECT_EQ(zentohan(han2zen1[i]), 0x20 + i) << std::hex << han2zen1[i];
    const unsigned short kPunct[][2] = {{0x8142, 0xA1}, {0x8175, 0xA2}, {0x8176, 0xA3},
                                        {0x8141, 0xA4}, {0x8145, 0xA5}, {0x815B, 0xB0},
                                        {0x814A, 0xDE}, {0x814B, 0xDF}}; // 。「」、・ー゛゜
    for (const auto& p : kPunct)
        EXPECT_EQ(zentohan(p[0]), p[1]) << std::hex << p[0];
}

TEST(ZenToHan, OtherCodesStay) {
    const unsigned short kCodes[] = {
        0x8160, // ～ has no half-width form
        0x889F, // 亜, a kanji
        0x93FA, // 日
        0x829E, 0x82F2, 0x833F, 0x8397, 0xE040, 0xFC4B, 0x0041, 0x00B1, 0x0000,
    };
    for (unsigned short w : kCodes)
        EXPECT_EQ(zentohan(w), w) << std::hex << w;
}

} // namespace
