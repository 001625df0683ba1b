#include "foundation/str00.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "foundation/dosfile.h"
#include "testutil.h"

namespace {

using testutil::TempDir;
using testutil::WriteFile;

// True when every byte of buf from iFrom up to iSize is zero.
bool ZeroFrom(const char* buf, int iFrom, int iSize) {
    for (int i = iFrom; i < iSize; ++i)
        if (buf[i]) return false;
    return true;
}

TEST(Str, WrappingClearsTheWholeArray) {
    char sz[81];
    std::memset(sz, 'x', sizeof sz);
    std::strcpy(sz, "abc");
    STR str(sizeof sz, sz);
    EXPECT_TRUE(ZeroFrom(sz, 0, sizeof sz));
    EXPECT_EQ(str.GetSize(), 81);
    EXPECT_EQ(str.GetAdd(), sz);
}

// The one cutting rule: the text keeps its first capacity - 1 bytes, and the rest is zero.
TEST(Str, CuttingRule) {
    struct Case {
        const char* szFirst; // assigned first
        const char* szMore;  // then appended (null: no append)
        const char* szText;
    } cases[] = {
        {"12345678901", nullptr, "123456789"}, // 11 bytes into capacity 10
        {"123456789", nullptr, "123456789"},   // 9 bytes fit whole
        {"1234567890", nullptr, "123456789"},  //
        {"", nullptr, ""},
        {"12345", "6789", "123456789"},  // 5 + 4 is below 10: whole
        {"12345", "67890", "123456789"}, // 5 + 5 is not: the first 9 of the 10
        {"12345", "", "12345"},
        {"123456789", "x", "123456789"},
        {"abcdefgh\x95", nullptr, "abcdefgh\x95"}, // a cut can leave a lead byte last
        {"abcdefgh", "\x95\x5c", "abcdefgh\x95"},
    };
    for (const Case& c : cases) {
        char sz[10];
        STR str(sizeof sz, sz);
        std::memset(sz, 'x', sizeof sz); // assignment clears what is behind the text
        EXPECT_EQ(str << c.szFirst, sz);
        if (c.szMore) {
            EXPECT_EQ(str + c.szMore, sz);
        }
        EXPECT_STREQ(sz, c.szText) << c.szFirst << " + " << (c.szMore ? c.szMore : "");
        EXPECT_TRUE(ZeroFrom(sz, static_cast<int>(std::strlen(sz)), sizeof sz));
    }
}

TEST(Str, OperatorsWithStrOperands) {
    char szA[10], szB[20];
    STR strA(sizeof szA, szA), strB(sizeof szB, szB);
    strB << "0123456789abc";
    strA << strB;
    EXPECT_STREQ(szA, "012345678");
    strA << "012";
    strA + strB;
    EXPECT_STREQ(szA, "012012345");
    strA << "ab";
    strA + strA; // its own text, appended behind itself
    EXPECT_STREQ(szA, "abab");
    strA << szA + 1; // its own tail
    EXPECT_STREQ(szA, "bab");
    EXPECT_TRUE(ZeroFrom(szA, 3, sizeof szA));
}

TEST(Str, MoveFromToAndMovoTo) {
    char sz[10], szSmall[4], szOut[10];
    STR str(sizeof sz, sz), strSmall(sizeof szSmall, szSmall), strNone(0, sz);
    EXPECT_EQ(str.MoveFrom("0123456789"), 9);
    EXPECT_STREQ(sz, "012345678");
    EXPECT_EQ(str.MoveFrom("abc"), 3);
    EXPECT_TRUE(ZeroFrom(sz, 3, sizeof sz));
    EXPECT_EQ(str.MoveTo(szOut), 0);
    EXPECT_STREQ(szOut, "abc");
    str << "abcdef";
    EXPECT_EQ(str.MovoTo(strSmall), 3);
    EXPECT_STREQ(szSmall, "abc");
    EXPECT_EQ(strNone.MoveFrom("abc"), -1);
    EXPECT_EQ(strNone.MoveTo(szOut), -1);
    EXPECT_EQ(strNone.MovoTo(strSmall), -1);
    EXPECT_EQ(str.MovoTo(strNone), -1);
}

TEST(Str, CompareSearchAndContain) {
    char sz[20], szKey[20];
    STR str(sizeof sz, sz), strKey(sizeof szKey, szKey);
    str << "ABC";
    EXPECT_EQ(str == "ABC", 1);
    EXPECT_EQ(str == "abc", 0);
    EXPECT_EQ(str != "abc", 1);
    EXPECT_EQ(str != "ABC", 0);
    EXPECT_EQ(str.Comp("ABC"), 0);
    EXPECT_EQ(str.Comp("ABD"), 'C' - 'D');
    EXPECT_EQ(str.Comp("AB"), 'C'); // the terminator takes part
    EXPECT_EQ(str.Comp("ABCD"), -'D');
    EXPECT_EQ(str.Comp("AB\x95"), 'C' - 0x95); // bytes are unsigned
    strKey << "ABC";
    EXPECT_EQ(str == strKey, 1);
    EXPECT_EQ(str.Comp(strKey), 0);

    str << "abcabc";
    EXPECT_EQ(str.Search("ca"), 2);
    EXPECT_EQ(str.Search(""), 0);
    EXPECT_EQ(str.Search("x"), -1);
    strKey << "bc";
    EXPECT_EQ(str.Seach(strKey), 1);
    EXPECT_EQ(str | "cab", 1);
    EXPECT_EQ(str | "", 1);
    EXPECT_EQ(str | "abd", 0);
    EXPECT_EQ(str | strKey, 1);
    EXPECT_EQ(str.GetCharEntry('c'), 2);
    EXPECT_EQ(str.GetCharEntry('\0'), 6);
    EXPECT_EQ(str.GetCharEntry('z'), -1);

    // 表 is 0x95 0x5C: the second byte alone is found as well.
    str << "a\x95\x5c";
    EXPECT_EQ(str.GetCharEntry('\\'), 2);
    EXPECT_EQ(str.Search("\\"), 2);
    EXPECT_EQ(str | "\\", 1);
}

TEST(Str, CapacityZeroHoldsNothing) {
    char sz[4] = "abc";
    STR str(0, sz);
    EXPECT_STREQ(sz, "abc"); // nothing is cleared, nothing changes
    str << "x";
    str + "y";
    EXPECT_STREQ(sz, "abc");
    EXPECT_EQ(str.Comp("abc"), -1);
    EXPECT_EQ(str.Search(""), -1);
    EXPECT_EQ(str.GetCharEntry('a'), -1);
    EXPECT_EQ(str == "", 1);
    EXPECT_EQ(str != "abc", 1);
    EXPECT_EQ(str | "", 1);
    EXPECT_EQ(str | "a", 0);
    EXPECT_EQ(Write(str, stdout), 0);

    char szOther[8];
    STR strOther(sizeof szOther, szOther);
    strOther << "kept";
    strOther << str; // an empty text is assigned
    EXPECT_STREQ(szOther, "");
}

TEST(Str, OwningStringAndItsCopies) {
    STR str(16);
    ASSERT_EQ(str.GetSize(), 16);
    EXPECT_TRUE(ZeroFrom(str.GetAdd(), 0, 16));
    str << "owned";
    {
        STR copy(str);
        EXPECT_EQ(copy.GetAdd(), str.GetAdd());
    }
    EXPECT_EQ(str == str, 1); // a by-value copy is destroyed after the call
    EXPECT_STREQ(str.GetAdd(), "owned");
    STR none(0);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(Str, ReadDeliversLongLinesInPieces) {
    TempDir tmp;
    WriteFile("in.txt", "abcdefg\r\nxy\r\nlast");
    FILE* fp = dos::fopen("in.txt", "rt");
    char sz[5];
    STR str(sizeof sz, sz);
    const char* pieces[] = {"abcd", "efg\n", "xy\n", "last"};
    for (const char* szPiece : pieces) {
        ASSERT_EQ(Read(str, fp), 0);
        EXPECT_STREQ(sz, szPiece);
        EXPECT_TRUE(ZeroFrom(sz, static_cast<int>(std::strlen(sz)), sizeof sz));
    }
    std::memset(sz, 'x', sizeof sz);
    EXPECT_EQ(Read(str, fp), -1);
    EXPECT_TRUE(ZeroFrom(sz, 0, sizeof sz));
    dos::fclose(fp);
}

// After a longer line, in both modes (text streams have a line reader of their own).
TEST(Str, ReadClearsBehindAZeroByte) {
    TempDir tmp;
    const char kText[] = "abcdefghij\nab\0cd\nz";
    WriteFile("in.bin", std::string(kText, sizeof kText - 1));
    for (const char* szMode : {"rb", "rt"}) {
        FILE* fp = dos::fopen("in.bin", szMode);
        char sz[16];
        STR str(sizeof sz, sz);
        ASSERT_EQ(Read(str, fp), 0);
        EXPECT_STREQ(sz, "abcdefghij\n");
        ASSERT_EQ(Read(str, fp), 0);
        EXPECT_STREQ(sz, "ab") << szMode;
        EXPECT_TRUE(ZeroFrom(sz, 2, sizeof sz)) << szMode;
        ASSERT_EQ(Read(str, fp), 0);
        EXPECT_STREQ(sz, "z");
        EXPECT_TRUE(ZeroFrom(sz, 1, sizeof sz)) << szMode;
        dos::fclose(fp);
    }
}

// A text file far longer than one read of the stream, with zero bytes, CR LF and long lines:
// every line is what fgets gives from the text with its CR LF brought to LF, up to its first
// zero byte.
TEST(Str, ReadOfALongFileWithZeroBytes) {
    TempDir tmp;
    std::mt19937 rng(17);
    std::string sFile, sText;
    while (sFile.size() < 300000) {
        std::string sLine(rng() % 300, 'a');
        for (char& c : sLine)
            c = "ab \0\r\x81"[rng() % 6];
        sFile += sLine + (rng() % 2 ? "\r\n" : "\n");
    }
    WriteFile("in.txt", sFile);
    for (size_t i = 0; i < sFile.size(); ++i)
        if (!(sFile[i] == '\r' && i + 1 < sFile.size() && sFile[i + 1] == '\n')) sText += sFile[i];
    FILE* fp = dos::fopen("in.txt", "rt");
    char sz[256];
    STR str(sizeof sz, sz);
    for (size_t iAt = 0; iAt < sText.size();) {
        size_t n = std::min(sText.find('\n', iAt) + 1 - iAt, sizeof sz - 1);
        const std::string sPiece = sText.substr(iAt, n);
        iAt += n;
        ASSERT_EQ(Read(str, fp), 0);
        ASSERT_EQ(std::string(sz), sPiece.substr(0, sPiece.find('\0'))) << iAt;
        ASSERT_TRUE(ZeroFrom(sz, static_cast<int>(std::strlen(sz)), sizeof sz)) << iAt;
    }
    EXPECT_EQ(Read(str, fp), -1);
    dos::fclose(fp);
}

TEST(Str, ReadAndWriteFailures) {
    TempDir tmp;
    char sz[16], szOne[1];
    STR str(sizeof sz, sz), strOne(sizeof szOne, szOne);
    WriteFile("in.txt", "line\n");
    FILE* fp = dos::fopen("in.txt", "rt");
    EXPECT_EQ(Read(strOne, fp), -1); // no room for a byte
    EXPECT_EQ(Read(str, fp), 0);
    EXPECT_STREQ(sz, "line\n");
    dos::fclose(fp);

    fp = dos::fopen("out.txt", "wb");
    EXPECT_EQ(Read(str, fp), -1); // a stream error
    dos::fclose(fp);

    fp = dos::fopen("/dev/full", "wb");
    ASSERT_NE(fp, nullptr);
    setvbuf(fp, nullptr, _IONBF, 0);
    str << "text";
    EXPECT_EQ(Write(str, fp), -1);
    dos::fclose(fp);
}

TEST(Str, WriteIsUnchanged) {
    TempDir tmp;
    char sz[16];
    STR str(sizeof sz, sz);
    FILE* fp = dos::fopen("out.txt", "wt");
    str << "a\x95\x5c\n";
    EXPECT_EQ(Write(str, fp), 0);
    str << "b";
    EXPECT_EQ(Write(str, fp), 0);
    dos::fclose(fp);
    EXPECT_EQ(testutil::ReadFile("out.txt"), "a\x95\x5c\r\nb");
}

} // namespace
