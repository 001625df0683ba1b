/*
 * Checks that NAMES turns ASCII identifiers back into Japanese ones, and only where the way back
 * is certain.
 */
#include "lsp/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsptest.h"

namespace {

using lsptest::Names;

TEST(Names, RestoreWholeIdentifiers) {
    // An ASCII name shared by two Japanese ones, an empty Japanese name and one with a control
    // character get no way back. Rects and 0x1int stay, as only whole identifiers count.
    const lsp::NAMES n = Names({{"長方形", "Rect"},
                                {"整数", "int"},
                                {"乙", "dup"},
                                {"丙", "dup"},
                                {"", "empty"},
                                {"名\t", "tab"}});
    EXPECT_EQ(n.Restore("class Rect\nint Rect::area() const; Rects x1 dup 0x1int"),
              "class 長方形\n整数 長方形::area() const; Rects x1 dup 0x1int");
    EXPECT_EQ(*n.GetJapanese("Rect"), "長方形");
    EXPECT_EQ(n.GetJapanese("dup"), nullptr); // shared
    EXPECT_EQ(n.GetJapanese("empty"), nullptr);
    EXPECT_EQ(n.GetJapanese("tab"), nullptr);
    EXPECT_EQ(lsp::NAMES().Restore("Rect"), "Rect");
}

} // namespace
