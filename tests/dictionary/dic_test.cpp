#include "dictionary/dic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "foundation/buflen.h"
#include "foundation/dosmisc.h"
#include "foundation/jctype.h"
#include "testutil.h"

namespace {

// Shift JIS texts of the tests.
const std::string kTen = "\x93\x5F";                           // 点
const std::string kTensen = "\x93\x5F\x90\xFC";                // 点線
const std::string kSeisu = "\x90\xAE\x90\x94";                 // 整数
const std::string kFugou = "\x95\x84\x8D\x86\x96\xB3\x82\xB5"; // 符号無し
const std::string kAtai = "\x92\x6C";                          // 値
const std::string kHi = "\x93\xFA";                            // 日

using Hit = std::pair<int, std::string>;

// The search, field 1 as the view gives it (empty when none is found).
Hit Find(JC_DIC& dic, const std::string& key) {
    std::string_view sValue;
    int i = dic.SearchDicC(DICKEY(key.data(), key.size()), sValue);
    return {i, std::string(sValue)};
}

std::string Rec(JC_DIC& dic, int i) {
    std::string sRec;
    if (dic.GetRec(sRec, i) != 0) return "<none>";
    return sRec;
}

class DicTest : public ::testing::Test {
  protected:
    void SetUp() override { Run.Names = dos::TMPNAMES(); }
    std::string DicFile(int n = 1) const { return dir / ("TMP" + std::to_string(n) + ".$$$"); }
    // A record of dic that fails on its way into the file (/dev/full), which is then replaced by
    // one holding sText: dic reads the file itself from then on, its mirror dropped.
    void FailAWrite(JC_DIC& dic, const std::string& sText) {
        ASSERT_EQ(std::remove(DicFile().c_str()), 0);
        ASSERT_EQ(symlink("/dev/full", DicFile().c_str()), 0);
        testutil::Capture out(Run.Msg);
        // The record waits in the stream: the write fails when the file is flushed for a reader.
        EXPECT_EQ(dic.SendData(kAtai.c_str(), "VALUE", ""), 0);
        EXPECT_EQ(dic.GetEntrySum(), 1);
        EXPECT_EQ(out.Stop(), "");
        testutil::Capture flushed(Run.Msg);
        EXPECT_EQ(dic.Flush(), -1);
        EXPECT_EQ(flushed.Stop(), "Close Err (" + DicFile() + ")\n");
        ASSERT_EQ(std::remove(DicFile().c_str()), 0);
        testutil::WriteFile(DicFile(), sText);
    }

