/*
 * Checks SNAPSHOT, which pairs a source with its output and converts protocol positions between
 * them in the agreed encoding, and VIEWS, which finds snapshots by the output's URI.
 */
#include "lsp/snapshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lsptest.h"

namespace {

using lsp::json;

json Pos(long l, long c) {
    return {{"line", l}, {"character", c}};
}

TEST(Snapshot, PositionsBothWaysInEachEncoding) {
    const auto n = std::make_shared<const lsp::NAMES>(lsptest::Names({{"箱", "box"}}));
    // 😀 is two UTF-16 units and four bytes before the word.
    const lsp::SNAPSHOT Snap("/p/A.JCP", "// 😀\n箱 = 箱;", "/c/p/A.CPP", "// 😀\nbox = box;", n, 7);
    EXPECT_EQ(Snap.sSourceUri, "file:///p/A.JCP");
    EXPECT_EQ(Snap.sOutputUri, "file:///c/p/A.CPP");
    EXPECT_EQ(Snap.iVersion, 7);
    // The second 箱 starts at 4 and the second box at 6; their ends are 5 and 9.
    EXPECT_EQ(Snap.ToOutput(Pos(1, 4), lsp::ENCODING::utf16), Pos(1, 6));
    EXPECT_EQ(Snap.ToSource(Pos(1, 9), lsp::ENCODING::utf16), Pos(1, 5));
    // The source line has 10 bytes, so 12 is cut back to its end, which is 10 in the output too.
    EXPECT_EQ(Snap.ToOutput(Pos(1, 12), lsp::ENCODING::utf8), Pos(1, 10)); // past the end
    EXPECT_EQ(Snap.ToSource(Pos(0, 5), lsp::ENCODING::utf16), Pos(0, 5));
    EXPECT_EQ(Snap.ToSource(Pos(0, 7), lsp::ENCODING::utf8), Pos(0, 7));
    EXPECT_EQ(Snap.RangeToSource({{"start", Pos(1, 6)}, {"end", Pos(1, 9)}}, lsp::ENCODING::utf32),
              json({{"start", Pos(1, 4)}, {"end", Pos(1, 5)}}));
    // Here the column is a byte of the source: the 3 bytes of 箱 make one UTF-16 unit.
    EXPECT_EQ(Snap.SourcePos(1, 3, lsp::ENCODING::utf16), Pos(1, 1));
    // What is no position stays as it is.
    EXPECT_EQ(Snap.ToSource(json("x"), lsp::ENCODING::utf16), json("x"));
    EXPECT_EQ(Snap.ToSource(Pos(-1, 0), lsp::ENCODING::utf16), Pos(-1, 0));
}

TEST(Views, ByTheOutputsUri) {
    const auto n = std::make_shared<const lsp::NAMES>();
    lsp::VIEWS Views;
    // Nothing else holds this snapshot, so Views has to keep it alive.
    Views.Put(std::make_shared<const lsp::SNAPSHOT>("/p/a.jhp", "", "/c/p/a.hpp", "", n, 0));
    EXPECT_EQ(Views.Find("file:///c/p/a.hpp")->sSourcePath, "/p/a.jhp");
    EXPECT_EQ(Views.Find("file:///p/a.jhp"), nullptr);
    Views.Drop("file:///c/p/a.hpp");
    EXPECT_TRUE(Views.All().empty());
}

} // namespace
