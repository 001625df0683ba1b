/*
 * Checks the text a CONSOLE writes for reports sent through a DIAG: the usual and GNU forms, quiet
 * mode, UTF-8 output and failed writes. Shown runs a callback's reports through a console that has
 * the same file for both streams, so the result also shows the order between them.
 */
#include "message/console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "foundation/charconv.h"
#include "testutil.h"

namespace {

// What a console writes to one file for both of its streams, in the order written.
template <class PRINT> std::string Shown(const CONSOLEOPT& Opt, PRINT Print) {
    testutil::TempDir dir;
    // The plain name lands in the temporary directory because TempDir makes it the current one.
    const int fd = open("out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    {
        // The inner block ends the console's life before fd is closed and the file read, so text
        // it still holds can be written first.
        CONSOLE Console(Opt, fd, fd);
        DIAG Diag({&Console});
        Print(Diag);
    }
    close(fd);
    return testutil::ReadFile(dir / "out");
}

const std::string kYoko = "\x89\xa1"; // 横

TEST(Console, QuietDropsTheProgressLinesAlone) {
    const auto Print = [](DIAG& d) {
        d.Report(M_BANNER);
        d.Report(M_SEARCHING, {"A.JCP"});
        d.Report(M_UNDEFINED, {"A.JCP", 2}, {"x"});
        d.Report(M_NOUPDATE, {"A.JCP"});
    };
    CONSOLEOPT Quiet;
    Quiet.bQuiet = true;
    // The report on x is the only one of the four that is no progress line.
    EXPECT_EQ(Shown(Quiet, Print), "A.JCP(2):undefined symbol x\n");
    EXPECT_EQ(Shown(CONSOLEOPT(), Print), "SOVRA Version 1.2\nsearching A.JCP\n"
                                          "A.JCP(2):undefined symbol x\nNo update [A.JCP]\n");
}

// Each GNU line follows the usual message of its report, whatever the buffering.
// With the GNU form a report stands once, in that form, where the lines before it went first.
TEST(Console, GnuFormsStandInsteadOfTheirReports) {
    CONSOLEOPT Gnu;
    Gnu.bGnu = true;
    EXPECT_EQ(Shown(Gnu,
                    [](DIAG& d) {
                        d.Report(M_SEARCHING, {"A.JCP"});
                        d.Report(M_UNDEFINED, {"A.JCP", 2}, {"x"});
                        d.Report(M_SEARCHING, {"B.JCP"});
                    }),
              "searching A.JCP\nA.JCP:2: warning: undefined symbol 'x'\nsearching B.JCP\n");
}

TEST(Console, Utf8ShowsTheRunsCodes) {
    charconv::GAIJI Gaiji;
    charconv::CHARSET Utf8(Gaiji);
    ASSERT_TRUE(Utf8.Open("utf-8"));
    std::string sEmoji;
    int iLine;
    // Shift JIS has no 😀, so the conversion gives it a code of the run and records it in Gaiji;
    // sEmoji holds that code.
    ASSERT_EQ(Utf8.ToSjis(u8"😀", 4, sEmoji, iLine), 0);
    const auto Print = [&](DIAG& d) {
        // The final byte 0x80 is no character and has to come through unchanged.
        d.Report(M_UNDEFINED, {"A.JCP", 2}, {kYoko + sEmoji + "\x80"});
    };
    for (bool bGnu : {false, true}) {
        SCOPED_TRACE(bGnu);
        CONSOLEOPT Opt;
        Opt.bUtf8 = true;
        Opt.bGnu = bGnu;
        const std::string sText =
            bGnu ? u8"A.JCP:2: warning: undefined symbol '横" : u8"A.JCP(2):undefined symbol 横";
        const std::string sEnd = bGnu ? "\x80'\n" : "\x80\n";
        EXPECT_EQ(Shown(Opt,
                        [&](DIAG& d) {
                            // The console needs this table to turn the run's code back into 😀.
                            d.SetGaiji(&Gaiji);
                            Print(d);
                        }),
                  sText + u8"😀" + sEnd);
        EXPECT_EQ(Shown(Opt, Print), sText + u8"\uE000" + sEnd)
            << "without the table a code shows as the user-defined area's";
    }
}

TEST(Console, AFailedWriteIsKnown) {
    // Linux lets this device be opened, but every write to it fails for lack of space.
    const int fd = open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    CONSOLE Console(CONSOLEOPT(), fd, fd);
    DIAG Diag({&Console});
    Diag.Report(M_BANNER);
    EXPECT_FALSE(Console.Flush());
    EXPECT_FALSE(Console.Flush()) << "and stays known";
    close(fd);
}

} // namespace
