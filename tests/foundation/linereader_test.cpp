#include "foundation/linereader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/charconv.h"
#include "foundation/dosfile.h"
#include "foundation/str00.h"
#include "testutil.h"

namespace {

using testutil::TempDir;
using testutil::WriteFile;

// A line buffer of the size the design reads lines into: a longer line comes in pieces.
constexpr int LINEBUF = 256;

// What the rule makes of sText cut into pieces of iPiece bytes: each line's bytes, then "|"
// for a line end and "/" for one at a lone CR.
std::string Ruled(const std::string& sText, bool bLoneCrEnds, size_t iPiece) {
    TEXTRULE Rule(bLoneCrEnds);
    std::string s;
    const auto Text = [&](const char* p, size_t n) { s.append(p, n); };
    const auto End = [&](bool bLoneCr) { s += bLoneCr ? "/" : "|"; };
    for (size_t i = 0; i < sText.size(); i += iPiece)
        if (!Rule.Take(sText.data() + i, std::min(iPiece, sText.size() - i), Text, End)) break;
    Rule.Finish(Text, End);
    return s;
}

TEST(TextRule, LineEndsAndCtrlZ) {
    const struct {
        std::string sText;
        std::string sStream; // as a text stream reads it: a lone CR stays
        std::string sSource; // as a source's lines end: a lone CR ends its line
    } kCases[] = {
        {"a\r\nb\nc", "a|b|c", "a|b|c"},
        {"a\rb\r", "a\rb\r", "a/b/"},
        {"a\r\r\nb", "a\r|b", "a/|b"},
        {"\n\n", "||", "||"},
        {"a\x1A"
         "b\r\n",
         "a", "a"},
        {"a\r\x1A", "a\r", "a/"},
        {std::string("a\0b\n", 4), std::string("a\0b|", 4), std::string("a\0b|", 4)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.sText);
        // The same whatever pieces the text comes in: a CR at a piece's end waits for the next.
        for (size_t iPiece : {1, 2, 3, 1000}) {
            EXPECT_EQ(Ruled(c.sText, false, iPiece), c.sStream) << iPiece;
            EXPECT_EQ(Ruled(c.sText, true, iPiece), c.sSource) << iPiece;
        }
    }
}

// The one reader reads a file as a text stream does: the same lines, in the same pieces.
TEST(LineReader, ReadsAsATextStream) {
    TempDir dir;
    std::mt19937 gen(11);
    const std::string kPieces[] = {
        "a", "\r\n", "\r", "\n", std::string(1, '\0'), "\x82\xA0", std::string(300, 'y')};
    for (int iRound = 0; iRound < 10; ++iRound) {
        std::string sRaw;
        while (sRaw.size() < 40000)
            sRaw += kPieces[gen() % std::size(kPieces)];
        if (iRound % 3 == 0) sRaw.insert(gen() % sRaw.size(), "\x1A");
        WriteFile("T.TXT", sRaw);
        std::vector<std::string> Stream, Reader;
        FILE* fp = dos::fopen("T.TXT", "rt");
        ASSERT_NE(fp, nullptr);
        char szLine[LINEBUF];
        STR strLine(sizeof szLine, szLine);
        while (Read(strLine, fp) == 0)
            Stream.push_back(szLine);
        EXPECT_EQ(dos::fclose(fp), 0);
        LINEREADER Lines(LINEBUF - 1);
        ASSERT_EQ(Lines.SendFileName("t.txt"), 0) << "through the DOS path rules";
        for (std::string_view s; Lines.Next(s);)
            Reader.push_back(std::string(s).c_str()); // as a C string reads the piece
        EXPECT_EQ(Reader, Stream) << iRound;
    }
}

TEST(LineReader, WholeLinesAndWhetherAnAppendReadsBack) {
    LINEREADER Whole;
    ASSERT_EQ(Whole.SendText(std::string(600, 'x') + "\r\nlast"), 0);
    std::string_view s;
    ASSERT_TRUE(Whole.Next(s));
    EXPECT_EQ(s, std::string(600, 'x') + "\n");
    ASSERT_TRUE(Whole.Next(s));
    EXPECT_EQ(s, "last");
    EXPECT_FALSE(Whole.Next(s));
    EXPECT_FALSE(Whole.IsWhole()) << "the last line has no line end";
    const struct {
        const char* szText;
        bool bWhole;
    } kCases[] = {{"", true}, {"a\r\n", true}, {"a\r", false}, {"a\r\n\x1A", false}};
    for (const auto& c : kCases) {
        LINEREADER Reader;
        ASSERT_EQ(Reader.SendText(c.szText), 0);
        EXPECT_EQ(Reader.IsWhole(), c.bWhole) << c.szText;
    }
    EXPECT_EQ(LINEREADER().SendFileName("NONE/none.txt"), -1);
}

// What a reader of a configuration file gets: the file as it stands, or converted; where the
// conversion fails, the status and the line tell why, the caller reports it.
TEST(LineReader, ConfigurationInTheRunsCharset) {
    TempDir dir;
    WriteFile("K.CFG", "\x90\xae\x90\x94,int\r\n\xF0\x40,x\r\n\x1A\r\n");
    WriteFile("U.CFG", u8"整数,int\r\n😀,smile\r\n");
    const auto All = [](LINEREADER& Reader) {
        std::string s;
        for (std::string_view sLine; Reader.Next(sLine);)
            s += sLine;
        return s;
    };
    LINEREADER Plain;
    ASSERT_EQ(Plain.SendFileName("K.CFG"), 0);
    EXPECT_EQ(All(Plain), "\x90\xae\x90\x94,int\n\xF0\x40,x\n");
    {
        // Shift JIS beside converted sources: the table keeps the codes it holds.
        testutil::CHARSETRUN Sjis("shift_jis");
        LINEREADER Reader;
        ASSERT_EQ(Reader.SendFileName("K.CFG", &Sjis.Charset), 0);
        EXPECT_EQ(All(Reader), "\x90\xae\x90\x94,int\n\xF0\x40,x\n");
        EXPECT_EQ(Sjis.Gaiji.GetChar(0xF040), 0xE000u);
        EXPECT_EQ(Sjis.Gaiji.SendChar(0x1F600), 0xF041) << "the next code for an emoji";
    }
    testutil::CHARSETRUN Utf8("utf-8");
    LINEREADER Reader;
    ASSERT_EQ(Reader.SendFileName("U.CFG", &Utf8.Charset), 0);
    EXPECT_EQ(All(Reader), "\x90\xae\x90\x94,int\n\xF0\x40,smile\n");
    EXPECT_EQ(Utf8.Gaiji.GetChar(0xF040), 0x1F600u);
    EXPECT_EQ(Reader.SendFileName("NONE.CFG", &Utf8.Charset), -1);
    EXPECT_EQ(Reader.SendFileName("K.CFG", &Utf8.Charset), -4);
    EXPECT_EQ(Reader.GetConvStatus(), -1);
    EXPECT_EQ(Reader.GetConvLine(), 1);
}

} // namespace
