#include "driver/redodb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/buflen.h"
#include "testutil.h"

namespace {

using testutil::Dos;

TEST(RedoCheckTest, DatabaseNameFollowsThePrefix) {
    testutil::TempDir dir;
    struct Case {
        const char* szTmp;
        std::string sName;
    } cases[] = {
        {"C:\\TMP\\", "C:\\TMP\\redoinc.tmp"},
        {"C:\\TMP", "C:\\TMPredoinc.tmp"}, // no separator is inserted
        {"/tmp/x/", "/tmp/x/redoinc.tmp"},
        {nullptr, "redoinc.tmp"},
        {"", "redoinc.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szTmp ? c.szTmp : "(unset)");
        testutil::Messages Msg;
        REDODB Redo(c.szTmp ? c.szTmp : "", Msg.Diag);
        char szName[PATHBUF];
        std::fill(szName, szName + PATHBUF, 'z');
        Redo.GetRedoCheckDBName(szName);
        EXPECT_EQ(szName, c.sName);
        EXPECT_EQ(szName[PATHBUF - 1], '\0');
    }
    testutil::Messages Msg;
    const std::string sLongTmp(PATHBUF - 12, 't');
    char szName[PATHBUF];
    REDODB(sLongTmp, Msg.Diag).GetRedoCheckDBName(szName);
    EXPECT_EQ(std::string(szName), sLongTmp + "redoinc.tmp");
    REDODB(sLongTmp + "t", Msg.Diag).GetRedoCheckDBName(szName);
    EXPECT_STREQ(szName, ""); // no database rather than one under a cut name
}

TEST(RedoCheckTest, EachNameIsRecordedOnceInOrderOfFirstMention) {
    testutil::TempDir dir;
    testutil::Messages Msg;
    REDODB Redo(dir.Path() + "/", Msg.Diag);
    const std::string sLong(300, 'L');           // longer than a line
    const std::string sLonger(PATHBUF - 1, 'M'); // the longest name a path holds
    struct Case {
        std::string sName;
        int result;
    } cases[] = {
        {"A.JHP", 0}, {"B.H", 0},       {"A.JHP", 1}, {"a.jhp", 0}, // letter case counts
        {sLong, 0},   {sLong + "x", 0}, {sLong, 1},   {sLonger, 0},
        {sLonger, 1}, {"B.H", 1},       {"A.JH", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName.substr(0, 20));
        EXPECT_EQ(Redo.CheckRedo(c.sName.c_str()), c.result);
    }
    EXPECT_EQ(testutil::ReadFile(dir / "redoinc.tmp"),
              Dos("A.JHP\nB.H\na.jhp\n" + sLong + "\n" + sLong + "x\n" + sLonger + "\nA.JH\n"));
}

TEST(RedoCheckTest, NamesThatCanNotBeRecordedArePassedOver) {
    testutil::TempDir dir;
    testutil::Messages Msg;
    {
        // A name no record holds whole.
        REDODB Redo(dir.Path() + "/", Msg.Diag);
        EXPECT_EQ(Redo.CheckRedo(std::string(PATHBUF, 'N').c_str()), 1);
        EXPECT_FALSE(testutil::Exists(dir / "redoinc.tmp"));
    }
    {
        // A database that can't be created: passing over keeps include cycles finite.
        REDODB Redo(dir.Path() + "/none/", Msg.Diag);
        EXPECT_EQ(Redo.CheckRedo("A.JHP"), 1);
        EXPECT_EQ(Redo.CheckRedo("A.JHP"), 1);
    }
    {
        REDODB Redo(std::string(PATHBUF, 't'), Msg.Diag);
        EXPECT_EQ(Redo.CheckRedo("A.JHP"), 1);
    }
    EXPECT_EQ(Msg.Take(), "") << "what can't be recorded is passed over without a word";
    EXPECT_EQ(Msg.Diag.GetFailures(), RF_WORKFILE);
}

TEST(RedoCheckTest, WithoutAPrefixTheDatabaseLiesInTheCurrentDirectory) {
    testutil::TempDir dir;
    testutil::Messages Msg;
    REDODB Redo("", Msg.Diag);
    EXPECT_EQ(Redo.CheckRedo("A.JHP"), 0);
    EXPECT_EQ(testutil::ReadFile(dir / "redoinc.tmp"), "A.JHP\r\n");
}

// The answers follow the database as it is, also when it changed behind the run's back.
TEST(RedoCheckTest, AnswersFollowTheDatabaseAsItIsNow) {
    testutil::TempDir dir;
    testutil::Messages Msg;
    REDODB Redo(dir.Path() + "/", Msg.Diag);
    const std::string sDB = dir / "redoinc.tmp";
    EXPECT_EQ(Redo.CheckRedo("A"), 0);
    EXPECT_EQ(Redo.CheckRedo("A"), 1);
    std::remove(sDB.c_str());
    EXPECT_EQ(Redo.CheckRedo("A"), 0);
    testutil::WriteFile(sDB, "B\r\nCC\r\n");
    EXPECT_EQ(Redo.CheckRedo("CC"), 1);
    EXPECT_EQ(Redo.CheckRedo("A"), 0);
    EXPECT_EQ(Redo.CheckRedo("A"), 1);
    EXPECT_EQ(testutil::ReadFile(sDB), "B\r\nCC\r\nA\r\n");
    // A last record without its line end takes the next name in, and a Ctrl-Z hides what
    // follows it: names are found as the file reads.
    testutil::WriteFile(sDB, "X");
    EXPECT_EQ(Redo.CheckRedo("Y"), 0); // recorded as part of XY
    EXPECT_EQ(Redo.CheckRedo("Y"), 0);
    EXPECT_EQ(Redo.CheckRedo("Y"), 1);
    EXPECT_EQ(testutil::ReadFile(sDB), "XY\r\nY\r\n");
    testutil::WriteFile(sDB, "P\r\n\x1A");
    EXPECT_EQ(Redo.CheckRedo("Q"), 0);
    EXPECT_EQ(Redo.CheckRedo("Q"), 0);
    EXPECT_EQ(Redo.CheckRedo("P"), 1);
}

} // namespace
