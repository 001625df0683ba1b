#include "dictionary/chkdic.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "dictionary/dic.h"
#include "foundation/dosmisc.h"
#include "testutil.h"
#include "words/strword.h"

namespace {

// Shift JIS names.
const std::string kTen = "\x93\x5F";           // 点
const std::string kIchi = "\x88\xCA\x92\x75";  // 位置
const std::string kBasho = "\x8F\xEA\x8F\x8A"; // 場所

struct Entry {
    std::string sJ, sC, sCmt;
};

struct Outcome {
    int iResult;
    std::string sOut;
};

// Single-byte delimiters with the comma, which cuts the names of a record, and without the
// parentheses and the dot; the full-width blank on line 2.
const char kKugiri[] = " ;,{}[]=+-*/<>&|!~:?%^#\"'\r\n\x81\x40\r\n";

// The sort leaves the order of two records with equal words open.
struct Case {
    const char* szName;
    std::vector<Entry> kata, hensu;
    std::vector<std::string> outputs; // any one of them
};

class ChackDicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testutil::WriteFile(dir / "KUGIRI.CFG", kKugiri);
        ASSERT_EQ(Run.Rules.Kugiri.SendKugiriFileName((dir / "KUGIRI.CFG").c_str(), Run.Msg.Diag),
                  0);
    }

    // Runs the check over two fresh dictionaries filled with SendData; Damage may spoil them
    // before the check runs.
    template <class F>
    Outcome Check(const std::vector<Entry>& kata, const std::vector<Entry>& hensu, F Damage) {
        Run.Names = dos::TMPNAMES(); // the type dictionary is TMP1.$$$, the variable one TMP2.$$$
        JC_DIC KataDic{Run.DicFiles, Run.NewFile()};
        JC_DIC HensuDic{Run.DicFiles, Run.NewFile()};
        if (!sKataCfg.empty()) {
            testutil::WriteFile(dir / "JP_KATA.CFG", sKataCfg);
            KataDic.ReadConstData((dir / "JP_KATA.CFG").c_str());
        }
        for (const Entry& e : kata)
            KataDic.SendData(e.sJ.c_str(), e.sC.c_str(), e.sCmt.c_str());
        for (const Entry& e : hensu)
            HensuDic.SendData(e.sJ.c_str(), e.sC.c_str(), e.sCmt.c_str());
        Damage();
        testutil::Capture cap(Run.Msg);
        int iResult =
            ChackDic(Run.Rules, Run.Prefix().c_str(), Run.Names, "TEST.JCP", KataDic, HensuDic);
        std::string sOut = cap.Stop();
        return {iResult, sOut};
    }
    Outcome Check(const std::vector<Entry>& kata, const std::vector<Entry>& hensu) {
        return Check(kata, hensu, [] {});
    }

    // Each case's output is one of its outputs; the arrays' file is gone, nothing was logged.
    template <size_t N> void CheckCases(const Case (&kCases)[N]) {
        for (const Case& c : kCases) {
            Outcome o = Check(c.kata, c.hensu);
            EXPECT_EQ(o.iResult, 0) << c.szName;
            EXPECT_FALSE(testutil::Exists(dir / "SysLCMEM.Tmp")) << "the arrays' file is removed";
            EXPECT_NE(std::find(c.outputs.begin(), c.outputs.end(), o.sOut), c.outputs.end())
                << c.szName << ": " << o.sOut;
        }
        EXPECT_EQ(testutil::ReadFile(dir / "err.log"), "");
    }

    // Loaded into the type dictionary before its records, when not empty.
    std::string sKataCfg;
    testutil::TempDir dir;
    testutil::EnvVar tmp{"TMP", (dir.Path() + "/").c_str()};
    testutil::RunParts Run;
    testutil::EnvVar sysErr{"SYSERR", (dir / "err.log").c_str()};
};

std::string SameWord(const std::string& sWord, const std::string& s1, const std::string& s2) {
    return "Same Word [" + sWord + "] in [" + s1 + "] & [" + s2 + "]\n";
}

std::string DiffReport(const std::string& sRec1, const std::string& sRec2) {
    return "different word use same mean \n    " + sRec1 + "\n    " + sRec2 + "\n\n";
}

