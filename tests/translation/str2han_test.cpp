#include "translation/str2han.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/jctype.h"
#include "translation/zentohan.h"

namespace {

// Str2Han into a buffer of exactly the source's size, so that a write past the result shows.
std::string Han(const std::string& sSrc) {
    std::vector<char> vDest(sSrc.size() + 1, 'X');
    EXPECT_EQ(Str2Han(vDest.data(), sSrc.c_str()), 0);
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
        {"\x83\x66\x81\x5B\x83\x5E", "\xC3\xB0\xC0"},                   // データ: ﾃｰﾀ
        {"\x82\xD0\x82\xE7\x82\xAA\x82\xC8", "\xCB\xD7\xB6\xC5"}, // ひらがな: ﾋﾗｶﾅ
        {"\x93\xFA\x96\x7B", "\x93\xFA\x96\x7B"},                 // 日本 stays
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

// Every character as zentohan makes it half width: a code it changes becomes its single byte,
// every other pair and every single byte stays (the conversion keeps a table of zentohan).
TEST(Str2Han, EveryCodeAsZentohanGivesIt) {
    for (int iLead = 1; iLead < 256; ++iLead) {
        if (!IsLead(static_cast<unsigned char>(iLead))) {
            const std::string s(1, static_cast<char>(iLead));
            ASSERT_EQ(Han(s + "a"), s + "a") << iLead;
            continue;
        }
        for (int iTrail = 1; iTrail < 256; ++iTrail) {
            const unsigned short wCode = static_cast<unsigned short>(iLead << 8 | iTrail);
            const unsigned short wHan = zentohan(wCode);
            const std::string sPair = {static_cast<char>(iLead), static_cast<char>(iTrail)};
            const std::string sHan =
                wHan == wCode ? sPair : std::string(1, static_cast<char>(wHan & 0xFF));
            ASSERT_EQ(Han("a" + sPair + "b"), "a" + sHan + "b") << std::hex << wCode;
        }
    }
}

TEST(Str2Han, RandomBytesStayInBounds) {
    std::mt19937 rng(3);
    const unsigned char kBytes[] = {0x81, 0x82, 0x83, 0x88, 0xE0, 0xFC, 0x40, 0x41, 0x5C, 0x60,
                                    0x7F, 0x80, 0xA0, 0xB1, 0xDF, 0xFD, '/',  ' ',  '\n'};
    for (int iRun = 0; iRun < 3000; ++iRun) {
        std::string s(rng() % 64, ' ');
        for (char& c : s)
            c = static_cast<char>(rng() % 2 ? kBytes[rng() % sizeof kBytes] : 1 + rng() % 255);
        std::string sHan = Han(s);
        ASSERT_LE(sHan.size(), s.size()) << s;
        // Character by character: every pair becomes what zentohan makes of it.
        std::string sWalked;
        for (size_t i = 0; i < s.size(); i += JCharLen(s.c_str() + i)) {
            if (JCharLen(s.c_str() + i) == 1) {
                sWalked += s[i];
                continue;
            }
            const unsigned short wCode = static_cast<unsigned short>(
                static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]));
            const unsigned short wHan = zentohan(wCode);
            sWalked += wHan == wCode ? s.substr(i, 2) : std::string(1, static_cast<char>(wHan));
        }
        ASSERT_EQ(sHan, sWalked) << s;
        std::vector<char> vInPlace(s.begin(), s.end());
        vInPlace.push_back('\0');
        Str2Han(vInPlace.data(), vInPlace.data());
        ASSERT_EQ(std::string(vInPlace.data()), sHan) << "in place: " << s;
    }
}

} // namespace
