/*
 * Checks that answers given about the translated C++ text come back in terms of the Japanese
 * source. The fixture holds two snapshots, each a source beside its output, and an answer map over
 * them; a test feeds a hand-made answer to one of the lsp::Map functions and compares the outcome.
 * Output URIs and paths turn into those of the source, ranges move to the columns of the Japanese
 * words, and ASCII names become Japanese again. MapDiagnostics returns its result, the others
 * change the JSON they are given.
 */
#include "lsp/answers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lsptest.h"

namespace {

using lsp::json;

std::shared_ptr<const lsp::NAMES> Names() {
    return std::make_shared<const lsp::NAMES>(lsptest::Names({{"長方形", "Rect"},
                                                              {"箱", "box"},
                                                              {"左上", "topLeft"},
                                                              {"点", "Point"},
                                                              {"整数", "int"}}));
}

// A range within line l, from c1 up to but not including c2, both counted from zero as the
// protocol does.
json Range(long l, long c1, long c2) {
    return {{"start", {{"line", l}, {"character", c1}}}, {"end", {{"line", l}, {"character", c2}}}};
}

class Answers : public ::testing::Test {
  protected:
    // Members are initialised before this body runs, so Map is built while Views is still empty.
    // It has to see what is put there afterwards, or the header's locations would not be found.
    Answers() {
        Views.Put(Header);
        Views.Put(Doc);
    }
    // The order of declaration matters: n goes into both snapshots, then Doc and Views go into
    // Map.
    const std::shared_ptr<const lsp::NAMES> n = Names();
    const std::shared_ptr<const lsp::SNAPSHOT> Doc = std::make_shared<const lsp::SNAPSHOT>(
        "/p/MAIN.JCP", "長方形 箱;\n箱.", "/c/p/MAIN.CPP", "Rect box;\nbox.", n, 2);
    const std::shared_ptr<const lsp::SNAPSHOT> Header = std::make_shared<const lsp::SNAPSHOT>(
        "/p/inc/util.jhp", "ｓｔｒｕｃｔ 点 {  // Point", "/c/p/inc/util.hpp",
        "struct Point {         //", n, 0);
    lsp::VIEWS Views;
    const lsp::ANSWERMAP Map{Doc.get(), Views, lsp::ENCODING::utf16};
};

TEST_F(Answers, LocationsInTheirSources) {
    // Point at 7 to 12 goes back to 点 at 7 to 8. The box at 5 to 8 goes back to 箱 at 4 to 5, as
    // 長方形 is one unit shorter than Rect. No snapshot in Views belongs to stdio.h, so that location
    // stays as it came.
    json Result =
        json::array({{{"uri", "file:///c/p/inc/util.hpp"}, {"range", Range(0, 7, 12)}},
                     {{"uri", "file:///c/p/MAIN.CPP"}, {"range", Range(0, 5, 8)}},
                     {{"uri", "file:///usr/include/stdio.h"}, {"range", Range(9, 1, 2)}}});
    lsp::MapLocations(Result, Map);
    EXPECT_EQ(Result[0], json({{"uri", "file:///p/inc/util.jhp"}, {"range", Range(0, 7, 8)}}));
    EXPECT_EQ(Result[1], json({{"uri", "file:///p/MAIN.JCP"}, {"range", Range(0, 4, 5)}}));
    EXPECT_EQ(Result[2]["uri"], "file:///usr/include/stdio.h");
    EXPECT_EQ(Result[2]["range"], Range(9, 1, 2));
    // A link spans two files: its target ranges go through the header's snapshot, its
    // originSelectionRange through Doc, where Rect at 0 to 4 becomes 長方形 at 0 to 3.
    json Link = {{"targetUri", "file:///c/p/inc/util.hpp"},
                 {"targetRange", Range(0, 0, 14)},
                 {"targetSelectionRange", Range(0, 7, 12)},
                 {"originSelectionRange", Range(0, 0, 4)}};
    lsp::MapLocation(Link, Map);
    EXPECT_EQ(Link["targetUri"], "file:///p/inc/util.jhp");
    EXPECT_EQ(Link["targetSelectionRange"], Range(0, 7, 8));
    EXPECT_EQ(Link["originSelectionRange"], Range(0, 0, 3));
}

TEST_F(Answers, CompletionByTheJapaneseNames) {
    json Result = {{"isIncomplete", false},
                   {"items",
                    {{{"label", " topLeft"},
                      {"detail", "Point"},
                      {"filterText", "topLeft"},
                      {"textEdit", {{"range", Range(1, 4, 4)}, {"newText", "topLeft"}}},
                      {"additionalTextEdits", json::array()}},
                     {{"label", " printf(const char *, ...)"}, {"insertText", "printf"}}}}};
    // The place after the dot is character 4 in the output's second line but 2 in the source's, so
    // the edit must take this range in place of its own.
    const json Edit = Range(1, 2, 2);
    lsp::MapCompletion(Result, Map, Edit);
    const json& a = Result["items"][0];
    // The leading blank of the label survives. The ASCII name takes over detail, and the type that
    // stood there moves, restored, to labelDetails.
    EXPECT_EQ(a["label"], " 左上");
    EXPECT_EQ(a["filterText"], "左上");
    EXPECT_EQ(a["detail"], "topLeft");
    EXPECT_EQ(a["labelDetails"]["description"], "点");
    EXPECT_EQ(a["textEdit"], json({{"range", Edit}, {"newText", "左上"}}));
    EXPECT_FALSE(a.contains("additionalTextEdits"));
    const json& b = Result["items"][1];
    // With no Japanese name for printf, its insertText still becomes a textEdit, but no filterText
    // is added.
    EXPECT_EQ(b["textEdit"]["newText"], "printf");
    EXPECT_FALSE(b.contains("filterText"));
}

TEST_F(Answers, HoverSignaturesSymbolsAndDiagnostics) {
    json Hover = {{"contents", {{"kind", "markdown"}, {"value", "Type: `Rect`"}}},
                  {"range", Range(0, 5, 8)}};
    lsp::MapHover(Hover, Map);
    EXPECT_EQ(Hover["contents"]["value"], "Type: `長方形`");
    EXPECT_EQ(Hover["range"], Range(0, 4, 5));
    json Help = {
        {"signatures", {{{"label", "f(Rect r) -> int"}, {"parameters", {{{"label", "Rect r"}}}}}}}};
    // The protocol has a client look up a parameter's label inside the signature's label, so both
    // must be restored alike.
    lsp::MapSignatureHelp(Help, Map);
    EXPECT_EQ(Help["signatures"][0]["label"], "f(長方形 r) -> 整数");
    EXPECT_EQ(Help["signatures"][0]["parameters"][0]["label"], "長方形 r");
    json Symbols = {{{"name", "box"},
                     {"range", Range(0, 0, 9)},
                     {"selectionRange", Range(0, 5, 8)},
                     {"children", {{{"name", "topLeft"}, {"range", Range(0, 0, 1)}}}}}};
    lsp::MapDocumentSymbols(Symbols, Map);
    EXPECT_EQ(Symbols[0]["name"], "箱");
    EXPECT_EQ(Symbols[0]["selectionRange"], Range(0, 4, 5));
    EXPECT_EQ(Symbols[0]["children"][0]["name"], "左上");
    // Names and paths inside the message text are replaced too. The position 1:8 reads the same on
    // both sides, because six letters and a blank precede the word in both texts.
    const json Diags = lsp::MapDiagnostics(
        {{{"range", Range(1, 0, 3)},
          {"message", "no member in 'Rect'\n\n/c/p/inc/util.hpp:1:8: note: Point here"},
          {"codeActions", json::array()}}},
        Map);
    EXPECT_EQ(Diags[0]["range"], Range(1, 0, 1));
    EXPECT_EQ(Diags[0]["message"], "no member in '長方形'\n\n/p/inc/util.jhp:1:8: note: 点 here");
    EXPECT_FALSE(Diags[0].contains("codeActions"));
}

} // namespace