TEST_F(ChackDicTest, ReportsNeighboursWithEqualWords) {
    const std::string sL40(40, 'L');
    const std::string sL50(50, 'L');
    const std::string sL255(255, 'L');
    const std::string sA = sL255 + "A", sB = sL255 + "B";
    const Case kCases[] = {
        {"same type name",
         {{kTen, "POINT", "A.JCP(3)"}, {kTen, "PNT", "B.JHP(5)"}},
         {},
         {SameWord(kTen, "A.JCP(3)", "B.JHP(5)"), SameWord(kTen, "B.JHP(5)", "A.JCP(3)")}},
        {"same Japanese variable, different ASCII names",
         {},
         {{kTen, "POINT", "A.JCP(3)"}, {kTen, "PNT", "B.JHP(5)"}},
         {DiffReport(kTen + ",POINT,A.JCP(3)", kTen + ",PNT,B.JHP(5)"),
          DiffReport(kTen + ",PNT,B.JHP(5)", kTen + ",POINT,A.JCP(3)")}},
        {"variables that agree in both names",
         {},
         {{kTen, "POINT", "A.JCP(3)"}, {kTen, "POINT", "B.JHP(5)"}},
         {""}},
        {"same ASCII variable, different Japanese names",
         {},
         {{kIchi, "POS", ""}, {kBasho, "POS", ""}},
         {DiffReport(kIchi + ",POS", kBasho + ",POS"),
          DiffReport(kBasho + ",POS", kIchi + ",POS")}},
        {"type records without comments: no bracket and no line break",
         {{kTen, "POINT", ""}, {kTen, "POINT", ""}},
         {{kIchi, "POS", ""}, {kBasho, "POS", ""}},
         {"Same Word [" + kTen + "] in " + DiffReport(kIchi + ",POS", kBasho + ",POS"),
          "Same Word [" + kTen + "] in " + DiffReport(kBasho + ",POS", kIchi + ",POS")}},
        {"only the second type record has a comment",
         {{kTen, "POINT", ""}, {kTen, "PNT", "B.JHP(5)"}},
         {},
         {"Same Word [" + kTen + "] in [B.JHP(5)]\n", "Same Word [" + kTen + "] in [B.JHP(5)] & "}},
        {"not reported: same ASCII type name, a type and a variable of one name",
         {{kTen, "POS", "A.JCP(1)"}, {kIchi, "POS", "A.JCP(2)"}},
         {{kTen, "POINT", "A.JCP(3)"}},
         {""}},
        {"variable names that differ only after 40 bytes",
         {},
         {{sL40 + "1", "P", ""},
          {sL40 + "2", "Q", ""},
          {kTen, sL40 + "A", ""},
          {kIchi, sL40 + "B", ""}},
         {""}},
        {"no records", {}, {}, {""}},
        {"one record each", {{kTen, "POINT", "A"}}, {{kTen, "PNT", "B"}}, {""}},
        {"long names are compared whole",
         {{sL50, "X", "a"}, {sL50, "Y", "b"}, {sL40 + "1", "X", "c"}, {sL40 + "2", "Y", "d"}},
         {{kTen, sL40 + "A", ""}, {kTen, sL40 + "B", ""}},
         {SameWord(sL50, "a", "b") + DiffReport(kTen + "," + sL40 + "A", kTen + "," + sL40 + "B"),
          SameWord(sL50, "b", "a") + DiffReport(kTen + "," + sL40 + "A", kTen + "," + sL40 + "B"),
          SameWord(sL50, "a", "b") + DiffReport(kTen + "," + sL40 + "B", kTen + "," + sL40 + "A"),
          SameWord(sL50, "b", "a") + DiffReport(kTen + "," + sL40 + "B", kTen + "," + sL40 + "A")}},
        {"names that share their first 255 bytes are two names",
         {{sA, "X", "a"}, {sB, "Y", "b"}},
         {{sA, "X", ""}, {sB, "Y", ""}},
         {""}},
        // The keys are cut at 40 bytes and equal, in any order: the two records of one word
        // still meet.
        {"a word declared twice, another word of the same first 40 bytes between",
         {{sA, "X", "a1"}, {sB, "Y", "b"}, {sA, "Z", "a2"}},
         {{kTen, sA, "1"}, {kIchi, sB, "2"}, {kBasho, sA, "3"}},
         {SameWord(sA, "a1", "a2") + DiffReport(kTen + "," + sA + ",1", kBasho + "," + sA + ",3"),
          SameWord(sA, "a2", "a1") + DiffReport(kTen + "," + sA + ",1", kBasho + "," + sA + ",3"),
          SameWord(sA, "a1", "a2") + DiffReport(kBasho + "," + sA + ",3", kTen + "," + sA + ",1"),
          SameWord(sA, "a2", "a1") + DiffReport(kBasho + "," + sA + ",3", kTen + "," + sA + ",1")}},
    };
    CheckCases(kCases);
}

