#include "words/getcmt.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/jctype.h"
#include "words/getactbl.h"

namespace {

TEST(GetComment, FromTheMarkerToTheLineEnd) {
    struct Case {
        const char* szLine;
        const char* szComment;
    };
    const Case kCases[] = {
        {"a = b / c; // x\n", "// x"},
        {"x = 1; /* y */ z = 2;\n", "/* y */ z = 2;"},
        {"// only a comment\n", "// only a comment"},
        {"a / b; // c // d\n", "// c // d"},
        {"s = \"//\"; x\n", "//\"; x"},
        {"a //", "//"},
        {"\x88\x2F/x // y\n", "// y"},                       // trail byte 0x2F is no slash
        {"\x83\x5C//c\n", "//c"},                            // ソ: trail byte 0x5C
        {"x; // \x92\x8D\x8E\xDF\n", "// \x92\x8D\x8E\xDF"}, // 注釈
        {"// \x82\n\n", "// \x82\n"},                        // a trail byte is never the line end
        {"// a\x82", "// a\x82"}, // a lone lead byte before the terminator
    };
    for (const Case& c : kCases) {
        std::string sLine = c.szLine;
        std::vector<char> vComment(sLine.size() + 1, '\0');
        EXPECT_EQ(GetComment(vComment.data(), sLine.c_str()), 0);
        EXPECT_STREQ(vComment.data(), c.szComment) << c.szLine;
    }
}

TEST(GetComment, LineWithoutMarkerLeavesTheBufferAlone) {
    for (const char* szLine : {"int a;\n", "a / b;\n", "a /\n", "\x88\x2F/x\n", "", "ab\x82"}) {
        char szComment[8] = "keep";
        EXPECT_EQ(GetComment(szComment, szLine), 0);
        EXPECT_STREQ(szComment, "keep") << szLine;
    }
}

// Random lines, a few of them far longer than a record: the active block and the comment never
// leave their buffers, and together they are the line up to its end (a newline outside a
// character, or the terminator).
TEST(GetComment, RandomLinesSplitIntoBlockAndComment) {
    std::mt19937 rng(5);
    const unsigned char kBytes[] = {'/',  '/',  '*',  '\n', ' ',  '"',  0x81, 0x82,
                                    0x88, 0xFC, 0x2F, 0x5C, 0x40, 0xA0, 0xB1, 0x7F};
    for (int iRun = 0; iRun < 3000; ++iRun) {
        std::string s(rng() % (iRun % 10 ? 64 : 3000), ' ');
        for (char& c : s)
            c = static_cast<char>(rng() % 3 ? kBytes[rng() % sizeof kBytes] : 1 + rng() % 255);
        std::vector<char> vBlock(s.size() + 1, 'X'), vComment(s.size() + 1, '\0');
        int iLen = GetActiveBlock(vBlock.data(), s.c_str());
        GetComment(vComment.data(), s.c_str());
        std::string sJoined = std::string(vBlock.data()) + vComment.data();
        ASSERT_EQ(iLen, static_cast<int>(std::string(vBlock.data()).size())) << s;
        ASSERT_EQ(s.compare(0, sJoined.size(), sJoined), 0) << s;
        ASSERT_TRUE(sJoined.size() == s.size() || s[sJoined.size()] == '\n') << s;
        // The comment ends at the first line feed a walk of its characters meets.
        size_t iEnd = static_cast<size_t>(iLen);
        if (vComment[0])
            while (iEnd < s.size() && s[iEnd] != '\n')
                iEnd += JCharLen(s.c_str() + iEnd);
        ASSERT_EQ(sJoined.size(), iEnd) << s;
    }
}

} // namespace
