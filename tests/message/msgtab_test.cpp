/*
 * Checks the message table through the messages it produces: the text of each form, the
 * consistency of the rows and the failure flags that reports raise. The first test sends one
 * report per case through a fresh testutil::Messages and compares both renderings of that single
 * record. The second walks the table by id, and the third follows the flags of one DIAG as they
 * build up.
 */
#include "message/msgtab.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "message/diag.h"
#include "testutil.h"

namespace {

// Every message a run can give, by its id, with the bytes it prints and its GNU line.
TEST(MsgTab, EachMessageInBothForms) {
    const std::string kTen = "\x93\x5f"; // 点
    const struct {
        MSGID eId;
        // A message without a place gets "sovra:" in front of its GNU line instead of a file.
        // Backslashes in a file name turn into slashes there, so inc\U.JHP shows as inc/U.JHP,
        // while the usual form keeps them.
        MSGPLACE Place;
        // What each argument means depends on the message. M_DIFFWORD takes the most, six: the
        // usual form prints the first two, which are complete lines, and the GNU form uses the
        // other four.
        std::vector<std::string> Args;
        // Shown by the GNU form alone, after a colon. The two M_OPENSOURCE cases have the same
        // usual text with and without a reason.
        std::string sReason;
        // The exact bytes of the usual form, with Japanese text in Shift JIS.
        std::string sDesign;
        // Empty where the message has no GNU line, as with the banner and other progress lines.
        std::string sGnu;
    } kCases[] = {
        {M_BANNER, {}, {}, "", "SOVRA Version 1.2\n", ""},
        {M_SEARCHING, {"inc\\U.JHP"}, {}, "", "searching inc\\U.JHP\n", ""},
        {M_NOUPDATE, {"A.JCP"}, {}, "", "No update [A.JCP]\n", ""},
        {M_CAREFUL, {}, {}, "", "be carefull\n", ""},
        {M_UNDEFINED,
         {"inc\\U.JHP", 12},
         {kTen},
         "",
         "inc\\U.JHP(12):undefined symbol " + kTen + "\n",
         "inc/U.JHP:12: warning: undefined symbol '" + kTen + "'\n"},
        {M_SAMEWORD,
         {"B.JHP", 3},
         {kTen, "A.JCP(1)", "B.JHP(3)"},
         "",
         "Same Word [" + kTen + "] in [A.JCP(1)] & [B.JHP(3)]\n",
         "B.JHP:3: warning: type " + kTen + " declared again, first at A.JCP(1)\n"},
        {M_SAMEWORD,
         {},
         {kTen, "", ""},
         "",
         "Same Word [" + kTen + "] in ",
         "sovra: warning: type " + kTen + " declared again\n"},
        {M_DIFFWORD,
         {"B.JCP", 2},
         {"a,x,A.JCP(1)\n", "a,y,B.JCP(2)\n", "a", "x", "y", "A.JCP(1)"},
         "",
         "different word use same mean \n    a,x,A.JCP(1)\n    a,y,B.JCP(2)\n\n",
         "B.JCP:2: warning: variable names a pair with x and y, first at A.JCP(1)\n"},
        {M_NOTDEFINED,
         {"A.JCP", 7},
         {"N.JHP"},
         "No such file or directory",
         "A.JCP(7):Not defined file [N.JHP]\n",
         "A.JCP:7: error: header N.JHP not found: No such file or directory\n"},
        {M_INCLINE,
         {"A.JCP", 7},
         {},
         "",
         "A.JCP(7):include line Err\n",
         "A.JCP:7: warning: include line without a quoted or bracketed name\n"},
        {M_NESTING,
         {"A.JHP", 1},
         {"B.JHP"},
         "",
         "A.JHP(1):include nesting too deep [B.JHP]\n",
         "A.JHP:1: error: include nesting too deep for B.JHP\n"},
        {M_CPPSOURCE,
         {"A.CPP"},
         {},
         "",
         "I can not change *.cpp File [A.CPP]\n",
         "A.CPP: error: a .CPP file is refused as a source\n"},
        {M_OPENSOURCE,
         {"A.JCP"},
         {},
         "Is a directory",
         "Open SourceFile Err A.JCP \n",
         "A.JCP: error: cannot be read: Is a directory\n"},
        {M_OPENSOURCE,
         {"A.JCP"},
         {},
         "",
         "Open SourceFile Err A.JCP \n",
         "A.JCP: error: cannot be read\n"},
        {M_NANDEKA,
         {"A.CPP"},
         {},
         "Permission denied",
         "\x82\xc8\x82\xf1\x82\xc5\x82\xa9\x81\x40"
         "A.CPP\n",
         "A.CPP: error: cannot be written: Permission denied\n"},
        {M_OUTPUTNAME,
         {"A.JCP"},
         {"out/A.CPP"},
         "",
         "SourceFileName Err out/A.CPP\n",
         "A.JCP: error: its output's path is too long: out/A.CPP\n"},
        {M_SAMEOUTPUT,
         {"b.jhp"},
         {"b.hpp", "B.JHP"},
         "",
         "Same Output [b.hpp] of [B.JHP] & [b.jhp]\n",
         "b.jhp: error: its output b.hpp is the output of B.JHP too\n"},
        {M_GAIJIFULL,
         {"A.JCP", 9},
         {"1880"},
         "",
         "A.JCP(9):more than 1880 characters without a Shift JIS form in the run\n",
         "A.JCP:9: error: more than 1880 characters without a Shift JIS form in the run\n"},
        {M_DICOPEN,
         {"/t/TMP1.$$$"},
         {"3"},
         "",
         "Dic File Open Err 3 /t/TMP1.$$$\n",
         "/t/TMP1.$$$: error: working file failed\n"},
        {M_CLOSEFILES, {}, {"2"}, "", "close files 2\n", ""},
        {M_NOMEMORY, {}, {}, "", "new err \n", "sovra: error: out of memory\n"},
        {M_USAGE,
         {},
         {"unknown option: -x", "Usage: sovra\n"},
         "",
         "sovra: unknown option: -x\nUsage: sovra\n",
         ""},
        {M_MAPLINE, {"app.map", 4}, {}, "", "sovra: app.map:4: not a line of a name map\n", ""},
        {M_HELP, {}, {"100% of the text\n"}, "", "100% of the text\n", ""},
    };
    for (const auto& c : kCases) {
        // Names the message in a failure, as all cases share the checks below.
        SCOPED_TRACE(MsgDef(c.eId).szName);
        testutil::Messages Msg;
        // The arguments go in as a braced list, whose length is fixed when compiling, so each
        // count needs its own call. A case with four or five arguments would match no branch,
        // report nothing and fail the check of the ids; a new count needs a new branch here.
        if (c.Args.size() == 0) Msg.Diag.Report(c.eId, c.Place, {}, c.sReason);
        if (c.Args.size() == 1) Msg.Diag.Report(c.eId, c.Place, {c.Args[0]}, c.sReason);
        if (c.Args.size() == 2) Msg.Diag.Report(c.eId, c.Place, {c.Args[0], c.Args[1]}, c.sReason);
        if (c.Args.size() == 3)
            Msg.Diag.Report(c.eId, c.Place, {c.Args[0], c.Args[1], c.Args[2]}, c.sReason);
        if (c.Args.size() == 6)
            Msg.Diag.Report(c.eId, c.Place,
                            {c.Args[0], c.Args[1], c.Args[2], c.Args[3], c.Args[4], c.Args[5]},
                            c.sReason);
        EXPECT_EQ(Msg.Ids(), std::vector<MSGID>{c.eId});
        // Take and TakeGnu keep separate positions in the recorded messages, so both can render
        // the same record.
        EXPECT_EQ(Msg.Take(), c.sDesign);
        EXPECT_EQ(Msg.TakeGnu(), c.sGnu);
    }
}

// The table holds every id once, each with a name of its own and a text in its own form; a
// message in the GNU form is a report, an error or a note.
TEST(MsgTab, EveryIdHasItsRow) {
    std::set<std::string> Names;
    for (int i = 0; i < M_COUNT; ++i) {
        const MSGDEF& Def = MsgDef(static_cast<MSGID>(i));
        // The row found for an id must carry that id, so a row missing or out of order in the
        // table shows here.
        EXPECT_EQ(Def.eId, i);
        // insert returns false in second when the name is already in the set, which exposes two
        // rows with one name.
        EXPECT_TRUE(Names.insert(Def.szName).second) << Def.szName;
        // Stops the test at a row without the usual text, which every message needs.
        ASSERT_NE(Def.szDesign, nullptr) << Def.szName;
        // A null GNU text is allowed and means that the message has no such line; its kind is then
        // left unchecked.
        if (!Def.szGnu) continue;
        EXPECT_TRUE(Def.eKind == MK_WARNING || Def.eKind == MK_ERROR || Def.eKind == MK_NOTE)
            << Def.szName;
    }
}

// What a failure counts as: a read, a working file, a write; a report fails a run only where
// the call makes reports fatal.
TEST(MsgTab, FailuresAreCounted) {
    testutil::Messages Msg;
    Msg.Diag.Report(M_SEARCHING, {"A.JCP"});
    // A progress line raises no flag, so the run has not failed even where reports are fatal.
    EXPECT_FALSE(Msg.Diag.Failed(true));
    Msg.Diag.Report(M_UNDEFINED, {"A.JCP", 1}, {"x"});
    Msg.Diag.Report(M_SAMEWORD, {}, {"x", "", ""});
    // The flags are bits, not a count: two warnings leave the same value as one.
    EXPECT_EQ(Msg.Diag.GetFailures(), RF_WARNING);
    EXPECT_FALSE(Msg.Diag.Failed(false)) << "reports are no failures";
    EXPECT_TRUE(Msg.Diag.Failed(true));
    Msg.Diag.Report(M_NOTDEFINED, {"A.JCP", 1}, {"N.JHP"});
    EXPECT_EQ(Msg.Diag.GetFailures(), RF_WARNING | RF_READ);
    // A failed read fails the run even where reports are not fatal.
    EXPECT_TRUE(Msg.Diag.Failed(false));
    Msg.Diag.Report(M_WRITEOUT, {"A.CPP"});
    // Raises a flag directly, without a message.
    Msg.Diag.Fail(RF_WORKFILE);
    // Earlier flags stay set, so the value gathers everything that went wrong in the run.
    EXPECT_EQ(Msg.Diag.GetFailures(), RF_WARNING | RF_READ | RF_WRITE | RF_WORKFILE);
}

} // namespace
