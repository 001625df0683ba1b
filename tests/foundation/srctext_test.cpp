#include "foundation/srctext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/buflen.h"
#include "foundation/charconv.h"
#include "foundation/dosfile.h"
#include "foundation/str00.h"
#include "testutil.h"

namespace {

using testutil::TempDir;
using testutil::WriteFile;

struct LINE {
    std::string sLine; // as handed out, without the terminator
    bool bLoneCr;
    bool operator==(const LINE& o) const { return sLine == o.sLine && bLoneCr == o.bLoneCr; }
};
using LINES = std::vector<LINE>;

std::ostream& operator<<(std::ostream& os, const LINE& l) {
    return os << testing::PrintToString(l.sLine) << (l.bLoneCr ? " CR" : "");
}

// Every line held, each checked for its terminator.
LINES LinesOf(const SRCTEXT& Text) {
    LINES v;
    for (int i = 1; i <= Text.GetLineSum(); ++i) {
        EXPECT_EQ(Text.GetLine(i)[Text.GetLineLen(i)], '\0') << i;
        v.push_back({std::string(Text.GetLine(i), Text.GetLineLen(i)), Text.IsLoneCr(i)});
    }
    return v;
}

LINES Read(const std::string& sRaw) {
    WriteFile("T.JCP", sRaw);
    SRCTEXT Text;
    EXPECT_EQ(Text.SendFileName("T.JCP"), 0);
    return LinesOf(Text);
}

// The rules taken byte by byte: what the reader must give.
LINES Model(const std::string& sRaw) {
    const std::string s = sRaw.substr(0, sRaw.find('\x1A'));
    LINES v;
    std::string sLine;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n') {
            sLine += s[i];
            continue;
        }
        const bool bCrLf = s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n';
        v.push_back({sLine + "\n", s[i] == '\r' && !bCrLf});
        sLine.clear();
        i += bCrLf;
    }
    if (!sLine.empty()) v.push_back({sLine, false});
    return v;
}

TEST(SrcText, LineEnds) {
    TempDir dir;
    const struct {
        std::string sRaw;
        LINES vLines;
    } kCases[] = {
        {"", {}},
        {"a\nb\n", {{"a\n", false}, {"b\n", false}}},
        {"a\r\nb\r\n", {{"a\n", false}, {"b\n", false}}},
        {"a\rb\r", {{"a\n", true}, {"b\n", true}}},
        {"\n\r\n\r", {{"\n", false}, {"\n", false}, {"\n", true}}},
        // A CR before a CR LF ends a line of its own.
        {"a\r\r\nb\n\rc",
         {{"a\n", true}, {"\n", false}, {"b\n", false}, {"\n", true}, {"c", false}}},
        // A last line without a line end gets none.
        {"x = 1;", {{"x = 1;", false}}},
        {"a\r\nb", {{"a\n", false}, {"b", false}}},
        // A Ctrl-Z ends the text, also between a CR and its LF.
        {"a\r\nb\x1A"
         "c\r\n",
         {{"a\n", false}, {"b", false}}},
        {"a\r\x1A\n", {{"a\n", true}}},
        {"\x1A"
         "a\r\n",
         {}},
        // Line ends are found byte by byte: a lead byte before them does not take them.
        {"\x82\r\n\x82\r\x82\n", {{"\x82\n", false}, {"\x82\n", true}, {"\x82\n", false}}},
        // A zero byte stays in its line: a reader of C strings sees the line up to it.
        {std::string("a\0b\r\nc", 6), {{std::string("a\0b\n", 4), false}, {"c", false}}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Read(c.sRaw), c.vLines) << testing::PrintToString(c.sRaw);
        EXPECT_EQ(Model(c.sRaw), c.vLines) << testing::PrintToString(c.sRaw);
    }
}

// The file is read in chunks: a CR LF, a lone CR and a Ctrl-Z at every place around the edges
// of the chunks, and random texts of every kind of line end, long lines and zero bytes.
TEST(SrcText, LinesAcrossTheReadsOfTheFile) {
    TempDir dir;
    for (size_t k = 65530; k < 65540; ++k) {
        for (const char* szEnd : {"\r\n", "\r", "\n", "\r\x1A", "\x1A\n"}) {
            const std::string sRaw = std::string(k, 'x') + szEnd + "y\r\nz";
            ASSERT_EQ(Read(sRaw), Model(sRaw)) << k << " " << testing::PrintToString(szEnd);
        }
    }
    std::mt19937 gen(5);
    const std::string kPieces[] = {"a",
                                   "\r\n",
                                   "\r",
                                   "\n",
                                   std::string(1, '\0'),
                                   "\x82",
                                   "\x82\xA0",
                                   std::string(300, 'y'),
                                   std::string(70000, 'z')};
    for (int iRound = 0; iRound < 20; ++iRound) {
        std::string sRaw;
        while (sRaw.size() < 200000) {
            // The longest piece only now and then.
            const size_t nPieces = std::size(kPieces) - (gen() % 8 != 0);
            sRaw += kPieces[gen() % nPieces];
        }
        if (iRound % 5 == 0) sRaw.insert(gen() % sRaw.size(), "\x1A");
        ASSERT_EQ(Read(sRaw), Model(sRaw)) << iRound;
    }
}

