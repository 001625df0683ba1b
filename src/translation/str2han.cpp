#include "translation/str2han.h"

#include "translation/jctype.h"

namespace {

// zentohan changes only the codes from 0x8140 to 0x8396 (full-width symbols, letters, digits and
// kana); it searches its tables for them, so their half-width forms are looked up once here.
constexpr unsigned short ZENFROM = 0x8140;
constexpr unsigned short ZENTO = 0x8396;

struct ZENTABLE {
    unsigned short w[ZENTO - ZENFROM + 1];
    ZENTABLE() {
        for (unsigned c = ZENFROM; c <= ZENTO; ++c)
            w[c - ZENFROM] = zentohan(static_cast<unsigned short>(c));
    }
};

} // namespace

int Str2Han(char* szDest, const char* szSrc) {
    static const ZENTABLE Table;
    const unsigned char* np = reinterpret_cast<const unsigned char*>(szSrc);
    for (unsigned char c; (c = *np) != '\0';) {
        // No byte below 0x80 is a lead byte.
        if (c < 0x80 || !IsLead(c) || !np[1]) {
            *szDest++ = static_cast<char>(c);
            ++np;
            continue;
        }
        const unsigned short wCode = static_cast<unsigned short>(c << 8 | np[1]);
        const unsigned short wHan =
            wCode >= ZENFROM && wCode <= ZENTO ? Table.w[wCode - ZENFROM] : wCode;
        if (wHan == wCode) {
            *szDest++ = static_cast<char>(np[0]);
            *szDest++ = static_cast<char>(np[1]);
        } else {
            *szDest++ = static_cast<char>(wHan & 0xFF);
        }
        np += 2;
    }
    *szDest = '\0';
    return 0;
}