// The place is the record's third field whole, as the comma alone cuts it: the shipped
// delimiters (parentheses, slash, blank) leave it as it is.
TEST_F(ChackDicTest, ThePlaceIsTheWholeThirdField) {
    ASSERT_EQ(Run.Rules.Kugiri.SendKugiriFileName(testutil::ConfigFile("KUGIRI.CFG").c_str(),
                                                  Run.Msg.Diag),
              0);
    const std::string sAbs = "/home/user/my src/C.JHP(7)";
    const std::string sDeep = "deep/deep/deep/deep/deep/deep/deep/deep/deep/E.JHP(100)";
    const Case kCases[] = {
        {"relative places",
         {{kTen, "POINT", "inc/A.JHP(3)"}, {kTen, "PNT", "../B.JHP(12)"}},
         {},
         {SameWord(kTen, "inc/A.JHP(3)", "../B.JHP(12)"),
          SameWord(kTen, "../B.JHP(12)", "inc/A.JHP(3)")}},
        {"an absolute place with a blank, a place of more than 40 bytes",
         {{kTen, "POINT", sAbs}, {kTen, "PNT", sDeep}},
         {},
         {SameWord(kTen, sAbs, sDeep), SameWord(kTen, sDeep, sAbs)}},
        {"the third field, not the third word: an empty ASCII name, a comma in the comment",
         {{kTen, "", "A.JHP(1)"}, {kTen, "PNT", "x,y(2)"}},
         {},
         {SameWord(kTen, "A.JHP(1)", "x"), SameWord(kTen, "x", "A.JHP(1)")}},
        {"the variable report shows the records as stored",
         {},
         {{kTen, "POINT", "inc/A.JHP(3)"}, {kTen, "PNT", "../B.JHP(12)"}},
         {DiffReport(kTen + ",POINT,inc/A.JHP(3)", kTen + ",PNT,../B.JHP(12)"),
          DiffReport(kTen + ",PNT,../B.JHP(12)", kTen + ",POINT,inc/A.JHP(3)")}},
    };
    CheckCases(kCases);
}

// A constant file whose last line has no line end takes the first record added after it into
// that line, so the count is one more than the lines: the last record cannot be read, and its
// sort word is that of the record before it, read last. The first record's place is then what
// the record buffer holds, a text without a place of its own: the second bracket and the line
// end are left out. In the other order the unreadable record shows the place of the record read
// before it, the second of the pair before.
TEST_F(ChackDicTest, ARecordThatCannotBeReadShowsNoPlace) {
    const std::string sSen = "\x90\xFC"; // 線
    sKataCfg = "A,X,a1\r\nA,Y,a2\r\n" + kTen + ",POINT,inc/A.JHP(3),";
    Outcome o = Check({{sSen, "LINE", "MAIN.JCP(1)"}}, {});
    EXPECT_EQ(o.iResult, 0);
    const std::string sSame = "Same Word [" + kTen + "] in [";
    const std::vector<std::string> outputs = {
        SameWord("A", "a1", "a2") + sSame + "inc/A.JHP(3)] & ",
        SameWord("A", "a2", "a1") + sSame + "inc/A.JHP(3)] & ",
        SameWord("A", "a1", "a2") + sSame + "a2] & [inc/A.JHP(3)]\n",
        SameWord("A", "a2", "a1") + sSame + "a1] & [inc/A.JHP(3)]\n",
    };
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), o.sOut), outputs.end()) << o.sOut;
}

TEST_F(ChackDicTest, ReportsComeInOrderOfTheSortedWord) {
    Outcome o = Check(
        {{"B", "X", "b1"}, {"A", "Y", "a1"}, {"B", "Z", "b2"}, {"A", "W", "a2"}, {"B", "V", "b3"}},
        {});
    EXPECT_EQ(o.iResult, 0);
    // One line for A, then one for each of the two neighbouring pairs of the three Bs.
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = o.sOut.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(o.sOut.substr(at, end - at));
    ASSERT_EQ(lines.size(), 3u) << o.sOut;
    EXPECT_TRUE(lines[0] == "Same Word [A] in [a1] & [a2]" ||
                lines[0] == "Same Word [A] in [a2] & [a1]")
        << lines[0];
    EXPECT_EQ(lines[1].rfind("Same Word [B] in [b", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("Same Word [B] in [b", 0), 0u) << lines[2];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 4), lines[2].substr(17, 4))
        << "the middle record of the sorted three is in both lines";
}