TEST(SrcText, ALineOfAnyLengthIsOneLine) {
    TempDir dir;
    const std::string sLong(100000, 'x');
    EXPECT_EQ(Read(sLong + "\r\ny"), (LINES{{sLong + "\n", false}, {"y", false}}));
}

TEST(SrcText, FilesThatCanNotBeRead) {
    TempDir dir;
    std::filesystem::create_directory("sub");
    WriteFile("sub/a.jcp", "a\r\nb\r\n");
    SRCTEXT Text;
    // Through the DOS path rules: '\' separates, the letter case is looked up.
    EXPECT_EQ(Text.SendFileName("SUB\\A.JCP"), 0);
    EXPECT_EQ(LinesOf(Text), (LINES{{"a\n", false}, {"b\n", false}}));
    EXPECT_EQ(Text.SendFileName("NONE.JCP"), -1);
    EXPECT_EQ(Text.GetLineSum(), 0) << "the lines of the file before are gone";
    EXPECT_EQ(Text.SendFileName("sub"), -1) << "a directory is no text file";
    // A read that fails (here at the first byte) leaves no line.
    EXPECT_EQ(Text.SendFileName("/proc/self/mem"), -2);
    EXPECT_EQ(Text.GetLineSum(), 0);
}

using RUN = testutil::CHARSETRUN;

// A file in another charset gives the lines its Shift JIS form gives: the text rules apply to
// the converted text, whatever the bytes of the charset (UTF-16 writes a line feed as two).
TEST(SrcText, ConvertedFilesGiveTheLinesOfTheirShiftJisForm) {
    TempDir dir;
    const std::string kCases[] = {
        "\x90\xae\x90\x94 \x89\xa1; // x\r\n\x83\x66\x81\x5b\x83\x5e\r\n",
        "a\rb\r\nc\nd",
        "\x82\xa0\r\r\n\x82\xa2\r",
        std::string("a\0\x82\xa0\r\nb", 7),
        "a\r\nb\x1A\x82\xa0\r\n", // a Ctrl-Z ends the text
        std::string(70000, 'x') + "\r\n\x8a\xbf",
        "",
    };
    for (const char* szCharset : {"utf-8", "utf-16le", "euc-jp"}) {
        for (const std::string& sSjis : kCases) {
            SCOPED_TRACE(std::string(szCharset) + " " +
                         testing::PrintToString(sSjis.substr(0, 20)));
            RUN Run(szCharset);
            WriteFile("T.JCP", Run.Out(sSjis));
            SRCTEXT Text;
            ASSERT_EQ(Text.SendFileName("T.JCP", &Run.Charset), 0);
            EXPECT_EQ(LinesOf(Text), Read(sSjis));
            EXPECT_EQ(Text.GetHead(), "");
        }
    }
}

TEST(SrcText, AByteOrderMarkIsTakenOffForTheOutput) {
    TempDir dir;
    RUN Run("utf-8");
    WriteFile("T.JCP", u8"\uFEFF//INCLUDE=inc\r\n\uFEFF\r\n");
    SRCTEXT Text;
    ASSERT_EQ(Text.SendFileName("T.JCP", &Run.Charset), 0);
    // Line 1 begins with the directive; a mark further on is text like any other.
    ASSERT_EQ(Text.GetLineSum(), 2);
    EXPECT_EQ(std::string(Text.GetLine(1)), "//INCLUDE=inc\n");
    const std::string sHead = Text.GetHead();
    EXPECT_EQ(std::string(Text.GetLine(2)), sHead + "\n");
    EXPECT_EQ(Run.Out(sHead), u8"\uFEFF");
    // Without one, and read as Shift JIS, there is none.
    WriteFile("T.JCP", u8"//INCLUDE=inc\r\n");
    ASSERT_EQ(Text.SendFileName("T.JCP", &Run.Charset), 0);
    EXPECT_EQ(Text.GetHead(), "");
    WriteFile("T.JCP", u8"\uFEFFx\r\n");
    ASSERT_EQ(Text.SendFileName("T.JCP"), 0);
    EXPECT_EQ(Text.GetHead(), "");
    EXPECT_EQ(std::string(Text.GetLine(1)), u8"\uFEFFx\n");
}

TEST(SrcText, BytesThatDoNotConvertLeaveNoLine) {
    TempDir dir;
    RUN Run("utf-8");
    SRCTEXT Text;
    WriteFile("T.JCP", "a\r\nb\r\n");
    ASSERT_EQ(Text.SendFileName("T.JCP", &Run.Charset), 0);
    WriteFile("T.JCP", "a\r\nb\rc\xff\r\n");
    EXPECT_EQ(Text.SendFileName("T.JCP", &Run.Charset), -4);
    EXPECT_EQ(Text.GetConvStatus(), -1);
    EXPECT_EQ(Text.GetConvLine(), 3);
    EXPECT_EQ(Text.GetLineSum(), 0);
    std::filesystem::create_directory("sub");
    EXPECT_EQ(Text.SendFileName("sub", &Run.Charset), -1);
    EXPECT_EQ(Text.SendFileName("NONE.JCP", &Run.Charset), -1);
}

} // namespace
