/*
 * Checks the conversion between a charset and UTF-8 both ways, with the line number a failed
 * conversion hands back.
 */
#include "lsp/textcode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextCode, ShiftJisBothWays) {
    const lsp::TEXTCODE Code("");
    std::string s;
    // Starts at a value that the check for 0 below would catch if a successful conversion left it
    // untouched.
    int iBad = -1;
    EXPECT_TRUE(Code.ToUtf8("\x93\x5F\xB1\r\n", s, iBad));
    EXPECT_EQ(s, "点ｱ\r\n");
    EXPECT_TRUE(Code.FromUtf8("点ｱ～\r\n", s, iBad));
    EXPECT_EQ(s, "\x93\x5F\xB1\x81\x60\r\n");
    EXPECT_EQ(iBad, 0);
    // A character Shift JIS lacks, and bytes that are no Shift JIS: the line of the first.
    EXPECT_FALSE(Code.FromUtf8("a\nb\n😀", s, iBad));
    EXPECT_EQ(iBad, 3);
    EXPECT_FALSE(Code.ToUtf8("a\n\x85", s, iBad));
    EXPECT_EQ(iBad, 2);
    EXPECT_EQ(Code.GetName(), "CP932");
}

TEST(TextCode, OtherCharsets) {
    std::string s;
    int iBad = 0;
    EXPECT_EQ(lsp::TEXTCODE("cp932").GetName(), "CP932");
    const lsp::TEXTCODE Utf8("utf-8");
    EXPECT_TRUE(Utf8.ToUtf8("点😀", s, iBad));
    EXPECT_EQ(s, "点😀");
    EXPECT_FALSE(Utf8.ToUtf8("\n\xFF", s, iBad));
    EXPECT_EQ(iBad, 2);
    const lsp::TEXTCODE Euc("euc-jp");
    EXPECT_TRUE(Euc.FromUtf8("点", s, iBad));
    EXPECT_EQ(s, "\xC5\xC0");
}

} // namespace
