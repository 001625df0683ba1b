#include "foundation/jctype.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

// With a length the end of the bytes is the bound, a zero byte among them being a byte.
TEST(JcType, CharLenWithALengthNeverPassesIt) {
    const char kBytes[] = {'\x83', '\0', '\x83', '\x41'};
    EXPECT_EQ(JCharLen(kBytes, 2), 2);
    EXPECT_EQ(JCharLen(kBytes, 1), 1) << "a lead byte that is the last stands alone";
    EXPECT_EQ(JCharLen(kBytes + 2, 2), 2);
    EXPECT_EQ(JCharLen(kBytes + 1, 3), 1);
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
