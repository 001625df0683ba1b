#include "words/literal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "words/getactbl.h"

namespace {

struct Case {
    std::string sLine;
    std::vector<std::string> Literals; // in order, each as it stands in the line
    std::string sRest;                 // the line from the end of its program text on
};

// The literals LITSCAN finds, and the line from where it says the program text ends.
void ExpectScan(const Case& c) {
    SCOPED_TRACE(c.sLine);
    std::vector<std::string> Found;
    LITSCAN Scan(c.sLine.c_str());
    int iLast = 0;
    while (Scan.Next()) {
        ASSERT_LE(iLast, Scan.GetBegin());
        ASSERT_LT(Scan.GetBegin(), Scan.GetEnd());
        Found.push_back(c.sLine.substr(Scan.GetBegin(), Scan.GetEnd() - Scan.GetBegin()));
        iLast = Scan.GetEnd();
    }
    EXPECT_EQ(Found, c.Literals);
    EXPECT_EQ(Scan.GetBegin(), Scan.GetEnd());
    EXPECT_EQ(c.sLine.substr(Scan.GetEnd()), c.sRest);
    EXPECT_FALSE(Scan.Next()) << "the end stays the end";
}

TEST(LITSCAN, QuotedLiterals) {
    const Case kCases[] = {
        {"x = \"abc\"; // c\n", {"\"abc\""}, "// c\n"},
        {"a = b / c; // x's\n", {}, "// x's\n"},
        {"s = \"a\\\"b\"; // c", {"\"a\\\"b\""}, "// c"},             // escaped quote
        {"s = \"a\\\\\"; // c", {"\"a\\\\\""}, "// c"},               // escaped backslash
        {"s = \"a//b/*c\"; /* d */", {"\"a//b/*c\""}, "/* d */"},     // markers inside
        {"c = 'a'; d = '\\''; // x", {"'a'", "'\\''"}, "// x"},       // character literals
        {"c = '\"'; s = \"'\"; // y", {"'\"'", "\"'\""}, "// y"},     // the other quote
        {"f(\"a\", 'b', \"\")\n", {"\"a\"", "'b'", "\"\""}, "\n"},    // several, an empty one
        {"s = \"\x95\x5C\"; // c", {"\"\x95\x5C\""}, "// c"},         // 表: trail byte 0x5C
        {"s = \"\x83\x5C\\\"\"; // c", {"\"\x83\x5C\\\"\""}, "// c"}, // ソ, then an escape
        {"s = \"a\x81\"; // c\n", {"\"a\x81\"; // c"}, "\n"},         // a lead byte takes '"'
        {"s = \"\x82\n\";", {"\"\x82\n\""}, ""},                      // and takes the newline
        {"s = \"abc // c\n", {"\"abc // c"}, "\n"},                   // unterminated
        {"s = \"abc\\\nx\";\n", {"\"abc\\"}, "\nx\";\n"},             // the line ends it
        {"c = 'a", {"'a"}, ""},                                       // at the terminator
        {"s = \"a\\", {"\"a\\"}, ""},                                 // a backslash last
        {"s = \"\x82", {"\"\x82"}, ""},                               // a lone lead byte last
        {"x; \x93\x5F'\x8E\x9A' // c", {"'\x8E\x9A'"}, "// c"},       // 点'字'
    };
    for (const Case& c : kCases)
        ExpectScan(c);
}

TEST(LITSCAN, RawStrings) {
    const Case kCases[] = {
        {"R\"x( )\" )x\" // c", {"R\"x( )\" )x\""}, "// c"}, // )" inside its delimiter
        {"R\"(a\"b\\)\" + 1", {"R\"(a\"b\\)\""}, ""},        // no escapes, quotes inside
        {"R\"ab(x)a\" )ab\"", {"R\"ab(x)a\" )ab\""}, ""},    // a delimiter that begins to match
        {"R\"(// x)\"; // y", {"R\"(// x)\""}, "// y"},
        {"R\"(\x95\x5C)\"; // y", {"R\"(\x95\x5C)\""}, "// y"},
        {"R\"--(a)-- // b\n", {"R\"--(a)-- // b"}, "\n"},         // unterminated
        {"R\"a b(x)a b\" // c\n", {"R\"a b(x)a b\" // c"}, "\n"}, // a blank in the delimiter
        {"R\"0123456789abcdefg(x)0123456789abcdefg\"",
         {"R\"0123456789abcdefg(x)0123456789abcdefg\""},
         ""}, // a delimiter of 17 characters
        {"R\"0123456789abcdef(x)0123456789abcdef\" // c",
         {"R\"0123456789abcdef(x)0123456789abcdef\""},
         "// c"}, // and of 16
    };
    for (const Case& c : kCases)
        ExpectScan(c);
}

TEST(LITSCAN, PrefixesSuffixesAndDigitSeparators) {
    const Case kCases[] = {
        {"u8\"a\" u\"b\" U\"c\" L\"d\"", {"u8\"a\"", "u\"b\"", "U\"c\"", "L\"d\""}, ""},
        {"u8'e' u'f' U'g' L'h'", {"u8'e'", "u'f'", "U'g'", "L'h'"}, ""},
        {"uR\"(a)\" UR\"(b)\" LR\"(c)\" u8R\"d()\")d\"",
         {"uR\"(a)\"", "UR\"(b)\"", "LR\"(c)\"", "u8R\"d()\")d\""},
         ""},
        {"f(L\"x\")", {"L\"x\""}, ""},
        // A word that is no prefix stays program text, and so does a literal's suffix.
        {"FOOR\"(a)\" x\"b\" u8R'c'", {"\"(a)\"", "\"b\"", "'c'"}, ""},
        {"\"a\"_s + \"b\"sv", {"\"a\"", "\"b\""}, ""},
        {"\"a\"u8\"b\"", {"\"a\"", "\"b\""}, ""},
        {"\"a\"R\"(b)\" )\"", {"\"a\"", "\"(b)\"", "\""}, ""}, // R behind a literal: no raw string
        {"\x92\x6CR\"(a)\" )\"", {"\"(a)\"", "\""}, ""},       // 値R: a word of its own
        // A ' inside a number separates digits.
        {"x = 1'000'000; c = 'a'; // n", {"'a'"}, "// n"},
        {"x = 0x1'F + 0b1'0'1 + 1.5'0f + .5'0 + 1e+5'0;", {}, ""},
        {"x1'a' + 1'a + 2", {"'a'"}, ""},
        {"u8R\"(a)\"R", {"u8R\"(a)\""}, ""},
    };
    for (const Case& c : kCases)
        ExpectScan(c);
}

TEST(BlankLiterals, WordsAndCommentOutsideLiteralsOnly) {
    const std::string sLine = "char v[] = \"a//b\" L'\x95\x5C'; // name\n";
    std::string sCopy;
    const char* szBlank = BlankLiterals(sLine.c_str(), sCopy);
    EXPECT_EQ(std::string(szBlank),
              "char v[] = " + std::string(6, '\t') + " " + std::string(5, '\t') + "; // name\n");
    EXPECT_EQ(GetActiveBlockLen(szBlank), static_cast<int>(sLine.find("// name")));
    const std::string sPlain = "int v; // name\n";
    EXPECT_EQ(BlankLiterals(sPlain.c_str(), sCopy), sPlain.c_str())
        << "a line without quotes as it is";
    const std::string sQuotedComment = "int v; // \"name\"\n";
    EXPECT_STREQ(BlankLiterals(sQuotedComment.c_str(), sCopy), sQuotedComment.c_str());
}

// Random lines: literals lie in order within the program text, each from a character start,
// and the program text ends at a comment marker, a line end or the terminator.
TEST(LITSCAN, RandomLinesKeepTheirBounds) {
    std::mt19937 rng(17);
    const char kBytes[] = "\"\"''\\/*\n R(u8)x1e+.\x81\x82\x95\x5C\xA0\xE0";
    for (int iRun = 0; iRun < 20000; ++iRun) {
        std::string s(rng() % 40, ' ');
        for (char& c : s)
            c = kBytes[rng() % (sizeof kBytes - 1)];
        LITSCAN Scan(s.c_str());
        int iLast = 0;
        while (Scan.Next()) {
            ASSERT_LE(iLast, Scan.GetBegin()) << s;
            ASSERT_LT(Scan.GetBegin(), Scan.GetEnd()) << s;
            ASSERT_LE(Scan.GetEnd(), static_cast<int>(s.size())) << s;
            iLast = Scan.GetEnd();
        }
        const int iEnd = Scan.GetEnd();
        ASSERT_LE(iLast, iEnd) << s;
        ASSERT_TRUE(s[iEnd] == '\0' || s[iEnd] == '\n' ||
                    (s[iEnd] == '/' && (s[iEnd + 1] == '/' || s[iEnd + 1] == '*')))
            << s;
        std::string sCopy;
        const std::string sBlank = BlankLiterals(s.c_str(), sCopy);
        ASSERT_EQ(sBlank.size(), s.size());
        ASSERT_EQ(GetActiveBlockLen(sBlank.c_str()), iEnd) << s;
    }
}

} // namespace
