/*
 * Checks the conversion of source text to and from Shift JIS against glibc's iconv, first
 * exhaustively over the BMP and the one- and two-byte codes, then for failures, charset names,
 * UTF-8 detection and display columns. Most tests build a RUN, whose table of area codes lives as
 * long as the RUN: In gives codes to characters without a Shift JIS form, and Out reads them back
 * through the same table. The order of In and SendSjis calls on one RUN therefore decides which
 * code a character gets. InFails and OutFails hand back the raw status: 0 for success, -1 for
 * bytes or characters that don't convert, -2 for a full area, -3 for input that would not come
 * back byte for byte.
 */
#include "foundation/charconv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/jctype.h"
#include "testutil.h"

namespace {

using charconv::CHARSET;
using charconv::GAIJI;

// glibc's iconv on one whole string, as the reference the module is held to; false when the
// string does not convert.
class ICONV {
  public:
    ICONV(const char* szTo, const char* szFrom) : cd(iconv_open(szTo, szFrom)) {}
    ~ICONV() { iconv_close(cd); }
    bool Convert(const std::string& sIn, std::string& sOut) {
        // Puts the descriptor back in its initial state, as an earlier string may have failed
        // halfway or left a shift state behind.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Room for growth: a half-width kana is one byte in CP932 and three in UTF-8. The 16 extra
        // bytes leave space for a closing shift sequence, even when the input is empty.
        sOut.assign(4 * sIn.size() + 16, '\0');
        // iconv takes a non-const pointer but only reads through it.
        char* npIn = const_cast<char*>(sIn.data());
        size_t nIn = sIn.size();
        char* npOut = &sOut[0];
        size_t nOut = sOut.size();
        // iconv returns -1 on failure and otherwise the number of irreversible conversions, so a
        // one-way mapping counts as success here; callers that want a true form convert back and
        // compare. The second call, without input, flushes what a stateful charset still holds.
        bool bOk = iconv(cd, &npIn, &nIn, &npOut, &nOut) != static_cast<size_t>(-1) &&
                   iconv(cd, nullptr, nullptr, &npOut, &nOut) != static_cast<size_t>(-1);
        // Trimmed on failure too, so sOut then holds whatever came before the bad input; callers
        // go by the result first.
        sOut.resize(sOut.size() - nOut);
        return bOk;
    }

