/*
 * Checks how local time is packed into the 16-bit DOS date and time words, and that the clock
 * calls report the current local time. Packing is compared with fixed stamps, including years
 * outside the range the words can hold. The clock can't be fixed, so its readings are compared
 * with samples taken around the calls.
 */
#include "foundation/dostime.h"

#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Takes the year and month as people write them; std::tm counts years from 1900 and months from 0.
std::tm Tm(int iYear, int iMon, int iDay, int iHour, int iMin, int iSec) {
    std::tm t{};
    t.tm_year = iYear - 1900;
    t.tm_mon = iMon - 1;
    t.tm_mday = iDay;
    t.tm_hour = iHour;
    t.tm_min = iMin;
    t.tm_sec = iSec;
    return t;
}

// The date word holds year minus 1980, month and day; the time word holds hour, minute and seconds
// halved. So 1995 is stored as 15, and seconds 2 and 3 both give 1. The year has seven bits, hence
// the last year 1980 + 127 = 2107.
TEST(DosTime, Packing) {
    struct Case {
        std::tm tmLocal;
        unsigned short wDate, wTime;
    } cases[] = {
        {Tm(1980, 1, 1, 0, 0, 0), (0 << 9) | (1 << 5) | 1, 0},
        {Tm(1995, 3, 7, 9, 5, 2), (15 << 9) | (3 << 5) | 7, (9 << 11) | (5 << 5) | 1},
        {Tm(1995, 3, 7, 9, 5, 3), (15 << 9) | (3 << 5) | 7, (9 << 11) | (5 << 5) | 1},
        {Tm(2024, 12, 31, 23, 59, 59), (44 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        {Tm(2107, 12, 31, 23, 59, 58), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        // Before 1980: 1980-01-01 00:00.
        {Tm(1979, 12, 31, 23, 59, 59), (0 << 9) | (1 << 5) | 1, 0},
        {Tm(1970, 6, 15, 12, 30, 0), (0 << 9) | (1 << 5) | 1, 0},
        // After 2107 the year field would wrap: the last stamp DOS can hold.
        {Tm(2108, 1, 1, 0, 0, 0), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::PackDosDate(c.tmLocal), c.wDate) << c.tmLocal.tm_year + 1900;
        EXPECT_EQ(dos::PackDosTime(c.tmLocal), c.wTime) << c.tmLocal.tm_year + 1900;
    }
}

// The reading matches local time taken just before or just after it, by either clock: time()
// follows a coarser one than clock_gettime, which may still show the second before.
std::vector<std::tm> LocalNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::vector<std::tm> Now;
    for (std::time_t t : {std::time(nullptr), ts.tv_sec}) {
        Now.emplace_back();
        localtime_r(&t, &Now.back());
    }
    return Now;
}

TEST(DosTime, GetdateGettimeReadLocalTime) {
    // Sampling before and after the calls keeps the test from failing when a second ticks over in
    // between.
    std::vector<std::tm> Around = LocalNow();
    dos::date d;
    dos::time t;
    dos::getdate(&d);
    dos::gettime(&t);
    for (const std::tm& x : LocalNow())
        Around.push_back(x);
    // Date and time are matched separately, each against any sample, since two calls read them and
    // midnight may fall between.
    auto SameDate = [&](const std::tm& x) {
        return d.da_year == x.tm_year + 1900 && d.da_mon == x.tm_mon + 1 && d.da_day == x.tm_mday;
    };
    auto SameTime = [&](const std::tm& x) {
        return t.ti_hour == x.tm_hour && t.ti_min == x.tm_min && t.ti_sec == x.tm_sec;
    };
    EXPECT_TRUE(std::any_of(Around.begin(), Around.end(), SameDate));
    EXPECT_TRUE(std::any_of(Around.begin(), Around.end(), SameTime));
    // The samples carry no hundredths, so only the upper bound can be checked.
    EXPECT_LT(t.ti_hund, 100);
}

} // namespace
