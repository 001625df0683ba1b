#include "words/strword.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "foundation/jctype.h"
#include "testutil.h"
#include "words/bsknhtoz.h"

namespace {

// When above 0, the nothrow new[] that brings it to 0 fails.
int iFailNewIn = 0;

} // namespace

void* operator new[](std::size_t uSize, const std::nothrow_t&) noexcept {
    if (iFailNewIn > 0 && --iFailNewIn == 0) return nullptr;
    try {
        return ::operator new[](uSize);
    } catch (...) {
        return nullptr;
    }
}

namespace {

using Words = std::vector<std::string>;

class WordStrTest : public ::testing::Test {
  protected:
    testutil::RunParts Run;

    // Writes KUGIRI.CFG (Shift JIS, CR LF) with the given lines and loads it.
    void Load(const std::vector<std::string>& vLines) {
        std::string sFile;
        for (const std::string& s : vLines)
            sFile += s + "\r\n";
        testutil::WriteFile(tmp / "KUGIRI.CFG", sFile);
        ASSERT_EQ(Run.Rules.Kugiri.SendKugiriFileName((tmp / "KUGIRI.CFG").c_str(), Run.Msg.Diag),
                  0);
    }

    // The words whole, as GetWordAdd hands them out.
    Words Split(const std::string& sStr) {
        WORDSTR clsWord(Run.Rules.Kugiri, Run.Msg.Diag);
        if (clsWord.SendStr(sStr.c_str()) != 0) return {"(empty)"};
        Words v;
        for (int i = 0; i < clsWord.GetWordSum(); ++i) {
            const char* npWord = clsWord.GetWordAdd(i);
            EXPECT_NE(npWord, nullptr);
            if (npWord) v.push_back(npWord);
        }
        EXPECT_EQ(clsWord.GetWordAdd(clsWord.GetWordSum()), nullptr);
        return v;
    }

    std::string Zen2Han(const std::string& sSrc) {
        std::vector<char> vDest(sSrc.size() + 1, '\0');
        WORDSTR clsWord(Run.Rules.Kugiri, Run.Msg.Diag);
        EXPECT_EQ(clsWord.ChangeKugiriZen2Han(vDest.data(), sSrc.c_str()), 0);
        return vDest.data();
    }