    testutil::TempDir dir;
    testutil::EnvVar tmp{"TMP", (dir.Path() + "/").c_str()};
    testutil::RunParts Run;
};

TEST_F(DicTest, FreshDictionaryIsEmptyAndItsFileGoesWithIt) {
    {
        JC_DIC dic{Run.DicFiles, Run.NewFile()};
        ASSERT_TRUE(testutil::Exists(DicFile()));
        EXPECT_EQ(testutil::ReadFile(DicFile()), "");
        EXPECT_EQ(dic.GetEntrySum(), 0);

        std::string_view sKataC = "x";
        EXPECT_EQ(dic.SearchDicC(DICKEY(kTen.c_str()), sKataC), -1);
        EXPECT_EQ(sKataC, "x");

        // GetRec of a missing index does not even open the file.
        std::filesystem::remove(DicFile());
        testutil::Capture out(Run.Msg);
        EXPECT_EQ(Rec(dic, 0), "<none>");
        EXPECT_EQ(out.Stop(), "");
    }
    {
        JC_DIC dic{Run.DicFiles, Run.NewFile()};
        dic.SendData(kTen.c_str(), "POINT", "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// The records reach the file when it is read (record 0 is read from the file) or flushed.
TEST_F(DicTest, SendDataAppendsRecordsByteForByte) {
    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    EXPECT_EQ(dic.SendData(kTen.c_str(), "POINT", "TEST.JCP(12)"), 0);
    EXPECT_EQ(dic.SendData(kTen.c_str(), "POINT", ""), 0);
    EXPECT_EQ(dic.GetEntrySum(), 2);
    EXPECT_EQ(Rec(dic, 0), kTen + ",POINT,TEST.JCP(12)\n");
    EXPECT_EQ(testutil::ReadFile(DicFile()),
              kTen + ",POINT,TEST.JCP(12)\r\n" + kTen + ",POINT\r\n");
    EXPECT_EQ(Rec(dic, 1), kTen + ",POINT\n");

    dic.SendData(kAtai.c_str(), "VALUE", "");
    EXPECT_EQ(dic.Flush(), 0);
    EXPECT_EQ(testutil::ReadFile(DicFile()),
              kTen + ",POINT,TEST.JCP(12)\r\n" + kTen + ",POINT\r\n" + kAtai + ",VALUE\r\n");
    EXPECT_EQ(Rec(dic, 2), kAtai + ",VALUE\n");
    EXPECT_EQ(Rec(dic, 3), "<none>");
    EXPECT_EQ(Rec(dic, -1), "<none>");

    std::string sRec = "x";
    EXPECT_EQ(dic.GetRec(sRec, 3), -1);
    EXPECT_EQ(sRec, "x");
}

TEST_F(DicTest, SearchFindsTheEarliestWholeField0) {
    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    dic.SendData(kTensen.c_str(), "DOTTED", "");
    dic.SendData((kTen + " ").c_str(), "BLANK", "");
    dic.SendData(kTen.c_str(), "FIRST", "A.JCP(1)");
    dic.SendData(kTen.c_str(), "SECOND", "A.JCP(2)");

    EXPECT_EQ(Find(dic, kTen), Hit(2, "FIRST"));
    EXPECT_EQ(Find(dic, kTensen), Hit(0, "DOTTED"));
    EXPECT_EQ(Find(dic, kTen + " "), Hit(1, "BLANK"));
    EXPECT_EQ(Find(dic, "FIRST"), Hit(-1, ""));    // field 1 is no key
    EXPECT_EQ(Find(dic, "A.JCP(1)"), Hit(-1, "")); // nor is the comment
    EXPECT_EQ(Find(dic, "\x93"), Hit(-1, ""));     // half a character matches nothing

    // A record without field 1 gives the empty name, not the receiver as it was.
    dic.SendData(kAtai.c_str(), "", "");
    std::string_view sKataC = "x";
    EXPECT_EQ(dic.SearchDicC(DICKEY(kAtai.c_str()), sKataC), 4);
    EXPECT_EQ(sKataC, "");
}

TEST_F(DicTest, ConstantFileIsCopiedRecordByRecord) {
    const std::string sLong = std::string(150, 'A') + "," + std::string(149, 'B'); // 300 bytes
    const std::string sConst =
        kSeisu + ",int\r\n" + "\r\n" + "NOCOMMA\r\n" + sLong + "\r\n" + kAtai + ",VALUE,c\r\n";
    testutil::WriteFile(dir / "JP_KATA.CFG", sConst);

    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    EXPECT_EQ(dic.ReadConstData((dir / "JP_KATA.CFG").c_str()), 0);
    EXPECT_EQ(testutil::ReadFile(DicFile()), sConst);
    EXPECT_EQ(dic.GetEntrySum(), 5); // the 300-byte line is one record

    EXPECT_EQ(Find(dic, kSeisu), Hit(0, "int"));
    EXPECT_EQ(Find(dic, "NOCOMMA"), Hit(2, ""));
    EXPECT_EQ(Find(dic, std::string(150, 'A')), Hit(3, std::string(149, 'B')));
    EXPECT_EQ(Find(dic, std::string(45, 'B')), Hit(-1, "")); // no record of the line's rest
    EXPECT_EQ(Find(dic, kAtai), Hit(4, "VALUE"));
    EXPECT_EQ(Find(dic, "MISSING"), Hit(-1, ""));

    EXPECT_EQ(Rec(dic, 1), "\n");
    EXPECT_EQ(Rec(dic, 3), sLong + "\n");

    // Declared records follow the constant ones.
    dic.SendData(kTen.c_str(), "POINT", "T.JCP(3)");
    EXPECT_EQ(Find(dic, kTen), Hit(5, "POINT"));
}

TEST_F(DicTest, LastConstantLineWithoutLineEndJoinsTheNextRecord) {
    testutil::WriteFile(dir / "JP_HEN.CFG", kSeisu + ",int\r\n" + kFugou + ",unsigned");

    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    EXPECT_EQ(dic.ReadConstData((dir / "JP_HEN.CFG").c_str()), 0);
    dic.SendData(kAtai.c_str(), "VALUE", "T.JCP(1)");
    dic.Flush();
    EXPECT_EQ(testutil::ReadFile(DicFile()),
              kSeisu + ",int\r\n" + kFugou + ",unsigned" + kAtai + ",VALUE,T.JCP(1)\r\n");
    EXPECT_EQ(dic.GetEntrySum(), 3);

    EXPECT_EQ(Find(dic, kFugou), Hit(1, "unsigned" + kAtai));
    EXPECT_EQ(Find(dic, kAtai), Hit(-1, ""));
    EXPECT_EQ(Find(dic, "MISSING"), Hit(-1, "")); // meets the end of the file
}

// A zero byte hides the rest of its line, line end included, so the next line joins it.
TEST_F(DicTest, ZeroByteInAConstantLineHidesItsLineEnd) {
    testutil::WriteFile(dir / "ZERO.CFG", std::string("A\0B,b\r\nC,c\r\n", 12));
    JC_DIC zero{Run.DicFiles, Run.NewFile()};
    EXPECT_EQ(zero.ReadConstData((dir / "ZERO.CFG").c_str()), 0);
    EXPECT_EQ(zero.GetEntrySum(), 2);
    EXPECT_EQ(Rec(zero, 0), "AC,c\n");
    EXPECT_EQ(Find(zero, "AC"), Hit(0, "c"));
    EXPECT_EQ(Find(zero, "C"), Hit(-1, ""));
}

// Keys of any length and ASCII names of any length are found and returned whole.
TEST_F(DicTest, LongNamesAreHeldWhole) {
    std::string sKey;
    for (int i = 0; i < 50; i++)
        sKey += kHi; // 100 bytes
    const std::string sName(60, 'N');
    testutil::WriteFile(dir / "JP_KATA.CFG", sKey + "," + sName + "\r\n");

    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    dic.ReadConstData((dir / "JP_KATA.CFG").c_str());
    const std::string sDeclared(45, 'D');
    dic.SendData(kTen.c_str(), sDeclared.c_str(), "T.JCP(1)");

    EXPECT_EQ(Find(dic, sKey), Hit(0, sName));
    EXPECT_EQ(Find(dic, sKey.substr(0, 79)), Hit(-1, ""));
    EXPECT_EQ(Find(dic, kTen), Hit(1, sDeclared));
}

// A lead byte takes the byte after it: a comma there separates nothing.
TEST_F(DicTest, FieldsAreCutBetweenCharacters) {
    testutil::WriteFile(dir / "JP_KATA.CFG", "\x82,A,B\r\n");
    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    dic.ReadConstData((dir / "JP_KATA.CFG").c_str());
    EXPECT_EQ(Find(dic, "\x82,A"), Hit(0, "B"));
    EXPECT_EQ(Find(dic, "\x82"), Hit(-1, ""));
}

// A record holds its names and comment whole, however long, and keeps its line end: it never
// runs into the next record, nor does its rest become one. Record 0 is read from the file.
TEST_F(DicTest, LongRecordsAreWhole) {
    const std::string sLongJ = testutil::Repeat(kHi, 150); // 300 bytes
    struct Case {
        std::string J, C, comment;
    } cases[] = {
        {"ABCDE", "F", std::string(300, 'c')},
        {std::string(300, 'J'), std::string(100, 'C'), "X"},
        {sLongJ, "C", ""},
        {sLongJ + kHi, std::string(300, 'C'), sLongJ},
        {std::string(253, 'J') + kHi, "C", "T.JCP(1)"}, // a character across byte 255
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.J.size());
        Run.Names = dos::TMPNAMES();
        JC_DIC dic{Run.DicFiles, Run.NewFile()};
        dic.SendData(c.J.c_str(), c.C.c_str(), c.comment.c_str());
        dic.SendData(kTen.c_str(), "POINT", "");
        dic.SendData(c.J.c_str(), "SECOND", "");
        const std::string sRec = c.J + "," + c.C + (c.comment.empty() ? "" : ",") + c.comment;
        EXPECT_EQ(Rec(dic, 0), sRec + "\n");
        EXPECT_EQ(Rec(dic, 2), c.J + ",SECOND\n");
        EXPECT_EQ(dic.GetEntrySum(), 3);
        EXPECT_EQ(Find(dic, c.J), Hit(0, c.C));
        if (c.J.size() > 254) {
            EXPECT_EQ(Find(dic, c.J.substr(0, 254)), Hit(-1, ""));
        }
        EXPECT_EQ(Find(dic, kTen), Hit(1, "POINT"));
        dic.Flush();
        EXPECT_EQ(testutil::ReadFile(DicFile()),
                  sRec + "\r\n" + kTen + ",POINT\r\n" + c.J + ",SECOND\r\n");
    }
}

TEST_F(DicTest, WorkingFileLiesWhereTmpSays) {
    struct Case {
        const char* szTmp; // null: unset
        std::string file;
    } cases[] = {
        {nullptr, "TMP1.$$$"},
        {"x", "xTMP1.$$$"}, // no separator is inserted
        {"sub/", "sub/TMP1.$$$"},
        {"sub/y", "sub/yTMP1.$$$"},
    };
    std::filesystem::create_directory(dir / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Run.Names = dos::TMPNAMES();
        testutil::EnvVar env("TMP", c.szTmp);
        {
            JC_DIC dic{Run.DicFiles, Run.NewFile()};
            EXPECT_TRUE(testutil::Exists(dir / c.file));
        }
        EXPECT_FALSE(testutil::Exists(dir / c.file));
    }
}

TEST_F(DicTest, TwoDictionariesGetTwoFiles) {
    JC_DIC KataDic{Run.DicFiles, Run.NewFile()};
    JC_DIC HensuDic{Run.DicFiles, Run.NewFile()};
    KataDic.SendData(kTen.c_str(), "POINT", "");
    HensuDic.SendData(kAtai.c_str(), "VALUE", "");
    Run.DicFiles.CloseDicFiles();
    EXPECT_EQ(testutil::ReadFile(DicFile(1)), kTen + ",POINT\r\n");
    EXPECT_EQ(testutil::ReadFile(DicFile(2)), kAtai + ",VALUE\r\n");
}

TEST_F(DicTest, MissingConstantFileLeavesTheDictionaryEmpty) {
    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    testutil::Capture out(Run.Msg);
    EXPECT_EQ(dic.ReadConstData("NONE.CFG"), -1);
    EXPECT_EQ(out.Stop(), "Constant Dic File Opne Err:NONE.CFG\n");
    EXPECT_EQ(dic.GetEntrySum(), 0);
}

// A constant file in another charset is copied as its Shift JIS form; one whose bytes do not
// convert is reported at its line, and nothing of it is loaded.
TEST_F(DicTest, ConstantFileInAnotherCharset) {
    testutil::CHARSETRUN Utf8("utf-8");
    testutil::WriteFile(dir / "JP_KATA.CFG", u8"整数,int\r\n\r\n値,VALUE,c\r\n");
    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    EXPECT_EQ(dic.ReadConstData((dir / "JP_KATA.CFG").c_str(), &Utf8.Charset), 0);
    EXPECT_EQ(testutil::ReadFile(DicFile()), kSeisu + ",int\r\n\r\n" + kAtai + ",VALUE,c\r\n");
    EXPECT_EQ(dic.GetEntrySum(), 3);
    EXPECT_EQ(Find(dic, kAtai), Hit(2, "VALUE"));

    testutil::WriteFile(dir / "JP_HEN.CFG", kSeisu + ",int\r\n");
    JC_DIC bad{Run.DicFiles, Run.NewFile()};
    testutil::Capture out(Run.Msg);
    EXPECT_EQ(bad.ReadConstData((dir / "JP_HEN.CFG").c_str(), &Utf8.Charset), -1);
    EXPECT_EQ(out.Stop(), dir / "JP_HEN.CFG(1):invalid UTF-8\n");
    EXPECT_EQ(bad.GetEntrySum(), 0);
    EXPECT_EQ(Run.Msg.Diag.GetFailures(), RF_READ);
}

// A dictionary whose file cannot be opened reports each operation and stays usable.
TEST_F(DicTest, UnopenableFileIsReportedAndTriedAgain) {
    testutil::WriteFile(dir / "JP_KATA.CFG", kSeisu + ",int\r\n");
    const std::string sSub = dir / "sub/";
    testutil::EnvVar env("TMP", sSub.c_str());
    const std::string sFile = sSub + "TMP1.$$$";

    testutil::Capture out(Run.Msg);
    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    EXPECT_EQ(dic.ReadConstData((dir / "JP_KATA.CFG").c_str()), -1);
    EXPECT_EQ(Find(dic, kSeisu), Hit(-1, ""));
    EXPECT_EQ(dic.GetEntrySum(), 0);
    EXPECT_EQ(out.Stop(), "Dic File Open Err 1 " + sFile + "\nDic File Open Err 4 " + sFile +
                              "\nDic File Open Err 3 " + sFile + "\n");

    std::filesystem::create_directory(sSub);
    EXPECT_EQ(dic.SendData(kTen.c_str(), "POINT", ""), 0);
    EXPECT_EQ(Find(dic, kTen), Hit(0, "POINT"));

    std::filesystem::remove_all(sSub);
    testutil::Capture out2(Run.Msg);
    EXPECT_EQ(Rec(dic, 0), "<none>");
    EXPECT_EQ(Find(dic, kTen), Hit(-1, ""));
    EXPECT_EQ(out2.Stop(),
              "Dic File Open Err 5 " + sFile + "\nDic File Open Err 3 " + sFile + "\n");
}

// A path longer than the system allows is refused, never cut into another name.
TEST_F(DicTest, OverlongPathIsRefused) {
    const std::string sTmp = dir / std::string(PATHBUF, 'a');
    testutil::EnvVar env("TMP", sTmp.c_str());
    testutil::Capture out(Run.Msg);
    {
        JC_DIC dic{Run.DicFiles, Run.NewFile()};
        EXPECT_EQ(Find(dic, kTen), Hit(-1, ""));
    }
    EXPECT_EQ(out.Stop(), "Dic File Open Err 1 " + sTmp + "TMP1.$$$\nDic File Open Err 3 \n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// ---- the mirror against the file ----

// The records of a dictionary file as reading it back gives them: the bytes as a DOS text
// stream reads them (CR LF is LF, a Ctrl-Z ends the file), cut after each line feed, whatever
// the length of a line. The file holds no zero byte (Write stops at one).
std::vector<std::string> FileRecords(const std::string& sPath) {
    const std::string sRaw = testutil::ReadFile(sPath);
    std::string sText;
    for (size_t i = 0; i < sRaw.size() && sRaw[i] != '\x1A'; ++i)
        if (sRaw[i] != '\r' || i + 1 == sRaw.size() || sRaw[i + 1] != '\n') sText += sRaw[i];
    std::vector<std::string> v;
    for (size_t i = 0; i < sText.size();) {
        size_t n = 0;
        while (i + n < sText.size() && (n == 0 || sText[i + n - 1] != '\n'))
            ++n;
        v.push_back(sText.substr(i, n));
        i += n;
    }
    return v;
}

// Field iField of sRec: characters walked from the first, a lead byte with the byte after it;
// empty when the record ends first.
std::string RefField(int iField, const std::string& sRec) {
    auto Step = [&](size_t i) {
        return (IsLead(static_cast<unsigned char>(sRec[i])) && i + 1 < sRec.size()) ? 2 : 1;
    };
    size_t i = 0;
    for (int iComma = 0; iComma < iField; i += Step(i)) {
        if (i == sRec.size() || sRec[i] == '\n') return "";
        if (sRec[i] == ',') ++iComma;
    }
    std::string sField;
    for (size_t n; i < sRec.size() && sRec[i] != '\n' && sRec[i] != ','; i += n) {
        n = Step(i);
        sField.append(sRec, i, n);
    }
    return sField;
}

// Searching and reading record by record from the first, on the records the file holds.
struct REFDIC {
    std::vector<std::string> Recs;
    int iEntrySum;

    // The index and field 1 as the search gives them.
    Hit Search(const std::string& sKey) const {
        for (int i = 0; i < iEntrySum && i < int(Recs.size()); ++i)
            if (RefField(0, Recs[i]) == sKey) return {i, RefField(1, Recs[i])};
        return {-1, ""};
    }
    std::string GetRec(int i) const {
        if (i < 0 || i >= iEntrySum || i >= int(Recs.size())) return "<none>";
        return Recs[i];
    }
};

// Pieces of names, comments and constant lines, with the shapes that matter to the records:
// commas, a lone lead byte, line ends inside a name, Ctrl-Z, lone CRs, over-long text.
const std::vector<std::string> kPieces = {
    kTen,
    kSeisu,
    kAtai,
    kHi,
    kTensen,
    "A",
    "BC",
    ",",
    "\x82",
    "\x81,",
    "x y",
    "\r",
    "\n",
    "\x1A",
    std::string(120, 'L'),
    std::string(140, 'M'),
    kHi + kHi + kHi,
    "(12)",
    "",
};

std::string RandomText(std::mt19937& gen, int iMaxPieces) {
    std::string s;
    for (int n = int(gen() % (iMaxPieces + 1)); n > 0; --n)
        s += kPieces[gen() % kPieces.size()];
    return s;
}

// A constant file of lines ending in CR LF, LF or nothing (the last), with rare Ctrl-Z bytes.
std::string RandomConstFile(std::mt19937& gen) {
    std::string s;
    for (int n = int(gen() % 12); n > 0; --n) {
        s += RandomText(gen, 3);
        if (gen() % 8 == 0) s += ",";
        s += gen() % 10 ? "\r\n" : "\n";
    }
    if (gen() % 3 == 0) s += RandomText(gen, 2); // a last line without a line end
    return s;
}

// Random sequences of the four operations: every answer from the mirror is the answer of the
// linear scan of the real working file, record by record from the first.
TEST_F(DicTest, MirrorAnswersAsTheFileDoes) {
    std::mt19937 gen(20261220);
    for (int iRound = 0; iRound < 60; ++iRound) {
        SCOPED_TRACE(iRound);
        Run.Names = dos::TMPNAMES();
        testutil::WriteFile(dir / "CONST.CFG", RandomConstFile(gen));
        JC_DIC dic{Run.DicFiles, Run.NewFile()};
        dic.ReadConstData((dir / "CONST.CFG").c_str());
        for (int iOp = 0; iOp < 120; ++iOp) {
            dic.Flush();
            const REFDIC Ref{FileRecords(DicFile()), dic.GetEntrySum()};
            switch (gen() % 3) {
            case 0: {
                const std::string sJ = RandomText(gen, 2), sC = RandomText(gen, 2);
                const std::string sCmt = gen() % 2 ? RandomText(gen, 2) : "";
                const int iSum = dic.GetEntrySum();
                dic.SendData(sJ.c_str(), sC.c_str(), sCmt.c_str());
                ASSERT_EQ(dic.GetEntrySum(), iSum + 1);
                break;
            }
            case 1: {
                // A key of the file's own records, or any text.
                std::string sKey = RandomText(gen, 2);
                if (!Ref.Recs.empty() && gen() % 2)
                    sKey = RefField(0, Ref.Recs[gen() % Ref.Recs.size()]);
                ASSERT_EQ(Find(dic, sKey), Ref.Search(sKey)) << sKey;
                break;
            }
            default: {
                const int i = int(gen() % (Ref.Recs.size() + 3)) - 1;
                ASSERT_EQ(Rec(dic, i), Ref.GetRec(i)) << i;
            }
            }
        }
    }
}

// After a write that failed the file holds what it holds, and it is what is read from then on;
// the record is counted all the same.
TEST_F(DicTest, AfterAFailedWriteTheFileItselfIsRead) {
    if (!testutil::Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    FailAWrite(dic, kTen + ",P\r\n" + kAtai + ",OTHER\r\n");
    dic.SendData(kHi.c_str(), "DAY", ""); // opened afresh: appended to the file as it is now
    EXPECT_EQ(dic.GetEntrySum(), 2);
    EXPECT_EQ(Find(dic, kAtai), Hit(1, "OTHER"));
    EXPECT_EQ(Find(dic, kHi), Hit(-1, "")); // the file's third record lies beyond the count
    EXPECT_EQ(Rec(dic, 1), kAtai + ",OTHER\n");
    EXPECT_EQ(Rec(dic, 2), "<none>");
}

// Read from the file, too, each line is one record whatever its length.
TEST_F(DicTest, LongRecordsOfTheFileItself) {
    if (!testutil::Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string sLongJ = testutil::Repeat(kHi, 150), sLongC(300, 'C');
    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    FailAWrite(dic, sLongJ + "," + sLongC + ",T.JCP(1)\r\n" + kTen + ",P\r\n");
    dic.SendData(kHi.c_str(), "DAY", "");
    EXPECT_EQ(Find(dic, sLongJ), Hit(0, sLongC));
    EXPECT_EQ(Find(dic, sLongJ.substr(0, 254)), Hit(-1, ""));
    EXPECT_EQ(Find(dic, kTen), Hit(1, "P"));
    EXPECT_EQ(Rec(dic, 0), sLongJ + "," + sLongC + ",T.JCP(1)\n");
    EXPECT_EQ(Rec(dic, 1), kTen + ",P\n");
}

// This used to end the program; the run now goes on without the record, and its status
// says that the dictionaries are unsure.
TEST_F(DicTest, SendDataReportsAFileThatCanNotBeOpenedAndReturns) {
    const std::string sSub = dir / "sub/";
    std::filesystem::create_directory(sSub);
    testutil::EnvVar env("TMP", sSub.c_str());
    JC_DIC dic{Run.DicFiles, Run.NewFile()};
    std::filesystem::remove_all(sSub);
    testutil::Capture out(Run.Msg);
    EXPECT_EQ(dic.SendData(kTen.c_str(), "POINT", ""), -1);
    EXPECT_EQ(out.Stop(), "Dic File Open Err 2 " + sSub + "TMP1.$$$\nclose files 0\n");
    EXPECT_EQ(dic.GetEntrySum(), 0);
    EXPECT_NE(Run.Msg.Diag.GetFailures() & RF_WORKFILE, 0);
}

} // namespace
