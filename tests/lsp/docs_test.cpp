/*
 * Checks how the server keeps the texts of open documents in step with the editor. ApplyChange
 * edits one text by a range whose columns depend on the agreed encoding, the URI functions turn
 * file URIs into paths and back, and DOCS combines them: it opens a document, applies lists of
 * changes to it, finds it by URI or path and closes it.
 */
#include "lsp/docs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lsp::json;

json Change(long l1, long c1, long l2, long c2, const std::string& sText) {
    return {{"range",
             {{"start", {{"line", l1}, {"character", c1}}},
              {"end", {{"line", l2}, {"character", c2}}}}},
            {"text", sText}};
}

TEST(ApplyChange, RangesInEachEncodingAndWholeTexts) {
    // 点 is one UTF-16 unit and three bytes; 😀 two units and four bytes.
    const std::string sText = "点😀x\r\nyz\n";
    struct CASE {
        lsp::ENCODING eEnc;
        json Change;
        std::string sExpected;
    };
    // The first three rows name the same x: it follows 1 + 2 units in UTF-16, 3 + 4 bytes in UTF-8
    // and two characters in UTF-32. In the fifth row column 99 is cut back to the end of yz, so
    // only the line feed is replaced.
    const std::vector<CASE> Cases = {
        {lsp::ENCODING::utf16, Change(0, 3, 0, 4, "横"), "点😀横\r\nyz\n"},
        {lsp::ENCODING::utf8, Change(0, 7, 0, 8, "横"), "点😀横\r\nyz\n"},
        {lsp::ENCODING::utf32, Change(0, 2, 0, 3, "横"), "点😀横\r\nyz\n"},
        // Across a CR LF, and from the end of a line past its last column.
        {lsp::ENCODING::utf16, Change(0, 1, 1, 1, ""), "点z\n"},
        {lsp::ENCODING::utf16, Change(1, 99, 2, 0, "!"), "点😀x\r\nyz!"},
        // Past the last line: at the end.
        {lsp::ENCODING::utf16, Change(7, 0, 7, 0, "end"), "点😀x\r\nyz\nend"},
        {lsp::ENCODING::utf16, {{"text", "whole"}}, "whole"},
    };
    for (const CASE& c : Cases) {
        std::string s = sText;
        EXPECT_TRUE(lsp::ApplyChange(s, c.Change, c.eEnc)) << c.Change;
        EXPECT_EQ(s, c.sExpected) << c.Change;
    }
}

TEST(ApplyChange, ChangesThatAreNone) {
    // In turn: a range without an end, an end before its start, a negative line, a text that is no
    // string, and a change that is no object. Each is refused and must leave the text untouched.
    for (const char* sz : {R"({"range":{"start":{"line":0,"character":0}},"text":""})",
                           R"({"range":{"start":{"line":0,"character":2},
                                        "end":{"line":0,"character":1}},"text":""})",
                           R"({"range":{"start":{"line":-1,"character":0},
                                        "end":{"line":0,"character":1}},"text":""})",
                           R"({"text":3})", R"([1])"}) {
        std::string s = "abc";
        EXPECT_FALSE(lsp::ApplyChange(s, json::parse(sz), lsp::ENCODING::utf16)) << sz;
        EXPECT_EQ(s, "abc");
    }
}

TEST(Uris, PathsBothWays) {
    EXPECT_EQ(lsp::PathOfUri("file:///a/b%20c/%E7%82%B9.JCP"), "/a/b c/点.JCP");
    EXPECT_EQ(lsp::PathOfUri("file:///a/%e7%82%b9"), "/a/点");
    // Only a file URI without a host names a path here; others give an empty string.
    EXPECT_EQ(lsp::PathOfUri("untitled:Untitled-1"), "");
    EXPECT_EQ(lsp::PathOfUri("file://host/a"), "");
    EXPECT_EQ(lsp::UriOfPath("/a/b c/点.JCP"), "file:///a/b%20c/%E7%82%B9.JCP");
    // An unescaped # would begin a fragment, and a + must not come back as a blank.
    EXPECT_EQ(lsp::PathOfUri(lsp::UriOfPath("/x/(a)+b#c")), "/x/(a)+b#c");
}

TEST(Docs, OpenChangeFindClose) {
    lsp::DOCS Docs;
    Docs.Open(
        {{"uri", "file:///p/MAIN.JCP"}, {"languageId", "cpp"}, {"version", 1}, {"text", "ab\n"}});
    // The file name is found whatever its case, but the directory must fit.
    EXPECT_EQ(Docs.FindPath("/p/main.jcp")->sUri, "file:///p/MAIN.JCP");
    EXPECT_EQ(Docs.FindPath("/q/main.jcp"), nullptr);
    // Each change counts its columns in the text the one before it left: ab becomes aXb, then Xb.
    // In the reverse order the result would be bX.
    const json Params = {{"textDocument", {{"uri", "file:///p/MAIN.JCP"}, {"version", 5}}},
                         {"contentChanges", {Change(0, 1, 0, 1, "X"), Change(0, 0, 0, 1, "")}}};
    lsp::DOCUMENT* npDoc = Docs.Change(Params, lsp::ENCODING::utf16);
    ASSERT_NE(npDoc, nullptr);
    EXPECT_EQ(npDoc->sText, "Xb\n");
    EXPECT_EQ(npDoc->iVersion, 5);
    EXPECT_EQ(Docs.Change(
                  {{"textDocument", {{"uri", "file:///none"}}}, {"contentChanges", json::array()}},
                  lsp::ENCODING::utf16),
              nullptr);
    Docs.Close("file:///p/MAIN.JCP");
    EXPECT_EQ(Docs.Find("file:///p/MAIN.JCP"), nullptr);
}

} // namespace
