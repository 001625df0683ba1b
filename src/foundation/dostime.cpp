// Current date and time, and the DOS packing of a file's time stamp.
#include "foundation/dostime.h"

namespace dos {

namespace {

// DOS stamps cover 1980 to 2107; a time outside packs as the nearest end of that range.
constexpr int DOSYEAR_FIRST = 1980;
constexpr int DOSYEAR_LAST = DOSYEAR_FIRST + 127;

std::tm Now() {
    std::time_t t = std::time(nullptr);
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    return tmLocal;
}

int YearOf(const std::tm& tmLocal) {
    return tmLocal.tm_year + 1900;
}

} // namespace

void getdate(date* d) {
    const std::tm tmNow = Now();
    d->da_year = static_cast<short>(YearOf(tmNow));
    d->da_mon = static_cast<char>(tmNow.tm_mon + 1);
    d->da_day = static_cast<char>(tmNow.tm_mday);
}

void gettime(time* t) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tmNow{};
    localtime_r(&ts.tv_sec, &tmNow);
    t->ti_hour = static_cast<unsigned char>(tmNow.tm_hour);
    t->ti_min = static_cast<unsigned char>(tmNow.tm_min);
    t->ti_sec = static_cast<unsigned char>(tmNow.tm_sec);
    t->ti_hund = static_cast<unsigned char>(ts.tv_nsec / 10000000);
}

unsigned short PackDosDate(const std::tm& tmLocal) {
    const int iYear = YearOf(tmLocal);
    if (iYear < DOSYEAR_FIRST) return (1 << 5) | 1;
    if (iYear > DOSYEAR_LAST) return (127 << 9) | (12 << 5) | 31;
    return static_cast<unsigned short>(((iYear - DOSYEAR_FIRST) << 9) |
                                       ((tmLocal.tm_mon + 1) << 5) | tmLocal.tm_mday);
}

unsigned short PackDosTime(const std::tm& tmLocal) {
    const int iYear = YearOf(tmLocal);
    if (iYear < DOSYEAR_FIRST) return 0;
    if (iYear > DOSYEAR_LAST) return (23 << 11) | (59 << 5) | 29;
    // A leap second (60) still fits the two-second field.
    return static_cast<unsigned short>((tmLocal.tm_hour << 11) | (tmLocal.tm_min << 5) |
                                       (tmLocal.tm_sec / 2));
}

} // namespace dos
