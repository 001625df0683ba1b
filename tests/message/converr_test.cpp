/*
 * Checks that ReportConvErr gives the conversion statuses -1 to -3 their own messages, each with
 * file and line.
 */
#include "message/converr.h"

#include <gtest/gtest.h>

#include "message/diag.h"
#include "testutil.h"

namespace {

TEST(ConvErr, WhyAFileDidNotConvert) {
    const struct {
        int iStatus;
        MSGID eId;
        const char* szMessage;
    } kCases[] = {
        {-1, M_INVALIDTEXT, "inc/a.jhp(7):invalid EUC-JP\n"},
        {-2, M_GAIJIFULL,
         "inc/a.jhp(7):more than 1880 characters without a Shift JIS form in the run\n"},
        {-3, M_NOROUNDTRIP, "inc/a.jhp(7):EUC-JP text that would not be written back as read\n"},
    };
    for (const auto& c : kCases) {
        // Made anew for each case, since ids and failure flags pile up in it.
        testutil::Messages Msg;
        ReportConvErr(Msg.Diag, "inc/a.jhp", c.iStatus, 7, "EUC-JP");
        EXPECT_EQ(Msg.Take(), c.szMessage);
        EXPECT_EQ(Msg.Ids(), std::vector<MSGID>{c.eId});
        // All three statuses count as a failed read.
        EXPECT_EQ(Msg.Diag.GetFailures(), RF_READ);
    }
}

} // namespace