// A key is cut at 40 bytes on a character boundary: "A" and twenty 点 (41 bytes) keeps "A" and
// nineteen 点, which sorts before "A", nineteen 点 and "X".
TEST_F(ChackDicTest, OverLongKeyIsCutAtACharacter) {
    std::string sW1 = "A", sW2 = "A";
    for (int i = 0; i < 20; ++i)
        sW1 += kTen;
    for (int i = 0; i < 19; ++i)
        sW2 += kTen;
    sW2 += "X";
    Outcome o = Check({{sW2, "P", "c"}, {sW1, "Q", "a"}, {sW2, "R", "d"}, {sW1, "S", "b"}}, {});
    EXPECT_EQ(o.iResult, 0);
    const std::vector<std::string> outputs = {
        SameWord(sW1, "a", "b") + SameWord(sW2, "c", "d"),
        SameWord(sW1, "b", "a") + SameWord(sW2, "c", "d"),
        SameWord(sW1, "a", "b") + SameWord(sW2, "d", "c"),
        SameWord(sW1, "b", "a") + SameWord(sW2, "d", "c"),
    };
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), o.sOut), outputs.end()) << o.sOut;
}

// Only a record that cannot be read before any other leaves the record buffer empty.
TEST_F(ChackDicTest, UnreadableFirstRecordStopsTheCheck) {
    std::string sKataFile = dir / "TMP1.$$$";
    Outcome o = Check({{kTen, "POINT", "A"}}, {{kTen, "POINT", ""}, {kTen, "PNT", ""}},
                      [&] { ASSERT_EQ(std::remove(sKataFile.c_str()), 0); });
    EXPECT_EQ(o.iResult, -1);
    EXPECT_EQ(o.sOut, "Dic File Open Err 5 " + sKataFile + "\nClose File 0\n");
    EXPECT_FALSE(testutil::Exists(dir / "SysLCMEM.Tmp"));
}

// An array that could not be sized fails every access, and each failure is reported as the
// check makes its accesses record by record: three stores, then two reads for each pair.
TEST_F(ChackDicTest, EveryAccessOfAFailedArrayIsReported) {
    ASSERT_EQ(mkdir((dir / "SysLCMEM.Tmp").c_str(), 0700), 0);
    testutil::EnvVar noTmp("TMP", nullptr);
    Outcome o = Check({{kTen, "A", "a"}, {kTen, "B", "b"}, {kIchi, "C", "c"}}, {});
    EXPECT_EQ(o.iResult, 0);
    const std::string sLog = testutil::ReadFile(dir / "err.log");
    std::vector<int> reports;
    for (size_t at = 0; (at = sLog.find("lcmem.cpp", at)) != std::string::npos;) {
        at += std::strlen("lcmem.cpp");
        reports.push_back(std::stoi(sLog.substr(at, sLog.find('\n', at) - at)));
    }
    EXPECT_EQ(reports, (std::vector<int>{86, 132, 132, 132, 160, 160, 160, 160, 86}));
}

TEST_F(ChackDicTest, WorkingFileFollowsTmp) {
    // A directory in the way of the arrays' working file in the current directory.
    ASSERT_EQ(mkdir((dir / "SysLCMEM.Tmp").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "t").c_str(), 0700), 0);
    const std::vector<Entry> kata = {{kTen, "POINT", "A"}, {kTen, "PNT", "B"}};
    {
        testutil::EnvVar tmpSub("TMP", (dir / "t/").c_str());
        Outcome o = Check(kata, {});
        EXPECT_TRUE(o.sOut == SameWord(kTen, "A", "B") || o.sOut == SameWord(kTen, "B", "A"))
            << o.sOut;
    }
    testutil::EnvVar noTmp("TMP", nullptr);
    Outcome o = Check(kata, {});
    EXPECT_EQ(o.iResult, 0);
    EXPECT_EQ(o.sOut, "") << "no working file: no record is stored, and no pair is equal";
    EXPECT_NE(testutil::ReadFile(dir / "err.log").find("lcmem.cpp"), std::string::npos);
}

} // namespace
