// Current date and time, and the DOS packing of a file's time stamp.
#pragma once

#include <ctime>

namespace dos {

struct date {
    short da_year; // full year
    char da_day;
    char da_mon;
};

struct time {
    unsigned char ti_min;
    unsigned char ti_hour;
    unsigned char ti_hund;
    unsigned char ti_sec;
};

void getdate(date* d);
void gettime(time* t);

// DOS directory packing of a local time: two-second resolution; before 1980 packs as
// 1980-01-01 00:00.
unsigned short PackDosDate(const std::tm& tmLocal);
unsigned short PackDosTime(const std::tm& tmLocal);

} // namespace dos
