/*
 * Checks that J2CLines gives the same lines, messages and order with worker threads as with a
 * thread count of 0. WriteSource must come first: it writes a file and loads it into Text, which
 * Run then translates, recording what the callback receives. The tests compare such records, for
 * whole runs and for runs the callback stops.
 */
#include "translation/j2clines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dictionary/dic.h"
#include "foundation/srctext.h"
#include "testutil.h"

namespace {

// Shift JIS words: a type, two variables, and one no dictionary knows.
const std::string kSeisu = "\x90\xae\x90\x94"; // 整数
const std::string kKosu = "\x8c\xc2\x90\x94";  // 個数
const std::string kGokei = "\x8d\x87\x8c\x76"; // 合計
const std::string kMichi = "\x96\xa2\x92\x6d"; // 未知

// What one run showed, for comparing two runs field by field; Lines and Written have one entry for
// each call of the callback.
struct RESULT {
    std::vector<std::pair<int, std::string>> Lines; // what Each was given
    std::vector<size_t> Written; // how many messages were given when it was given each line
    std::string sStdout;
    bool bDone = false;
};

class J2CLinesTest : public ::testing::Test {
  protected:
    // 未知 is put in neither dictionary, so its uses are reported as undefined.
    void SetUp() override {
        ASSERT_TRUE(testutil::LoadKugiri(Dir, Parts.Rules.Kugiri));
        KataDic.SendData(kSeisu.c_str(), "int", "");
        HensuDic.SendData(kKosu.c_str(), "Count", "");
        HensuDic.SendData(kGokei.c_str(), "Total", "");
    }

    // A file of iLines lines of every kind: declarations, unknown words (reports), comments
    // realigned, lone CRs, a line without a line end at the end.
    void WriteSource(int iLines) {
        // The loop writes iLines - 1 lines and the last one follows without a line end; for iLines
        // 1 the loop writes nothing.
        std::string s;
        for (int i = 1; i < iLines; ++i) {
            switch (i % 5) {
            case 0:
                s += kSeisu + " " + kKosu + "; // " + std::to_string(i) + "\r\n";
                break;
            case 1:
                s += kGokei + " = " + kMichi + " + " + kKosu + ";\r\n";
                break;
            case 2:
                // This lone CR is followed by text and not by LF, so it must count as a line end
                // of its own for the line sum below to be right.
                s += "    " + kMichi + std::to_string(i) + "();\r";
                break;
            case 3:
                s += "x = " + std::to_string(i) + ";   \n";
                break;
            default:
                s += "\r\n";
                break;
            }
        }
        s += kMichi + " // end";
        testutil::WriteFile("T.JCP", s);
        ASSERT_EQ(Text.SendFileName("T.JCP"), 0);
        ASSERT_EQ(Text.GetLineSum(), iLines);
    }

    // J2CLines with iThreads, Each stopping after line iStop (0: never).
    RESULT Run(int iThreads, int iStop = 0) {
        RESULT r;
        testutil::Capture Capture(Parts.Msg);
        // The recorder keeps the messages of earlier runs, so Written counts from here; otherwise
        // two equal runs would differ.
        const size_t iBefore = Parts.Msg.Recorder.Recs.size();
        r.bDone = J2CLines(Work, Parts.Msg.Diag, Text, "T.JCP", KataDic, HensuDic, iThreads,
                           [&](int iLine, std::string_view sLine) {
                               // Counted before the line is stored, so the number shows whether
                               // the line's own reports had already been given.
                               r.Written.push_back(Parts.Msg.Recorder.Recs.size() - iBefore);
                               // The text is copied because a string_view doesn't own its bytes.
                               r.Lines.emplace_back(iLine, std::string(sLine));
                               // Lines are numbered from 1, so an iStop of 0 matches none and the
                               // run goes to the end.
                               return iLine != iStop;
                           });
        r.sStdout = Capture.Stop();
        return r;
    }

    // The order of these members matters: Dir changes into the temporary directory before the
    // others are built and removes it after they are gone, and Work and the dictionaries are built
    // on Parts.
    testutil::TempDir Dir;
    testutil::RunParts Parts;
    J2CWORK Work{Parts.Rules};
    JC_DIC KataDic{Parts.DicFiles, Parts.NewFile()};
    JC_DIC HensuDic{Parts.DicFiles, Parts.NewFile()};
    SRCTEXT Text;
};

TEST_F(J2CLinesTest, ThreadsGiveWhatOneThreadGives) {
    // The single line leaves more threads than lines for the counts 3 and 7.
    for (int iLines : {1, 9000, 20000}) {
        SCOPED_TRACE(iLines);
        WriteSource(iLines);
        const RESULT One = Run(0);
        ASSERT_TRUE(One.bDone);
        ASSERT_EQ(One.Lines.size(), static_cast<size_t>(iLines));
        for (int iThreads : {1, 3, 7}) {
            const RESULT Many = Run(iThreads);
            EXPECT_TRUE(Many.bDone);
            EXPECT_EQ(Many.Lines, One.Lines) << iThreads;
            EXPECT_EQ(Many.Written, One.Written) << iThreads; // each line's reports before it
            EXPECT_EQ(Many.sStdout, One.sStdout) << iThreads;
        }
    }
    // Text still holds the 20000 lines of the last round. 19997 % 5 is 2, so that line is
    // 未知19997(); and the word reported ends before the digits.
    EXPECT_NE(Run(3).sStdout.find("T.JCP(19997):undefined symbol " + kMichi + "\n"),
              std::string::npos);
}

TEST_F(J2CLinesTest, StopsWhereEachSaysAndReportsNoLineAfterIt) {
    WriteSource(20000);
    for (int iStop : {1, 2048, 2049, 15001, 20000}) {
        SCOPED_TRACE(iStop);
        const RESULT One = Run(0, iStop);
        const RESULT Many = Run(3, iStop);
        EXPECT_FALSE(One.bDone);
        EXPECT_FALSE(Many.bDone);
        ASSERT_EQ(Many.Lines.size(), static_cast<size_t>(iStop));
        EXPECT_EQ(Many.Lines, One.Lines);
        EXPECT_EQ(Many.Written, One.Written);
        // Equal output means that lines which threads may have translated beyond iStop leave no
        // message behind.
        EXPECT_EQ(Many.sStdout, One.sStdout);
    }
}

} // namespace