    testutil::TempDir tmp;
};

TEST_F(WordStrTest, SplitsAtTheLoadedDelimiters) {
    struct Case {
        const char* szLine1;
        const char* szLine2;
        const char* szStr;
        Words vWords;
    };
    const Case kCases[] = {
        {" ,", "", "int  a,b;\n", {"int", "a", "b;"}},
        {" ,;", "", "int  a,b;\n", {"int", "a", "b"}},
        {"", "", "a b\tc\nd\n", {"a b", "c", "d"}}, // tab and newline are always delimiters
        {" ", "", "a\rb c", {"a\rb", "c"}},         // the file's CR LF is a line end only
        {" ", "", "  \n", {}},
        // 日付　型 with and without the full-width blank in line 2
        {" ", "\x81\x40", "\x93\xFA\x95\x74\x81\x40\x8C\x5E", {"\x93\xFA\x95\x74", "\x8C\x5E"}},
        {" ", "", "\x93\xFA\x95\x74\x81\x40\x8C\x5E", {"\x93\xFA\x95\x74\x81\x40\x8C\x5E"}},
        {"\xA5",
         "",
         "a\xA5"
         "b",
         {"a", "b"}},              // a half-width kana listed in line 1
        {"", " ", "a b", {"a b"}}, // single bytes of line 2 are never delimiters
        // ア in line 1 makes its trail byte A a delimiter, not the character ア
        {"\x83\x41", "", "xAy\x83\x41", {"x", "y\x83\x41"}},
        // the trail bytes of 表 (0x5C) and of 0x882F are never delimiters
        {"\\/", "", "\x95\x5C\x8E\xA6/x\x88\x2Fy", {"\x95\x5C\x8E\xA6", "x\x88\x2Fy"}},
        {" ",
         "",
         "\x93\xFA\x95\x74"
         "Date = 1",
         {"\x93\xFA\x95\x74"
          "Date",
          "=", "1"}},
        {" ", "", "a \x82", {"a", "\x82"}}, // a lone lead byte is a word of its own
        {"\x82", "", "a\x82", {"a"}},       // or a listed single byte
        {"\x82", "", "a\x82\x60", {"a\x82\x60"}},
    };
    for (const Case& c : kCases) {
        Load({c.szLine1, c.szLine2});
        EXPECT_EQ(Split(c.szStr), c.vWords) << '"' << c.szLine1 << "\" \"" << c.szStr << '"';
    }
}

TEST_F(WordStrTest, LoadsOnlyTwoLinesAndAlwaysAppendsTabAndNewline) {
    Load({" ", "\x81\x40", "x"});
    EXPECT_EQ(Split("axb c"), Words({"axb", "c"}));
    testutil::WriteFile(tmp / "KUGIRI.CFG", "");
    EXPECT_EQ(Run.Rules.Kugiri.SendKugiriFileName((tmp / "KUGIRI.CFG").c_str(), Run.Msg.Diag), 0);
    EXPECT_EQ(Split("a b\x81\x40\tc\n"), Words({"a b\x81\x40", "c"}));
}

// Each line is taken whole: a delimiter that stands after byte 255 of its line counts too.
TEST_F(WordStrTest, OverlongFirstLineKeepsTabNewlineAndTheSecondLine) {
    for (size_t uLen : {253u, 254u, 255u, 256u, 300u}) {
        Load({" " + std::string(uLen - 1, ',') + ";",
              testutil::Repeat("\x81\x40", 150) + "\x81\x43"});
        EXPECT_EQ(Split("a b,c\td\ne;f"), Words({"a", "b", "c", "d", "e", "f"})) << uLen;
        EXPECT_EQ(Split("x\x81\x40y\x81\x43z"), Words({"x", "y", "z"})) << uLen;
    }
}

TEST_F(WordStrTest, DelimitersInAnotherCharset) {
    testutil::CHARSETRUN Utf8("utf-8");
    testutil::WriteFile(tmp / "KUGIRI.CFG", u8" ;\r\n　，\r\n");
    ASSERT_EQ(Run.Rules.Kugiri.SendKugiriFileName((tmp / "KUGIRI.CFG").c_str(), Run.Msg.Diag,
                                                  &Utf8.Charset),
              0);
    // 日付　型，値;x
    EXPECT_EQ(Split("\x93\xFA\x95\x74\x81\x40\x8C\x5E\x81\x43\x92\x6C;x"),
              Words({"\x93\xFA\x95\x74", "\x8C\x5E", "\x92\x6C", "x"}));
    // Bytes that are no UTF-8 are reported, and the sets stay.
    testutil::WriteFile(tmp / "KUGIRI.CFG", "\x81\x40\r\n");
    testutil::Capture clsOut(Run.Msg);
    EXPECT_EQ(Run.Rules.Kugiri.SendKugiriFileName((tmp / "KUGIRI.CFG").c_str(), Run.Msg.Diag,
                                                  &Utf8.Charset),
              -1);
    EXPECT_EQ(clsOut.Stop(), tmp / "KUGIRI.CFG(1):invalid UTF-8\n");
    EXPECT_EQ(Split("a;b"), Words({"a", "b"}));
}

TEST_F(WordStrTest, MissingFileKeepsTheSets) {
    Load({" "});
    testutil::Capture clsOut(Run.Msg);
    EXPECT_EQ(Run.Rules.Kugiri.SendKugiriFileName("nodir/KUGIRI.CFG", Run.Msg.Diag), -1);
    EXPECT_EQ(clsOut.Stop(), "Srt Word File Open Err nodir/KUGIRI.CFG\n");
    EXPECT_EQ(Split("a b"), Words({"a", "b"}));
}

TEST_F(WordStrTest, ResultsBeforeAndAfterASplit) {
    Load({" "});
    WORDSTR clsWord(Run.Rules.Kugiri, Run.Msg.Diag);
    std::string sWord = "keep";
    EXPECT_EQ(clsWord.GetWordSum(), -1);
    EXPECT_EQ(clsWord.GetWord(0, sWord), -1);
    EXPECT_EQ(clsWord.GetWordAdd(0), nullptr);
    EXPECT_EQ(clsWord.GetWordMaxLen(), 0);

    EXPECT_EQ(clsWord.SendStr("ab cde"), 0);
    EXPECT_EQ(clsWord.GetWordSum(), 2);
    EXPECT_EQ(clsWord.GetWord(2, sWord), -2);
    EXPECT_EQ(clsWord.GetWord(-1, sWord), -2);
    EXPECT_EQ(clsWord.GetWordAdd(2), nullptr);
    EXPECT_EQ(clsWord.GetWordAdd(-1), nullptr);
    EXPECT_EQ(sWord, "keep");
    EXPECT_EQ(clsWord.GetWord(1, sWord), 0);
    EXPECT_EQ(sWord, "cde");
    EXPECT_EQ(clsWord.GetWordMaxLen(), 3);

    EXPECT_EQ(clsWord.SendStr("   "), 0);
    EXPECT_EQ(clsWord.GetWordSum(), 0);
    EXPECT_EQ(clsWord.GetWord(0, sWord), -2);
    EXPECT_EQ(clsWord.SendStr(""), -1);
    EXPECT_EQ(clsWord.GetWordSum(), -1);
    EXPECT_EQ(clsWord.GetWord(0, sWord), -1);
    EXPECT_EQ(clsWord.GetWordMaxLen(), 3) << "the longest word since construction";
}

// Words are taken in any order and only as far as asked; the string may change after SendStr,
// and the words not asked for still count for the longest word.
TEST_F(WordStrTest, FirstWordWithoutSplitting) {
    Load({" ,"});
    EXPECT_EQ(Run.Rules.Kugiri.FirstWordIn(""), "");
    EXPECT_EQ(Run.Rules.Kugiri.FirstWordIn(" , "), "");
    const char szStr[] = "  ab,c";
    const std::string_view sWord = Run.Rules.Kugiri.FirstWordIn(szStr);
    EXPECT_EQ(sWord, "ab");
    EXPECT_EQ(sWord.data(), szStr + 2) << "where it lies";
    // Whole, however long.
    const std::string sLong = "ab" + std::string(300, '\x88');
    EXPECT_EQ(Run.Rules.Kugiri.FirstWordIn(sLong.c_str()), sLong);
}

TEST_F(WordStrTest, WordsAskedForInPart) {
    Load({" "});
    WORDSTR clsWord(Run.Rules.Kugiri, Run.Msg.Diag);
    char szLine[] = "a bb cccc dd";
    std::string sWord;
    EXPECT_EQ(clsWord.SendStr(szLine), 0);
    std::strcpy(szLine, "x");
    EXPECT_EQ(clsWord.GetWord(1, sWord), 0);
    EXPECT_EQ(sWord, "bb");
    EXPECT_EQ(clsWord.GetWord(0, sWord), 0);
    EXPECT_EQ(sWord, "a");
    EXPECT_EQ(clsWord.SendStr("e"), 0);
    EXPECT_EQ(clsWord.GetWord(0, sWord), 0);
    EXPECT_EQ(sWord, "e");
    EXPECT_EQ(clsWord.GetWordMaxLen(), 4);
    EXPECT_EQ(clsWord.GetWord(3, sWord), -2);
    EXPECT_EQ(clsWord.GetWordSum(), 1);
}

// A line of 255 bytes has up to 128 words and a word of up to 255 bytes: all are kept whole.
TEST_F(WordStrTest, EveryWordOfALine) {
    Load({" "});
    std::string sLine;
    Words vExpected;
    for (int i = 0; i < 128; ++i) {
        vExpected.push_back(std::string(1, static_cast<char>('a' + i % 26)));
        sLine += (i ? " " : "") + vExpected.back();
    }
    ASSERT_EQ(sLine.size(), 255u);
    EXPECT_EQ(Split(sLine), vExpected);

    std::string sLong(250, 'x');
    EXPECT_EQ(Split("int " + sLong + ";"), Words({"int", sLong + ";"}));
    std::string sKana;
    for (int i = 0; i < 127; ++i)
        sKana += "\x83\x41"; // ア
    EXPECT_EQ(Split("a" + sKana), Words({"a" + sKana}));
}

// Longer strings than the splitter holds in itself: every word is kept, whole, beyond WORDTBL
// words too, and GetWord copies a word of any length whole.
TEST_F(WordStrTest, StringsLongerThanARecord) {
    Load({" "});
    for (size_t uLen : {511u, 512u, 1001u, 100000u}) {
        std::string sStr;
        Words vExpected;
        for (int i = 0; sStr.size() < uLen; ++i) {
            vExpected.push_back(std::to_string(i));
            sStr += vExpected.back() + " ";
        }
        ASSERT_GT(vExpected.size(), static_cast<size_t>(WORDTBL));
        EXPECT_EQ(Split(sStr), vExpected) << uLen;
    }
    std::string sKana;
    for (int i = 0; i < 300; ++i)
        sKana += "\x83\x41"; // ア
    for (const std::string& sPad : {std::string(), std::string(600, ' ')}) {
        WORDSTR clsWord(Run.Rules.Kugiri, Run.Msg.Diag);
        clsWord.SendStr((sPad + sKana + " z").c_str());
        EXPECT_EQ(std::string(clsWord.GetWordAdd(0)), sKana);
        EXPECT_STREQ(clsWord.GetWordAdd(1), "z");
        std::string sWord;
        ASSERT_EQ(clsWord.GetWord(0, sWord), 0);
        EXPECT_EQ(sWord, sKana);
        EXPECT_EQ(clsWord.GetWordMaxLen(), 600);
    }
}

TEST_F(WordStrTest, NoScratchMemory) {
    Load({" "});
    std::string sStr(600, 'a');
    WORDSTR clsWord(Run.Rules.Kugiri, Run.Msg.Diag);
    testutil::Capture clsOut(Run.Msg);
    iFailNewIn = 1;
    EXPECT_EQ(clsWord.SendStr(sStr.c_str()), 0);
    iFailNewIn = 0;
    EXPECT_EQ(clsOut.Stop(), "new err \n");
    EXPECT_EQ(clsWord.GetWordSum(), -1);
    std::string sWord;
    EXPECT_EQ(clsWord.GetWord(0, sWord), -1);
}

// This used to end the program; the string keeps the words cut before, and the run's
// status says that names may have been missed.
TEST_F(WordStrTest, NoMemoryForAWordIsReportedAndTheWordsSoFarStay) {
    Load({" "});
    std::string sStr = "a " + std::string(600, 'b');
    testutil::Capture clsOut(Run.Msg);
    WORDSTR clsWord(Run.Rules.Kugiri, Run.Msg.Diag);
    iFailNewIn = 3; // the scratch buffer and the first word succeed
    clsWord.SendStr(sStr.c_str());
    iFailNewIn = 0;
    EXPECT_EQ(clsOut.Stop(), "npWordTBL alloc Err\n");
    EXPECT_EQ(clsWord.GetWordSum(), 1);
    std::string sWord;
    EXPECT_EQ(clsWord.GetWord(0, sWord), 0);
    EXPECT_EQ(sWord, "a");
    EXPECT_NE(Run.Msg.Diag.GetFailures() & RF_WORKFILE, 0);
}

TEST_F(WordStrTest, FullWidthDelimitersToHalfWidth) {
    struct Case {
        const char* szLine2;
        const char* szSrc;
        const char* szDest;
    };
    const Case kCases[] = {
        // 数，値　型
        {"\x81\x43\x81\x40", "\x90\x94\x81\x43\x92\x6C\x81\x40\x8C\x5E",
         "\x90\x94,\x92\x6C \x8C\x5E"},
        {"", "\x90\x94\x81\x43\x92\x6C\x81\x40\x8C\x5E",
         "\x90\x94\x81\x43\x92\x6C\x81\x40\x8C\x5E"},
        {"\x81\x43", "\x82\x60\x81\x43", "\x82\x60,"},    // Ａ keeps its width: not a delimiter
        {"\x81\x41", "\x93\xFA\x81\x41", "\x93\xFA\xA4"}, // 日、
        {"\x81\x60",
         "a\x81\x60"
         "b",
         "a b"},                                   // ～ has no half-width form
        {"\x81\x43", "a,\x81\x43\x81", "a,,\x81"}, // a lone lead byte is copied
        {"\x81\x43", "", ""},
    };
    for (const Case& c : kCases) {
        Load({" ", c.szLine2});
        EXPECT_EQ(Zen2Han(c.szSrc), c.szDest) << c.szSrc;
    }
}

// Random strings: every word lies in the string, in order, and nothing leaves its buffer.
TEST_F(WordStrTest, RandomStrings) {
    Load({" ,;/\\\x82\xA5", "\x81\x40\x81\x43\x88\x9F\x81\x60"});
    std::mt19937 rng(7);
    const unsigned char kBytes[] = {' ',  ',',  '/',  '\\', '\n', '\t', 0x81, 0x82,
                                    0x88, 0x40, 0x43, 0x5C, 0x60, 0x9F, 0xA5, 0xFC};
    for (int iRun = 0; iRun < 2000; ++iRun) {
        std::string s(1 + rng() % (iRun % 10 ? 80 : 700), ' ');
        for (char& c : s)
            c = static_cast<char>(rng() % 3 ? kBytes[rng() % sizeof kBytes] : 1 + rng() % 255);
        WORDSTR clsWord(Run.Rules.Kugiri, Run.Msg.Diag);
        ASSERT_EQ(clsWord.SendStr(s.c_str()), 0);
        // Word 0 found in place is word 0 of the split, over 255 bytes too.
        const char* npWord0 = clsWord.GetWordAdd(0);
        ASSERT_EQ(std::string(Run.Rules.Kugiri.FirstWordIn(s.c_str())), npWord0 ? npWord0 : "")
            << s;
        // Every word whole and in order: the string is the words and the delimiters between.
        const int iSum = clsWord.GetWordSum();
        size_t uPos = 0;
        for (int i = 0; i < iSum; ++i) {
            const std::string sWord = clsWord.GetWordAdd(i);
            ASSERT_FALSE(sWord.empty());
            uPos = s.find(sWord, uPos);
            ASSERT_NE(uPos, std::string::npos) << s;
            uPos += sWord.size();
            std::string sCopy;
            ASSERT_EQ(clsWord.GetWord(i, sCopy), 0);
            ASSERT_EQ(sCopy, sWord);
        }
        ASSERT_LE(Zen2Han(s).size(), s.size());
    }
}

// Random strings against a walk of their characters: exactly the pairs of line 2 change, also
// where several lead bytes begin delimiters and where a delimiter's bytes are a trail and a lead.
TEST_F(WordStrTest, HalfWidthDelimitersAsACharacterWalkFindsThem) {
    const std::vector<std::string> vKugiriJ = {"\x81\x40", "\x81\x43", "\x88\x9F", "\x81\x60"};
    Load({" ", vKugiriJ[0] + vKugiriJ[1] + vKugiriJ[2] + vKugiriJ[3]});
    std::mt19937 rng(13);
    const unsigned char kBytes[] = {' ', 'a', 0x81, 0x40, 0x43, 0x60, 0x88, 0x9F, 0xE0, 0x82};
    for (int iRun = 0; iRun < 20000; ++iRun) {
        std::string s(rng() % 32, ' ');
        for (char& c : s)
            c = static_cast<char>(rng() % 4 ? kBytes[rng() % sizeof kBytes] : 1 + rng() % 255);
        std::string sWalked;
        for (size_t i = 0; i < s.size(); i += JCharLen(s.c_str() + i)) {
            const bool bKugiri = JCharLen(s.c_str() + i) == 2 &&
                                 std::count(vKugiriJ.begin(), vKugiriJ.end(), s.substr(i, 2));
            if (!bKugiri) {
                sWalked += s.substr(i, JCharLen(s.c_str() + i));
                continue;
            }
            const unsigned uHan = zen2han(static_cast<unsigned short>(
                static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1])));
            sWalked += static_cast<char>(uHan <= 0xFF ? uHan : ' ');
        }
        ASSERT_EQ(Zen2Han(s), sWalked) << s;
    }
}

} // namespace