  private:
    iconv_t cd;
};

// Lays the character out as four bytes, lowest first, and lets iconv encode it: U+6574 becomes 74
// 65 00 00 and comes out as E6 95 B4. The byte order is part of the charset name, so U+FEFF passes
// as a character instead of being taken for a mark.
std::string Utf8(char32_t ch) {
    static ICONV fromUcs4("UTF-8", "UTF-32LE");
    std::string sUcs4;
    for (int i = 0; i < 4; ++i)
        sUcs4 += static_cast<char>(ch >> (8 * i) & 0xFF);
    std::string s;
    EXPECT_TRUE(fromUcs4.Convert(sUcs4, s)) << std::hex << ch;
    return s;
}

// Writes a code as its bytes in text order: 0x8160 gives 81 60, 0x005C the single byte 5C. Lead
// bytes lie above 0x80, so a double-byte code is not mistaken for a single one.
std::string Code(unsigned short w) {
    std::string s;
    if (w > 0xFF) s += static_cast<char>(w >> 8);
    return s + static_cast<char>(w);
}

// Whether s is exactly one code of the area: ten lead bytes with 188 trail bytes each make the
// 1,880 codes from F0 40 to F9 FC.
bool IsAreaCode(const std::string& s) {
    if (s.size() != 2) return false;
    unsigned char cLead = static_cast<unsigned char>(s[0]),
                  cTrail = static_cast<unsigned char>(s[1]);
    return cLead >= 0xF0 && cLead <= 0xF9 && IsTrail(cTrail);
}

// One charset over a table of its own, as a run has them.
struct RUN {
    GAIJI gaiji;
    // Built from gaiji, so it has to be declared after it: members are initialised in the order of
    // declaration.
    CHARSET charset{gaiji};
    explicit RUN(const char* szName) { EXPECT_TRUE(charset.Open(szName)) << szName; }
    // A failure is recorded but doesn't stop the test; what was converted so far is returned, and
    // the caller's comparison then fails as well.
    std::string In(const std::string& s) {
        std::string sSjis;
        int iLine = 0;
        EXPECT_EQ(charset.ToSjis(s.data(), s.size(), sSjis, iLine), 0) << s << " line " << iLine;
        return sSjis;
    }
    std::string Out(const std::string& s) {
        std::string sOut;
        int iLine = 0;
        EXPECT_EQ(charset.FromSjis(s.data(), s.size(), sOut, iLine), 0) << s << " line " << iLine;
        return sOut;
    }
    // The status of ToSjis, with its line.
    int InFails(const std::string& s, int& iLine) {
        std::string sSjis;
        // Cleared so that a line number left by an earlier call can't satisfy the caller's check.
        iLine = 0;
        return charset.ToSjis(s.data(), s.size(), sSjis, iLine);
    }
    int OutFails(const std::string& s, int& iLine) {
        std::string sOut;
        iLine = 0;
        return charset.FromSjis(s.data(), s.size(), sOut, iLine);
    }
};

// With a table, codes of the area read as the characters they were given to; without one, as
// CP932's private-use characters. Bytes that form no character stay in the result, so no status is
// asked for.
std::string Message(const std::string& sSjis, const GAIJI* npGaiji = nullptr) {
    std::string s;
    charconv::SjisToUtf8(sSjis.data(), sSjis.size(), s, npGaiji);
    return s;
}

// Until a conversion into Shift JIS builds the whole table (none does here, and each test runs
// in a process of its own), messages decode each code as it is first met: every code as iconv
// reads it, or kept as it is.
TEST(CharConv, MessagesReadEveryCodeAsCp932DoesBeforeAnyWholeTable) {
    ICONV fromCp932("UTF-8", "CP932");
    for (int iLead = 0; iLead < 0x100; ++iLead) {
        const bool bLead = IsLead(static_cast<unsigned char>(iLead));
        // A lead byte is tried with all 256 partners, including those that are no trail byte; any
        // other byte stands alone and takes one pass.
        for (int iTrail = 0; iTrail < (bLead ? 0x100 : 1); ++iTrail) {
            const std::string sCode = bLead ? Code(static_cast<unsigned short>(iLead << 8 | iTrail))
                                            : Code(static_cast<unsigned short>(iLead));
            std::string sChar;
            const std::string sWant = fromCp932.Convert(sCode, sChar) ? sChar : sCode;
            EXPECT_EQ(Message(sCode), sWant) << std::hex << iLead << " " << iTrail;
            // The second request meets a code that has been decoded before, and must give the same
            // answer as the first.
            EXPECT_EQ(Message(sCode), sWant) << "asked again";
        }
    }
}

TEST(CharConv, EveryBmpCharacterWithARoundTripFormKeepsItAndEveryOtherGetsAnAreaCode) {
    ICONV toCp932("CP932", "UTF-8"), fromCp932("UTF-8", "CP932");
    // Counts the characters with a form, so the test can't pass merely because the reference
    // refused them and each got an area code. The lower bound is 128 ASCII characters + 63
    // half-width kana + 6,879 of JIS X 0208.
    int iForms = 0;
    for (char32_t chFirst = 0; chFirst < 0x10000; chFirst += 1000) {
        // Even if none of the thousand has a form, they fit into one table, whereas the whole BMP
        // would fill it and In would fail. The range takes 66 tables, the last from 65,000 to
        // 65,535.
        RUN run(charconv::kUtf8); // a table for each thousand: the area holds 1,880
        for (char32_t ch = chFirst; ch < chFirst + 1000 && ch < 0x10000; ++ch) {
            // Surrogates are no characters, and Utf8 would report a failure for them.
            if (ch >= 0xD800 && ch <= 0xDFFF) continue;
            const std::string sUtf8 = Utf8(ch);
            std::string sCode, sBack;
            // A form has to survive the way back: U+301C is written as 0x8160, but that reads as
            // U+FF5E, so it has none. U+E000 to U+E757 do survive, yet their codes lie in the
            // area, so they are checked as area codes.
            const bool bForm = toCp932.Convert(sUtf8, sCode) && fromCp932.Convert(sCode, sBack) &&
                               sBack == sUtf8 && !IsAreaCode(sCode);
            const std::string sSjis = run.In(sUtf8);
            if (bForm) {
                ++iForms;
                EXPECT_EQ(sSjis, sCode) << std::hex << ch;
            } else {
                EXPECT_TRUE(IsAreaCode(sSjis)) << std::hex << ch;
            }
            EXPECT_EQ(run.Out(sSjis), sUtf8) << std::hex << ch;
        }
    }
    // ASCII, the half-width kana and JIS X 0208 alone make 7,070.
    EXPECT_GT(iForms, 7070);
}

TEST(CharConv, EveryCodeIsWrittenAsCp932ReadsItAndComesBackWhenItIsTheForm) {
    ICONV fromCp932("UTF-8", "CP932"), toCp932("CP932", "UTF-8");
    RUN run(charconv::kUtf8);
    for (int iLead = 0; iLead < 0x100; ++iLead) {
        const bool bLead = IsLead(static_cast<unsigned char>(iLead));
        for (int iTrail = 0; iTrail < (bLead ? 0x100 : 1); ++iTrail) {
            const std::string sCode = bLead ? Code(static_cast<unsigned short>(iLead << 8 | iTrail))
                                            : Code(static_cast<unsigned short>(iLead));
            std::string sChar, sForm;
            int iLine;
            if (!fromCp932.Convert(sCode, sChar)) {
                // The strict conversion refuses a code that iconv can't read, while a message,
                // which must still be printed, keeps its bytes.
                EXPECT_EQ(run.OutFails(sCode, iLine), -1) << std::hex << iLead << " " << iTrail;
                EXPECT_EQ(Message(sCode), sCode) << "kept as it is";
                continue;
            }
            EXPECT_EQ(run.Out(sCode), sChar) << std::hex << iLead << " " << iTrail;
            EXPECT_EQ(Message(sCode), sChar) << std::hex << iLead << " " << iTrail;
            // Codes of the area read back through the table; duplicates read as the other code.
            ASSERT_TRUE(toCp932.Convert(sChar, sForm));
            // Left out before In is called: the code a private-use character gets depends on what
            // the table has already given out.
            if (IsAreaCode(sCode)) continue;
            // Compares two truths, so duplicates are covered too: 0xEEF9 reads as ￢, whose form is
            // 0x81CA, and both sides are false. For 0x81CA itself both are true.
            EXPECT_EQ(run.In(sChar) == sCode, sForm == sCode) << sChar;
        }
    }
}

TEST(CharConv, OneWayCharactersGetCodesOfTheirOwnAndTheirTargetsKeepTheirForms) {
    struct Case {
        char32_t ch;
        unsigned short wOneWay; // where CP932 writes it, reading back as another character
    };
    const Case kOneWay[] = {
        {0x301C, 0x8160}, // 〜 (reads back as ～)
        {0x2212, 0x817C}, // − (－)
        {0x00A2, 0x8191}, // ¢ (￠)
        {0x00A3, 0x8192}, // £ (￡)
        {0x00AC, 0x81CA}, // ¬ (￢)
        {0x2014, 0x815C}, // — (―)
        {0x00A5, 0x005C}, // ¥ (a backslash, which would escape in a literal)
        {0x203E, 0x007E}, // ‾ (a tilde)
    };
    RUN run(charconv::kUtf8);
    std::set<std::string> setCodes;
    for (const Case& c : kOneWay) {
        const std::string sSjis = run.In(Utf8(c.ch));
        EXPECT_TRUE(IsAreaCode(sSjis)) << std::hex << c.ch;
        EXPECT_NE(sSjis, Code(c.wOneWay));
        // Collected to show below that no two of these characters share a code.
        setCodes.insert(sSjis);
        EXPECT_EQ(run.Out(sSjis), Utf8(c.ch));
    }
    EXPECT_EQ(setCodes.size(), std::size(kOneWay));
    // The characters that the codes above really stand for, plus the full-width backslash; here
    // wOneWay is the proper form. They go through the same run, so codes already given to the
    // one-way characters must not have displaced them.
    const Case kForms[] = {{0xFF5E, 0x8160}, {0xFF0D, 0x817C}, {0xFFE0, 0x8191},
                           {0xFFE1, 0x8192}, {0xFFE2, 0x81CA}, {0x2015, 0x815C},
                           {'\\', 0x5C},     {'~', 0x7E},      {0xFF3C, 0x815F}};
    for (const Case& c : kForms)
        EXPECT_EQ(run.In(Utf8(c.ch)), Code(c.wOneWay)) << std::hex << c.ch;
}

TEST(CharConv, EmojiAndRareKanjiInCommentsComeBackAndKeepTheirCodesAcrossFiles) {
    RUN run(charconv::kUtf8);
    const std::string sMain = u8"整数 横; // 😀 と 𠮷野家 😀\r\n"
                              u8"#include \"a.jhp\"\r\n";
    const std::string sSjis = run.In(sMain);
    // 整数 横; in Shift JIS, then the comment: the emoji's code twice, 𠮷's once.
    ASSERT_EQ(sSjis.substr(0, 12), "\x90\xae\x90\x94 \x89\xa1; // ");
    // The prefix takes 12 bytes: 整数 4, a space, 横 2, and "; // " 5. The emoji follows at 12, a
    // space, と at 15 and a space, which puts the kanji at 18.
    const std::string sEmoji = sSjis.substr(12, 2), sKanji = sSjis.substr(18, 2);
    EXPECT_TRUE(IsAreaCode(sEmoji));
    EXPECT_TRUE(IsAreaCode(sKanji));
    EXPECT_NE(sEmoji, sKanji);
    // 15 bytes from offset 12: emoji 2, space, と 2, space, kanji 2, 野家 4, space, emoji 2. Both
    // emoji must carry the same code.
    EXPECT_EQ(sSjis.substr(12, 15), sEmoji + " \x82\xc6 " + sKanji + "\x96\xec\x89\xc6 " + sEmoji);
    EXPECT_EQ(run.Out(sSjis), sMain);
    // A header of the same run.
    const std::string sHeader = u8"// 𠮷 😀\n";
    // The characters come in the opposite order here, so the codes must be remembered from the
    // first text, not given out anew by position.
    EXPECT_EQ(run.In(sHeader), "// " + sKanji + " " + sEmoji + "\n");
    EXPECT_EQ(run.Out(run.In(sHeader)), sHeader);
}

TEST(CharConv, AByteOrderMarkComesBack) {
    RUN run(charconv::kUtf8);
    for (const char* sz : {u8"\uFEFF#include \"a.jhp\"\r\n", u8"\uFEFF"}) {
        const std::string s = sz;
        const std::string sSjis = run.In(s);
        // Shift JIS has no form for U+FEFF, so the mark is carried through as an ordinary
        // character with an area code.
        EXPECT_TRUE(IsAreaCode(sSjis.substr(0, 2)));
        // The mark takes three bytes in UTF-8 and two in Shift JIS; what follows it is ASCII and
        // equal in both.
        EXPECT_EQ(sSjis.substr(2), s.substr(3));
        EXPECT_EQ(run.Out(sSjis), s);
    }
}

TEST(CharConv, PrivateUseCharactersAreNeverTakenForCodesGivenToOthers) {
    // CP932 writes U+E000-U+E757 in the area itself; whatever comes first, each keeps its own.
    for (const char* sz : {u8"😀\uE000\uE757\uE001😀\uE000", u8"\uE001\uE000😀\uE757"}) {
        // A fresh table for each text, since the point is which character reaches the table first.
        RUN run(charconv::kUtf8);
        EXPECT_EQ(run.Out(run.In(sz)), sz);
    }
    {
        RUN run(charconv::kUtf8);
        const std::string sEmoji = run.In(u8"😀");
        EXPECT_EQ(sEmoji, "\xF0\x40") << "the first code";
        // CP932's own code for U+E000 is F0 40, which the emoji now holds, so the character has to
        // move to another one.
        EXPECT_NE(run.In(u8"\uE000"), sEmoji);
        // A code that was not given out is CP932's character.
        EXPECT_EQ(run.Out("\xF0\x43\xF9\xFC"), u8"\uE003\uE757");
        EXPECT_EQ(Message("\xF0\x40", &run.gaiji), u8"😀");
        EXPECT_EQ(Message("\xF0\x40"), u8"\uE000") << "without the table";
        // Shift JIS text after the code was given: a conflict it reports.
        EXPECT_EQ(run.gaiji.SendSjis("a\xF0\x40", 3), -1);
    }
    {
        // Shift JIS text read as it is (a configuration file) keeps its codes.
        RUN run(charconv::kUtf8);
        // The length of 5 covers 整, the area code and a lead byte without a partner. The area code
        // is reserved for its own character; the lone byte is no conflict.
        EXPECT_EQ(run.gaiji.SendSjis("\x90\xae\xF0\x40\xF0", 5), 0)
            << "a lone lead byte at the end";
        EXPECT_EQ(run.gaiji.SendSjis("\xF0\x40", 2), 0) << "kept twice";
        // F0 40 is reserved, so the emoji gets the next code, F0 41, and U+E000 keeps its own.
        EXPECT_EQ(run.In(u8"😀\uE000"), "\xF0\x41\xF0\x40");
        EXPECT_EQ(run.Out("\xF0\x40\xF0\x41"), u8"\uE000😀");
    }
    {
        // A private-use character given another code before its own was kept: both read as it.
        RUN run(charconv::kUtf8);
        // Nothing is reserved yet, so U+E002 gets the first free code and not F0 42, which CP932
        // has for it.
        EXPECT_EQ(run.In(u8"\uE002"), "\xF0\x40");
        EXPECT_EQ(run.gaiji.SendSjis("\xF0\x42", 2), 0);
        // The code given first stays in use, so text converted before and after the reservation
        // agrees.
        EXPECT_EQ(run.In(u8"\uE002"), "\xF0\x40");
        EXPECT_EQ(run.Out("\xF0\x40\xF0\x42"), u8"\uE002\uE002");
    }
}

TEST(CharConv, TheAreaGivesEachOfItsCodesOnceThenNamesTheLineThatFoundItFull) {
    RUN run(charconv::kUtf8);
    std::string sText;
    // Fills the area exactly, with U+1F000 to U+1F757, none of which has a form in CP932.
    for (char32_t i = 0; i < GAIJI::kCodes; ++i)
        sText += Utf8(0x1F000 + i) + "\r\n";
    const std::string sSjis = run.In(sText);
    std::set<std::string> setCodes;
    // Each line is a two-byte code and CR LF, four bytes in all.
    for (size_t i = 0; i < sSjis.size(); i += 4) {
        EXPECT_TRUE(IsAreaCode(sSjis.substr(i, 2))) << i;
        setCodes.insert(sSjis.substr(i, 2));
    }
    EXPECT_EQ(setCodes.size(), static_cast<size_t>(GAIJI::kCodes));
    // std::string compares bytes as unsigned, so the set's first and last entries are the lowest
    // and highest codes; with 1,880 distinct codes the whole area is in use.
    EXPECT_EQ(*setCodes.begin(), "\xF0\x40");
    EXPECT_EQ(*setCodes.rbegin(), "\xF9\xFC");
    EXPECT_EQ(run.Out(sSjis), sText);
    int iLine;
    EXPECT_EQ(run.InFails(u8"a\n😀\n\uE000\n", iLine), -2);
    EXPECT_EQ(iLine, 3);
    // F0 40 belongs to U+1F000 by now, so it can't be kept for U+E000.
    EXPECT_EQ(run.gaiji.SendSjis("\xF0\x40", 2), -1);
    // The characters that have codes still convert.
    EXPECT_EQ(run.Out(run.In(sText.substr(0, 40))), sText.substr(0, 40));
}

TEST(CharConv, InvalidUtf8NamesItsLineUnderEveryKindOfLineEnd) {
    const char* const kBad[] = {
        "\xE6\x95",             // truncated, then more text
        "\xC0\xAF",             // overlong '/'
        "\xE0\x80\xAF",         // overlong in three bytes
        "\xED\xA0\x80",         // a surrogate
        "\xF4\x90\x80\x80",     // beyond U+10FFFF
        "\xF8\x88\x80\x80\x80", // five bytes
        "\x80",                 // a continuation byte alone
        "\xFF",
    };
    RUN run(charconv::kUtf8);
    for (const char* szEnd : {"\n", "\r\n", "\r"})
        for (const char* szBad : kBad) {
            const std::string e = szEnd;
            int iLine;
            // The bad bytes stand between other characters on the third line, so both the scan
            // before them and the count of line ends are put to the test.
            EXPECT_EQ(run.InFails("a" + e + u8"整数" + e + "x" + szBad + "y" + e + "z", iLine), -1);
            EXPECT_EQ(iLine, 3) << szBad;
            EXPECT_EQ(run.InFails(std::string(szBad) + e, iLine), -1);
            EXPECT_EQ(iLine, 1) << szBad;
            // The lines are "a", an empty one, "b" and the cut-off character, so the answer is 4;
            // CR LF has to count as one end for that.
            EXPECT_EQ(run.InFails("a" + e + e + "b" + e + "\xE6\x95", iLine), -1) << "at the end";
            EXPECT_EQ(iLine, 4);
        }
    int iLine;
    EXPECT_EQ(run.InFails("a\r\r\nb\n\n\xC0\xAF", iLine), -1);
    EXPECT_EQ(iLine, 5);
}

TEST(CharConv, LongTextsConvertAcrossPiecesAndCountLinesAcrossThem) {
    RUN run(charconv::kUtf8);
    std::string sText;
    // A fixed seed makes the text the same in each run, so a failure can be repeated.
    std::mt19937 rng(17);
    const char* const kParts[] = {"x", "\r", "\n", "\r\n", u8"😀", u8"整", u8"\uE000", u8"ｱ"};
    // The number of the line the text ends on, which is 1 for an empty text.
    int iLines = 1;
    while (sText.size() < 300000) {
        const std::string sPart = kParts[rng() % std::size(kParts)];
        // An LF right after a CR would merge with it into one line end, while iLines would count
        // two.
        if (sPart == "\n" && !sText.empty() && sText.back() == '\r') continue;
        iLines += sPart == "\r" || sPart == "\n" || sPart == "\r\n";
        sText += sPart;
    }
    EXPECT_EQ(run.Out(run.In(sText)), sText);
    int iLine;
    // The x keeps a CR at the end of sText from merging with the added LF, so the surrogate lies
    // exactly one line further on.
    EXPECT_EQ(run.InFails(sText + "x\n\xED\xA0\x80", iLine), -1);
    EXPECT_EQ(iLine, iLines + 1);
}

TEST(CharConv, RandomTextsComeBackExactly) {
    // Mixes controls, characters with a form, one-way characters, both ends of the private-use
    // range CP932 covers and the one just past it, a noncharacter and characters beyond the BMP.
    // One table serves the 500 texts, as 33 characters can't fill it.
    const char32_t kPool[] = {
        0,      '\t',   '\n',   '\r',   ' ',    'a',    '\\',   '~',    0x7F,    0x80,    0xA5,
        0xE9,   0x2014, 0x2015, 0x2212, 0x301C, 0x3042, 0x30AC, 0x4E00, 0x7E8A,  0x9AD9,  0xE000,
        0xE757, 0xE758, 0xFEFF, 0xFF5E, 0xFF71, 0xFF9F, 0xFFFD, 0xFFFF, 0x1F600, 0x20BB7, 0x10FFFF};
    std::mt19937 rng(16);
    RUN run(charconv::kUtf8);
    for (int iCase = 0; iCase < 500; ++iCase) {
        std::string s;
        // 0 to 39 characters, so the empty text comes up too.
        for (int i = static_cast<int>(rng() % 40); i > 0; --i)
            s += Utf8(kPool[rng() % std::size(kPool)]);
        const std::string sSjis = run.In(s);
        EXPECT_EQ(run.Out(sSjis), s);
        int iLine;
        EXPECT_EQ(run.OutFails(sSjis, iLine), 0) << "valid Shift JIS, every lead byte paired";
    }
}

TEST(CharConv, BytesThePassesAddConvertAsCp932ReadsThem) {
    RUN run(charconv::kUtf8);
    // Half-width kana made by the width conversion, and its voicing marks.
    EXPECT_EQ(run.Out("int \xC3\xDE\xB0\xC0 = 0; \xA1\xA2\xA3\xA4\xA5\xDF\r\n"),
              u8"int ﾃﾞｰﾀ = 0; ｡｢｣､･ﾟ\r\n");
    struct Case {
        std::string sSjis;
        int iLine;
    };
    const Case kNoForm[] = {
        {"a\r\n\x81\r\n", 2},         // a lead byte taking the line end
        {"a\nb\n\x83", 3},            // a lead byte at the end
        {"a\rb\r\x80", 3},            // bytes CP932 has no character for
        {"\xA0", 1},                  //
        {"a\r\n\r\n\xFD\xFE\xFF", 3}, //
        {"\x85\x40", 1},              // an unassigned code
    };
    for (const Case& c : kNoForm) {
        int iLine;
        EXPECT_EQ(run.OutFails(c.sSjis, iLine), -1) << c.sSjis;
        EXPECT_EQ(iLine, c.iLine) << c.sSjis;
    }
    // A character the charset cannot hold.
    RUN latin("iso-8859-1");
    // CP932 has no é, so it travels as an area code and comes back as the byte E9.
    EXPECT_EQ(latin.Out(latin.In("caf\xE9\n")), "caf\xE9\n");
    int iLine;
    // B1 is the half-width kana ｱ in Shift JIS, a valid character for which ISO-8859-1 has no
    // byte.
    EXPECT_EQ(latin.OutFails("cafe\n\xB1\n", iLine), -1);
    EXPECT_EQ(iLine, 2);
}

TEST(CharConv, ShiftJisPassesUntouchedWhateverItsBytes) {
    RUN run("cp932");
    EXPECT_EQ(run.charset.GetName(), charconv::kShiftJis);
    std::string sAll;
    // Descending order takes in bytes CP932 has no character for as well as invalid pairs, and the
    // 0x81 added below ends the text on a lead byte without a partner.
    for (int c = 255; c >= 0; --c)
        sAll += static_cast<char>(c);
    sAll += "\x81";
    EXPECT_EQ(run.In(sAll), sAll);
    EXPECT_EQ(run.Out(sAll), sAll);
    // The emoji gets the first code of the area, so neither conversion had given it out or
    // reserved it.
    EXPECT_EQ(run.gaiji.SendChar(0x1F600), 0xF040) << "the table untouched";
}

TEST(CharConv, OtherCharsetsConvertWhereTheirBytesComeBackExactly) {
    ICONV toEuc("EUC-JP", "CP932");
    const std::string sSjis = "\x90\xae\x90\x94 \x89\xa1; // \x83\x66\x81\x5b\x83\x5e\r\n";
    std::string sEuc;
    ASSERT_TRUE(toEuc.Convert(sSjis, sEuc));
    RUN euc("euc-jp");
    EXPECT_EQ(euc.charset.GetName(), "EUC-JP");
    EXPECT_EQ(euc.In(sEuc), sSjis);
    EXPECT_EQ(euc.Out(sSjis), sEuc);

    // Without a byte order in its name UTF-16 reads the byte order mark as no character and
    // writes in the machine's order.
    RUN utf16("UTF-16");
    int iLine;
    // The mark, a and LF in the byte order this machine does not use. The explicit length is
    // needed because the text contains NUL bytes, and the split literal keeps the a from being
    // read as a hex digit.
    const std::string sOtherOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                                        ? std::string("\xFE\xFF\0a\0\n", 6)
                                        : std::string("\xFF\xFE"
                                                      "a\0\n\0",
                                                      6);
    // Reading succeeds, but writing back would change the byte order, so the input is refused
    // instead of being altered silently.
    EXPECT_EQ(utf16.InFails(sOtherOrder, iLine), -3);
    EXPECT_EQ(iLine, 1);
    RUN utf16le("utf-16le");
    // 😀 is the surrogate pair D83D DE00, stored as 3D D8 00 DE, and 3D is the "=". With the byte
    // order in the name, the mark is kept as a character and comes back.
    const std::string sLe("\xFF\xFE"
                          "a\0\n\0=\xD8\0\xDE",
                          10); // BOM a LF 😀
    EXPECT_EQ(utf16le.Out(utf16le.In(sLe)), sLe);
    // A stateful charset where a redundant shift would be lost.
    RUN jis("ISO-2022-JP");
    // ESC ( B selects ASCII, which is already in force. It stands for no character, so writing the
    // text again would drop it.
    EXPECT_EQ(jis.InFails("a\r\n\x1B(Bb\r\n", iLine), -3);
    EXPECT_EQ(iLine, 2);
}

TEST(CharConv, CharsetNamesAndTheirCanonicalForms) {
    struct Case {
        const char* szName;
        const char* szCanonical; // null: refused
    };
    // Spellings of Shift JIS and of UTF-8 each come down to one name; the other accepted names are
    // only put in capitals. A suffix such as //IGNORE is refused although glibc's iconv_open takes
    // it, since it would let characters be dropped without an error.
    const Case kCases[] = {
        {"shift_jis", "SHIFT_JIS"},
        {"Shift-JIS", "SHIFT_JIS"},
        {"SJIS", "SHIFT_JIS"},
        {"cp932", "SHIFT_JIS"},
        {"windows-31j", "SHIFT_JIS"},
        {"utf-8", "UTF-8"},
        {"UTF8", "UTF-8"},
        {"euc-jp", "EUC-JP"},
        {"latin1", "LATIN1"},
        {"utf-8//IGNORE", nullptr},
        {"cp932//TRANSLIT", nullptr},
        {"", nullptr},
        {"-", nullptr},
        {"no-such-charset", nullptr},
    };
    for (const Case& c : kCases) {
        // A marker that must survive a refusal: the output is written only when the name is
        // accepted.
        std::string sCanonical = "unchanged";
        EXPECT_EQ(charconv::AcceptCharset(c.szName, sCanonical), c.szCanonical != nullptr)
            << c.szName;
        EXPECT_EQ(sCanonical, c.szCanonical ? c.szCanonical : "unchanged") << c.szName;
    }
    RUN run("utf-8");
    // A failed Open leaves the charset in use, as the conversion below confirms.
    EXPECT_FALSE(run.charset.Open("no-such-charset"));
    EXPECT_EQ(run.charset.GetName(), charconv::kUtf8) << "kept";
    EXPECT_EQ(run.In(u8"横"), "\x89\xa1");
}

TEST(CharConv, TheHintTakesUtf8JapaneseOnly) {
    struct Case {
        std::string sText;
        bool bHint;
    };
    // The hint needs two things: the whole text is valid UTF-8, and at least one character lies
    // above ASCII. A byte order mark alone is enough for the second.
    const Case kCases[] = {
        {u8"文字 名前; // 値を入れる\n", true},
        {u8"// を\n", true},
        {"\x90\xae\x90\x94 \x89\xa1; // x\r\n", false}, // Shift JIS
        {"int x; // x\r\n", false},                     // ASCII only
        {"", false},
        {std::string(u8"// を") + "\xC0\xAF", false},             // not valid UTF-8
        {"\x89\xa1\x83", false},                                  // neither
        {std::string(u8"// を") + "\xF8\x88\x80\x80\x80", false}, // beyond Unicode
        // UTF-8 whose bytes happen to be valid Shift JIS as well is UTF-8 all the same.
        {u8"整数 横; // x\r\n", true},
        {u8"// café ｱ", true},
        {u8"\uFEFF", true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(charconv::LooksLikeUtf8(c.sText.data(), c.sText.size()), c.bHint) << c.sText;
}

// The first byte above ASCII is found wherever it lies, whole blocks being passed over first.
TEST(CharConv, TheHintFindsTheFirstCharacterAnywhere) {
    const struct {
        std::string s;
        bool bHint;
    } kCases[] = {{u8"を\n", true}, {"\x89\xa1\n", false}, {"\xE3\x81\n", false}};
    // Lengths on both sides of 8, 256 and 512 put the character at the end of a block, at the
    // start of the next or across both; 0 leaves it at the very beginning.
    for (size_t k : {0, 1, 7, 8, 255, 256, 257, 511, 512, 1000, 4096}) {
        const std::string sAscii(k, 'x');
        for (const auto& c : kCases) {
            const std::string s = sAscii + c.s + sAscii;
            EXPECT_EQ(charconv::LooksLikeUtf8(s.data(), s.size()), c.bHint)
                << k << " " << testing::PrintToString(c.s);
        }
    }
}

TEST(CharConv, Utf8CharacterLengths) {
    // A length of 2 to 4 is a whole character, 0 a valid beginning that the text cuts short, -1
    // anything else, ASCII included. So E3 82 gives 0, since more bytes could complete it, but E3
    // 82 followed by x gives -1.
    const struct {
        std::string s;
        int iLen;
    } kCases[] = {
        {u8"é", 2},
        {u8"を", 3},
        {u8"😀", 4},
        {u8"\U0010FFFF", 4},
        {"\xE3\x82", 0},
        {"\xF0\x9F\x98", 0},
        {"x", -1},
        {"\x80\x80", -1},
        {"\xC1\xBF", -1},
        {"\xE0\x9F\xBF", -1},     // overlong
        {"\xED\xA0\x80", -1},     // a surrogate
        {"\xF4\x90\x80\x80", -1}, // beyond U+10FFFF
        {"\xF5\x80\x80\x80", -1},
        {"\xE3\x82x", -1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(charconv::Utf8Len(c.s.data(), c.s.size()), c.iLen) << testing::PrintToString(c.s);
}

TEST(CharConv, TheLocaleDecidesTheMessageCharset) {
    struct Case {
        const char *szLcAll, *szLcCtype, *szLang;
        bool bUtf8;
    };
    // The first variable that is set and not empty decides alone, even when a later one names
    // UTF-8. In it the codeset counts, from the dot up to an @, whatever its case and with or
    // without the hyphen.
    const Case kCases[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "ja_JP.UTF-8", true},
        {nullptr, nullptr, "C.utf8", true},
        {nullptr, nullptr, "de_DE.utf-8@euro", true},
        {"ja_JP.Utf8", nullptr, "C", true},
        {"C", "ja_JP.UTF-8", "ja_JP.UTF-8", false}, // LC_ALL first
        {"", "ja_JP.UTF-8", "C", true},             // empty counts as unset
        {nullptr, "ja_JP.SJIS", "ja_JP.UTF-8", false},
        {nullptr, nullptr, "POSIX", false},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "ja_JP.eucJP", false},
        {nullptr, nullptr, "ja_JP", false},
        {nullptr, nullptr, "UTF-8", false}, // no codeset named
        {"", "", "", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(charconv::LocaleIsUtf8(c.szLcAll, c.szLcCtype, c.szLang), c.bUtf8)
            << (c.szLcAll ? c.szLcAll : "-") << " " << (c.szLcCtype ? c.szLcCtype : "-") << " "
            << (c.szLang ? c.szLang : "-");
    // The call without arguments takes the three values from the environment; LC_CTYPE has to win
    // over LANG here.
    testutil::EnvVar all("LC_ALL", nullptr), ctype("LC_CTYPE", "ja_JP.UTF-8"), lang("LANG", "C");
    EXPECT_TRUE(charconv::LocaleIsUtf8());
}

TEST(CharConv, MessagesInUtf8KeepWhatIsNoCharacter) {
    struct Case {
        std::string sSjis, sUtf8;
    };
    // A byte that begins no character is copied, and reading resumes at the next one: in 81 0A 89
    // A1 the line end survives and 横 is still decoded.
    const Case kCases[] = {
        {"MAIN.JCP(3):undefined symbol \x89\xa1\n", u8"MAIN.JCP(3):undefined symbol 横\n"},
        {"\x82\xc8\x82\xf1\x82\xc5\x82\xa9\x81\x40x", u8"なんでか　x"},
        {"\xB1\xDE", u8"ｱﾞ"},
        {"a\x80"
         "b",
         "a\x80"
         "b"},
        {"a\x81", "a\x81"},                                 // a lone lead byte at the end
        {"\x81\n\x89\xa1", "\x81\n" + std::string(u8"横")}, // a partner that is no trail byte
        {"\xFD\xFF", "\xFD\xFF"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Message(c.sSjis), c.sUtf8) << c.sSjis;
}

} // namespace

// Columns as GCC counts them: wide characters 2, ambiguous ones and half-width kana 1, a tab to
// the next column of 8.
TEST(CharConv, DisplayColumnsCountAsGccDoes) {
    // iByte is an offset into the Shift JIS text, and the result is the column, counted from 1,
    // where that character starts. After "ab" a tab jumps from column 3 to 9; α takes two bytes
    // but one column, so the x after it is in column 2.
    const struct {
        std::string sText;
        size_t iByte;
        int iColumn;
    } kCases[] = {
        {"abc", 0, 1},
        {"abc", 2, 3},
        {"\tx", 1, 9},
        {"ab\tx", 3, 9},
        {"\x82\xa0x", 2, 3},         // あ
        {"\x8a\xbfx", 2, 3},         // 漢
        {"\x82\x60x", 2, 3},         // Ａ
        {"\xb1x", 1, 2},             // ｱ
        {"\x83\xbfx", 2, 2},         // α
        {"\x87\x40x", 2, 2},         // ①
        {"\x84\xa0x", 2, 2},         // ─
        {"\x82\xa0\x82\xa2x", 4, 5}, // あい
        {"abc", 10, 4},              // past the end: the end
    };
    for (const auto& c : kCases)
        EXPECT_EQ(charconv::DisplayColumn(c.sText.data(), c.sText.size(), c.iByte, nullptr),
                  c.iColumn)
            << testing::PrintToString(c.sText) << " " << c.iByte;
}

TEST(CharConv, Utf8CodePointsWellFormedAndNot) {
    const std::string sLine = "a\xE7\x82\xB9\xF0\x9F\x98\x80"; // a, 点, an emoji
    size_t n = 0;
    // n receives the character's length in bytes, which leads to the next one: 点 starts at 1 and
    // takes 3, so the emoji starts at 4.
    EXPECT_EQ(charconv::Utf8CodePoint(sLine, 1, n), U'\u70B9');
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(charconv::Utf8CodePoint(sLine, 4, n), U'\U0001F600');
    EXPECT_EQ(n, 4u);
    // Malformed input gives U+FFFD and a length of 1, even where two bytes of a character are
    // present, so a caller stepping by n moves on and skips no byte unseen.
    EXPECT_EQ(charconv::Utf8CodePoint("\xE7\x82", 0, n), U'\uFFFD');
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(charconv::Utf8CodePoint("\xE7zz", 0, n), U'\uFFFD');
    EXPECT_EQ(n, 1u);
}
