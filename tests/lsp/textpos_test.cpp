#include "lsp/textpos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lsp::ENCODING;

// "a点😀b": a (1 byte), 点 (3 bytes, 1 UTF-16 unit), 😀 (4 bytes, 2 units), b.
const std::string kLine = "a\xE7\x82\xB9\xF0\x9F\x98\x80"
                          "b";

TEST(Columns, BytesAndUnitsOfEachEncoding) {
    struct CASE {
        ENCODING eEnc;
        std::vector<long> Columns; // of each byte offset that begins a character, and the end
    };
    const std::vector<size_t> Bytes = {0, 1, 4, 8, 9};
    const std::vector<CASE> Cases = {{ENCODING::utf8, {0, 1, 4, 8, 9}},
                                     {ENCODING::utf16, {0, 1, 2, 4, 5}},
                                     {ENCODING::utf32, {0, 1, 2, 3, 4}}};
    for (const CASE& c : Cases)
        for (size_t i = 0; i < Bytes.size(); ++i) {
            EXPECT_EQ(lsp::ColumnOfByte(kLine, Bytes[i], c.eEnc), c.Columns[i]);
            EXPECT_EQ(lsp::ByteOfColumn(kLine, c.Columns[i], c.eEnc), Bytes[i]);
        }
}

TEST(Columns, InsideACharacterOrPastTheEnd) {
    // The second unit of the surrogate pair, and bytes inside 点: the character's start.
    EXPECT_EQ(lsp::ByteOfColumn(kLine, 3, ENCODING::utf16), 4u);
    EXPECT_EQ(lsp::ByteOfColumn(kLine, 2, ENCODING::utf8), 1u);
    EXPECT_EQ(lsp::ByteOfColumn(kLine, 99, ENCODING::utf16), kLine.size());
    EXPECT_EQ(lsp::ColumnOfByte(kLine, 99, ENCODING::utf16), 5);
    // A byte that is no UTF-8 counts as one unit.
    EXPECT_EQ(lsp::ColumnOfByte("\x83z", 2, ENCODING::utf16), 2);
}

TEST(Encodings, Names) {
    ENCODING e = ENCODING::utf8;
    EXPECT_TRUE(lsp::EncodingOf("utf-16", e));
    EXPECT_EQ(e, ENCODING::utf16);
    EXPECT_TRUE(lsp::EncodingOf("utf-32", e));
    EXPECT_EQ(e, ENCODING::utf32);
    EXPECT_FALSE(lsp::EncodingOf("UTF16", e));
    EXPECT_STREQ(lsp::EncodingName(ENCODING::utf8), "utf-8");
}

TEST(Lines, EveryLineEnd) {
    const lsp::LINES Lines("a\r\nbb\rc\n\nd");
    ASSERT_EQ(Lines.Count(), 5u);
    const std::vector<std::string> Expected = {"a", "bb", "c", "", "d"};
    for (size_t i = 0; i < Expected.size(); ++i)
        EXPECT_EQ(Lines.Line(i), Expected[i]);
    EXPECT_EQ(Lines.Line(5), "");
    EXPECT_EQ(Lines.Offset(1, 1), 4u);
    EXPECT_EQ(Lines.Offset(1, 9), 5u);
    EXPECT_EQ(lsp::LINES("x\n").Count(), 2u);
}

} // namespace
