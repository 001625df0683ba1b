/*
 * Checks the order in which DIAG lets messages out and how MSGBUF passes stored ones on. Mark
 * starts holding messages back, Settle puts what its callback reports at a marked place, and
 * Release sends out the whole in order. testutil::Messages records whatever gets through, so Take
 * shows what has left the DIAG since the last Take.
 */
#include "message/diag.h"

#include <gtest/gtest.h>

#include <string>

#include "testutil.h"

namespace {

void Say(MSGOUT& Out, const char* szFile) {
    Out.Report(M_SEARCHING, {szFile});
}

TEST(Diag, WhatSettlesAPlaceGoesThereAndTheRestWaitsForIt) {
    testutil::Messages Msg;
    DIAG& d = Msg.Diag;
    Say(d, "a");
    const size_t iFirst = d.Mark();
    Say(d, "b");
    const size_t iSecond = d.Mark(); // nothing between two places: each keeps its order
    const size_t iThird = d.Mark();
    Say(d, "c");
    EXPECT_EQ(Msg.Take(), "searching a\n") << "held from the first place on";
    d.Settle(iFirst, [&] { Say(d, "1"); });
    // A place may be settled with nothing to say.
    d.Settle(iSecond);
    d.Settle(iThird, [&] { Say(d, "3"); });
    Say(d, "d");
    d.Release();
    // After Release nothing is held, so this goes straight through.
    Say(d, "e");
    EXPECT_EQ(Msg.Take(),
              "searching 1\nsearching b\nsearching 3\nsearching c\nsearching d\nsearching e\n");
}

TEST(Diag, WhatNamesNoPlaceNotSettledGoesAtTheEnd) {
    testutil::Messages Msg;
    DIAG& d = Msg.Diag;
    const size_t iMark = d.Mark();
    Say(d, "after");
    // Mark never returned this number, so the message waits for the end, behind "after".
    d.Settle(iMark + 1, [&] { Say(d, "no place"); });
    d.Settle(iMark, [&] { Say(d, "before"); });
    // A place takes messages once; a second Settle counts as naming no place.
    d.Settle(iMark, [&] { Say(d, "settled already"); });
    d.Release();
    EXPECT_EQ(Msg.Take(),
              "searching before\nsearching after\nsearching no place\nsearching settled already\n");
}

// A failure counts when it is reported, held or not.
TEST(Diag, HeldMessagesFailAtOnce) {
    testutil::Messages Msg;
    Msg.Diag.Mark();
    Msg.Diag.Report(M_WRITEOUT, {"A.CPP"});
    EXPECT_EQ(Msg.Diag.GetFailures(), RF_WRITE);
    EXPECT_EQ(Msg.Take(), "");
    Msg.Diag.Release();
    EXPECT_EQ(Msg.Take(), "Write Err (A.CPP)\n");
}

// Messages made apart (on another thread) go on whole and in order, every field kept.
TEST(Diag, ABufferHandsItsMessagesOn) {
    MSGBUF Buf;
    const std::string sLong(3000, '\x8b');
    Buf.Report(M_UNDEFINED, {"A.JCP", 2, 5}, {sLong});
    Buf.Report(M_NOTDEFINED, {"A.JCP", 3}, {"N.JHP"}, "No such file or directory");
    Buf.Report(M_BANNER);
    testutil::Messages Msg;
    // The range excludes its end: 1 to 3 sends the second and third messages, then 0 to 1 sends
    // the first.
    Buf.SendTo(Msg.Diag, 1, 3);
    Buf.SendTo(Msg.Diag, 0, 1);
    EXPECT_EQ(Msg.Take(), "A.JCP(3):Not defined file [N.JHP]\nSOVRA Version 1.2\n"
                          "A.JCP(2):undefined symbol " +
                              sLong + "\n");
    // The banner has no GNU line. The column 5 and the reason show only here, as the usual form
    // leaves both out.
    EXPECT_EQ(Msg.TakeGnu(), "A.JCP:3: error: header N.JHP not found: No such file or directory\n"
                             "A.JCP:2:5: warning: undefined symbol '" +
                                 sLong + "'\n");
    EXPECT_EQ(Msg.Diag.GetFailures(), RF_READ | RF_WARNING);
}

} // namespace
