/*
 * Checks that DelEndSpace strips trailing 0x20 bytes in place, in both its forms: one takes only
 * the string and returns 0, the other also takes the length and returns the new one. Both must
 * leave identical buffers.
 */
#include "words/dele_spc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DelEndSpace, RemovesOnlyTrailingBlanks) {
    struct Case {
        const char* szLine;
        const char* szResult;
    };
    const Case kCases[] = {
        {"abc  ", "abc"},   {"   ", ""},
        {"", ""},           {"abc\t", "abc\t"},
        {"ab \n", "ab \n"}, {" a b ", " a b"},
        {"a\t  ", "a\t"},   {"\x81\x40 ", "\x81\x40"}, // the full-width blank stays
    };
    for (const Case& c : kCases) {
        std::string s = c.szLine;
        EXPECT_EQ(DelEndSpace(s.data()), 0);
        EXPECT_STREQ(s.c_str(), c.szResult) << '"' << c.szLine << '"';
        // Given the length, the same, and the new length back.
        std::string t = c.szLine;
        EXPECT_EQ(DelEndSpace(t.data(), t.size()), std::strlen(c.szResult));
        // DelEndSpace cannot change size(), so this compares the bytes behind the new end too: for
        // "abc  " both copies must hold the same five bytes.
        EXPECT_EQ(t, s) << '"' << c.szLine << '"';
    }
    // At any length.
    std::string s = std::string(300, 'a') + std::string(300, ' ');
    DelEndSpace(s.data());
    EXPECT_STREQ(s.c_str(), std::string(300, 'a').c_str());
}

TEST(DelEndSpace, ZeroesTheBlanks) {
    char szLine[] = "ab  ";
    DelEndSpace(szLine);
    // sizeof counts the terminator, so all five bytes are compared and each removed blank must be
    // zero, not just the first.
    EXPECT_EQ(std::string(szLine, sizeof szLine), std::string("ab\0\0\0", 5));
}

} // namespace
