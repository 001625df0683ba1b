#include "translation/jctype.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "translation/bsknhtoz.h"

namespace {

TEST(JcType, EveryEntryOfTheClassTable) {
    struct Range {
        int iLo, iHi;
        unsigned char cClass;
    };
    const Range kRanges[] = {{0x00, 0x3F, 0x00}, {0x40, 0x7E, 0x08}, {0x7F, 0x7F, 0x00},
                             {0x80, 0x80, 0x08}, {0x81, 0x9F, 0x0C}, {0xA0, 0xA0, 0x08},
                             {0xA1, 0xA5, 0x0A}, {0xA6, 0xDF, 0x09}, {0xE0, 0xFC, 0x0C},
                             {0xFD, 0xFF, 0x00}};
    EXPECT_EQ(_jctype[0], 0) << "end of file";
    int iChecked = 0;
    for (const Range& r : kRanges)
        for (int c = r.iLo; c <= r.iHi; ++c, ++iChecked) {
            EXPECT_EQ(_jctype[c + 1], r.cClass) << std::hex << c;
            EXPECT_EQ(IsLead(static_cast<unsigned char>(c)), (r.cClass & 0x04) != 0) << c;
        }
    EXPECT_EQ(iChecked, 256);
}

TEST(JcType, CharLenNeverTakesTheTerminator) {
    EXPECT_EQ(JCharLen("\x83\x41"), 2); // ア
    EXPECT_EQ(JCharLen("\x83\n"), 2);   // any byte after a lead byte is its partner
    EXPECT_EQ(JCharLen("\x83"), 1);     // lone lead byte
    EXPECT_EQ(JCharLen("\xB1"), 1);     // half-width kana
    EXPECT_EQ(JCharLen("A"), 1);
}

TEST(JcType, JstrchrFindsCharactersOnlyAtBoundaries) {
    struct Case {
        const char* szStr;
        unsigned short wCode;
        int iFound; // offset, -1 for null
    };
    const Case kCases[] = {
        {"\x88\x83\x41", 0x8341, -1}, // 0x8883 then A: no ア inside
        {"\x88\x83\x41", 0x8883, 0},
        {"\x88\x83\x41", 'A', 2},
        {"\x83\x41", 0x41, -1}, // a trail byte is no character
        {"ab\x83", 0x83, -1},   // a lone lead byte ends the search
        {"ab\x83", 'b', 1},
        {"ab\x83", 0x8300, -1},
        {"a\xB1", 0xB1, 1}, // half-width kana are single bytes
        {"abc", 0, -1},     // the terminator is never matched
        {"", 'a', -1},
        {"\x81\x40\x81\x43", 0x8143, 2}, // 　，
    };
    for (const Case& c : kCases) {
        const char* np = jstrchr(c.szStr, c.wCode);
        EXPECT_EQ(np ? np - c.szStr : -1, c.iFound) << c.szStr << " " << std::hex << c.wCode;
    }
}

TEST(JcType, NthctypeClassifiesByTheBytesBefore) {
    struct Case {
        const char* szStr;
        std::vector<int> vTypes; // for n = -1, 0, 1, ... up to one past the terminator
    };
    const Case kCases[] = {
        {"\x83\x41\x41", {-1, 1, 2, 0, -1}},         // ア A
        {"\x83\x20\x83\x40", {-1, 1, -1, 1, 2, -1}}, // 0x20 is no trail byte
        {"\x81\x81\x41", {-1, 1, 2, 0, -1}},         // 0x81 as trail byte
        {"a\x83", {-1, 0, 1, -1}},                   // lone lead byte
        {"", {-1, -1}},
    };
    for (const Case& c : kCases)
        for (size_t i = 0; i < c.vTypes.size(); ++i)
            EXPECT_EQ(nthctype(c.szStr, static_cast<int>(i) - 1), c.vTypes[i])
                << c.szStr << " n=" << static_cast<int>(i) - 1;
}

// Code points of a UTF-8 string of three-byte characters (the kana).
std::vector<unsigned> Utf8Kana(const char* s) {
    std::vector<unsigned> v;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; p += 3)
        v.push_back((p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu));
    return v;
}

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
        for (unsigned u : Utf8Kana(row[0]))
            vFull.push_back(u);
        for (unsigned u : Utf8Kana(row[1]))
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

// Against a walk of every character from the start, for every known start iFrom and every i.
TEST(JcType, IsCharStartAgreesWithAWalkOfEveryCharacter) {
    std::mt19937 rng(11);
    const unsigned char kBytes[] = {0x81, 0x82, 0x9F, 0xE0, 0xFC, 0x40, 0x7E,
                                    0x80, 0xA0, 0xDF, 'a',  '/',  '\n'};
    for (int iRun = 0; iRun < 2000; ++iRun) {
        std::string s(1 + rng() % 24, ' ');
        for (char& c : s)
            c = static_cast<char>(kBytes[rng() % sizeof kBytes]);
        const long n = static_cast<long>(s.size());
        std::vector<bool> vStart(s.size() + 1, false);
        for (long i = 0; i < n; i += JCharLen(s.c_str() + i))
            vStart[i] = true;
        vStart[n] = true; // no character takes the terminator
        for (long iFrom = 0; iFrom <= n; ++iFrom) {
            if (!vStart[iFrom]) continue;
            for (long i = iFrom; i <= n; ++i)
                ASSERT_EQ(IsCharStart(s.c_str(), iFrom, i), vStart[i])
                    << s << ' ' << iFrom << ' ' << i;
        }
    }
}

} // namespace
