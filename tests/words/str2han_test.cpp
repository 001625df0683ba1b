#include "words/str2han.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/jctype.h"
#include "testutil.h"
#include "words/zentohan.h"

namespace {

// Str2Han into a buffer of exactly the source's size, so that a write past the result shows;
// in place, as the line translator calls it, it must give the same.
std::string Han(const std::string& sSrc) {
    std::vector<char> vDest(sSrc.size() + 1, 'X');
    EXPECT_EQ(Str2Han(vDest.data(), sSrc.c_str()), 0);
    std::vector<char> vInPlace(sSrc.c_str(), sSrc.c_str() + sSrc.size() + 1);
    Str2Han(vInPlace.data(), vInPlace.data());
    EXPECT_STREQ(vInPlace.data(), vDest.data()) << "in place: " << sSrc;
    return vDest.data();
}

TEST(Str2Han, Conversions) {
    struct Case {
        const char* szSrc;
        const char* szHan;
    };
    const Case kCases[] = {
        {"\x82\x93\x82\x94\x82\x92\x82\x95\x82\x83\x82\x94", "struct"}, // ｓｔｒｕｃｔ
        {"\x82\x4F\x82\x50\x82\x51", "012"},                            // ０１２
        {"\x81\x40", " "},                                              // 　
        {"\x81\x68", "\""},                                             // ”
        {"\x81\x8F", "\\"},                                             // ￥
        {"\x81\x60", "\x81\x60"},                                       // ～ stays
        {"\x83\x66\x81\x5B\x83\x5E", "\xC3\xDE\xB0\xC0"},               // データ: ﾃﾞｰﾀ
        {"\x82\xD0\x82\xE7\x82\xAA\x82\xC8", "\xCB\xD7\xB6\xDE\xC5"}, // ひらがな: ﾋﾗｶﾞﾅ
        {"\x83\x70\x83\x94\x82\xD2", "\xCA\xDF\xB3\xDE\xCB\xDF"}, // パヴぴ: ﾊﾟｳﾞﾋﾟ
        {"\x83\x4B\x83\x4B\x83\x4B",
         "\xB6\xDE\xB6\xDE\xB6\xDE"}, // ガガガ: the marks take the trail bytes' places
        {"\x93\xFA\x96\x7B", "\x93\xFA\x96\x7B"}, // 日本 stays
        {"\x95\x5C\x8E\xA6", "\x95\x5C\x8E\xA6"}, // 表示: trail byte 0x5C is no backslash
        {"\x83\x5C", "\xBF"},                     // ソ, trail byte 0x5C
        {"\x81\x41\x81\x42\x81\x75\x81\x76\x81\x45\x81\x5B\x81\x4A\x81\x4B",
         "\xA4\xA1\xA2\xA3\xA5\xB0\xDE\xDF"},         // 、。「」・ー゛゜
        {"a;\t\xB1\xDF\xA0\n", "a;\t\xB1\xDF\xA0\n"}, // single bytes, half-width kana included
        {"\x82\x93\x82\x94\x82\x92\x82\x95\x82\x83\x82\x94\x81\x40\x93\x5F",
         "struct \x93\x5F"}, // ｓｔｒｕｃｔ　点
        {"", ""},
        {"a\x82", "a\x82"},        // a lone lead byte before the terminator is copied
        {"\x82\x60\x82", "A\x82"}, // Ａ and a lone lead byte
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Han(c.szSrc), c.szHan) << c.szSrc;
}

// The half-width form of each full-width katakana, in Shift JIS order (0x8340-0x8396 without
// 0x837F), as text, the forms a blank apart: a voiced kana keeps its sound mark; the five kana
// without a half-width form take the nearest one.
const char* const kKataRows[][2] = {
    {"ァアィイゥウェエォオ", "ｧ ｱ ｨ ｲ ｩ ｳ ｪ ｴ ｫ ｵ"},
    {"カガキギクグケゲコゴ", "ｶ ｶﾞ ｷ ｷﾞ ｸ ｸﾞ ｹ ｹﾞ ｺ ｺﾞ"},
    {"サザシジスズセゼソゾ", "ｻ ｻﾞ ｼ ｼﾞ ｽ ｽﾞ ｾ ｾﾞ ｿ ｿﾞ"},
    {"タダチヂッツヅテデト", "ﾀ ﾀﾞ ﾁ ﾁﾞ ｯ ﾂ ﾂﾞ ﾃ ﾃﾞ ﾄ"},
    {"ドナニヌネノハバパヒ", "ﾄﾞ ﾅ ﾆ ﾇ ﾈ ﾉ ﾊ ﾊﾞ ﾊﾟ ﾋ"},
    {"ビピフブプヘベペホボ", "ﾋﾞ ﾋﾟ ﾌ ﾌﾞ ﾌﾟ ﾍ ﾍﾞ ﾍﾟ ﾎ ﾎﾞ"},
    {"ポマミムメモャヤュユ", "ﾎﾟ ﾏ ﾐ ﾑ ﾒ ﾓ ｬ ﾔ ｭ ﾕ"},
    {"ョヨラリルレロヮワヰ", "ｮ ﾖ ﾗ ﾘ ﾙ ﾚ ﾛ ﾜ ﾜ ｲ"},
    {"ヱヲンヴヵヶ", "ｴ ｦ ﾝ ｳﾞ ｶ ｹ"},
};

// The Shift JIS bytes of half-width kana written in UTF-8 (U+FF61 is 0xA1).
std::string HalfKana(const std::string& s) {
    std::string r;
    for (unsigned u : testutil::Utf8Kana(s))
        r += static_cast<char>(u - 0xFF61 + 0xA1);
    return r;
}

// The expected form of every full-width kana code: the katakana of the table, and the hiragana
// ぁ (0x829F) to ん (0x82F1), which follow the order of ァ to ン.
std::map<unsigned short, std::string> KanaTable() {
    std::vector<unsigned> vFull;
    std::vector<std::string> vHalf;
    for (const auto& row : kKataRows) {
        for (unsigned u : testutil::Utf8Kana(row[0]))
            vFull.push_back(u);
        std::istringstream forms(row[1]);
        for (std::string sForm; forms >> sForm;)
            vHalf.push_back(HalfKana(sForm));
    }
    // U+30A1 to U+30F6 in order, which is the Shift JIS order.
    EXPECT_EQ(vFull.size(), 86u);
    EXPECT_EQ(vHalf.size(), 86u);
    std::map<unsigned short, std::string> table;
    for (size_t k = 0; k < vFull.size(); ++k) {
        EXPECT_EQ(vFull[k], 0x30A1 + k);
        table[static_cast<unsigned short>(0x8340 + k + (k >= 63 ? 1 : 0))] = vHalf[k];
    }
    for (int k = 0; k <= 0x82F1 - 0x829F; ++k)
        table[static_cast<unsigned short>(0x829F + k)] = vHalf[static_cast<size_t>(k)];
    return table;
}

// What a double-byte character becomes: a kana as the table says; any other code that
// zentohan changes becomes its single byte; every other code stays.
std::string HalfOf(unsigned short wCode) {
    static const std::map<unsigned short, std::string> kKana = KanaTable();
    const auto it = kKana.find(wCode);
    if (it != kKana.end()) return it->second;
    const unsigned short wHan = zentohan(wCode);
    if (wHan != wCode) return std::string(1, static_cast<char>(wHan));
    return {static_cast<char>(wCode >> 8), static_cast<char>(wCode & 0xFF)};
}

TEST(Str2Han, EveryKanaKeepsItsSound) {
    const std::map<unsigned short, std::string> kKana = KanaTable();
    ASSERT_EQ(kKana.size(), 86u + 83u);
    int iMarked = 0;
    for (const auto& [wCode, sHan] : kKana) {
        const std::string sPair = {static_cast<char>(wCode >> 8), static_cast<char>(wCode & 0xFF)};
        EXPECT_EQ(Han("a" + sPair + "b"), "a" + sHan + "b") << std::hex << wCode;
        iMarked += sHan.size() == 2;
    }
    // ガ to ド, バ to ポ, ヴ and their 25 hiragana.
    EXPECT_EQ(iMarked, 26 + 25);
}

// Every character as it should come out, every single byte unchanged.
TEST(Str2Han, EveryCode) {
    for (int iLead = 1; iLead < 256; ++iLead) {
        if (!IsLead(static_cast<unsigned char>(iLead))) {
            const std::string s(1, static_cast<char>(iLead));
            ASSERT_EQ(Han(s + "a"), s + "a") << iLead;
            continue;
        }
        for (int iTrail = 1; iTrail < 256; ++iTrail) {
            const unsigned short wCode = static_cast<unsigned short>(iLead << 8 | iTrail);
            const std::string sPair = {static_cast<char>(iLead), static_cast<char>(iTrail)};
            ASSERT_EQ(Han("a" + sPair + "b"), "a" + HalfOf(wCode) + "b") << std::hex << wCode;
        }
    }
}

TEST(Str2Han, RandomBytesStayInBounds) {
    std::mt19937 rng(3);
    // 0x4B and 0x94 after 0x83 are ガ and ヴ: voiced kana come often.
    const unsigned char kBytes[] = {0x81, 0x82, 0x83, 0x88, 0xE0, 0xFC, 0x40,
                                    0x41, 0x4B, 0x5C, 0x60, 0x7F, 0x80, 0x94,
                                    0xA0, 0xB1, 0xDF, 0xFD, '/',  ' ',  '\n'};
    for (int iRun = 0; iRun < 3000; ++iRun) {
        std::string s(rng() % 64, ' ');
        for (char& c : s)
            c = static_cast<char>(rng() % 2 ? kBytes[rng() % sizeof kBytes] : 1 + rng() % 255);
        std::string sHan = Han(s);
        ASSERT_LE(sHan.size(), s.size()) << s;
        // Character by character: every pair becomes what it should.
        std::string sWalked;
        for (size_t i = 0; i < s.size(); i += JCharLen(s.c_str() + i)) {
            if (JCharLen(s.c_str() + i) == 1) {
                sWalked += s[i];
                continue;
            }
            sWalked += HalfOf(static_cast<unsigned short>(static_cast<unsigned char>(s[i]) << 8 |
                                                          static_cast<unsigned char>(s[i + 1])));
        }
        ASSERT_EQ(sHan, sWalked) << s;
    }
}

} // namespace
