/*
 * Checks how LINEMAP carries byte positions between a source and its output, line by line.
 */
#include "lsp/posmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsptest.h"

namespace {

lsp::NAMES Names() {
    return lsptest::Names({{"整数", "int"},
                           {"長方形", "Rect"},
                           {"箱", "box"},
                           {"左上", "topLeft"},
                           {"横", "x"},
                           {"長", "L"},
                           {"定数", "const"}});
}

TEST(LineMap, LineForLine) {
    const lsp::NAMES n = Names();
    // The output has one line more than the source. On the first line 整数 and a blank take 7 bytes
    // against 4 for int, so output byte 4 is source byte 7.
    const lsp::LINEMAP Map("整数 箱;\r\n\r\n  箱 = 1;", "int box;\n\n  box = 1;\nextra", n);
    EXPECT_EQ(Map.Lines(), 4u);
    EXPECT_EQ(Map.ToOutput({2, 2}).iByte, 2u);
    EXPECT_EQ(Map.ToOutput({2, 5}).iByte, 5u);
    EXPECT_EQ(Map.ToSource({0, 4}).iByte, 7u);
    EXPECT_EQ(Map.ToSource({0, 4}).iLine, 0u);
    // The source has no such line, so the column falls to 0.
    EXPECT_EQ(Map.ToSource({3, 2}).iByte, 0u);
    EXPECT_EQ(Map.ToOutput({9, 3}).iByte, 3u); // past the last line: unchanged
}

} // namespace
