#include "translation/str2han.h"

#include <cstring>

#include "translation/jctype.h"

namespace {

// zentohan changes only the codes from 0x8140 to 0x8396 (full-width symbols, letters, digits and
// kana); it searches its tables for them, so their half-width forms are looked up once here.
constexpr unsigned short ZENFROM = 0x8140;
constexpr unsigned short ZENTO = 0x8396;

struct ZENTABLE {
    unsigned short w[ZENTO - ZENFROM + 1];
    // The lead bytes of the codes that change, each once: where Str2Han looks closer.
    char szLook[ZENTO / 256 - ZENFROM / 256 + 2];
    ZENTABLE() : szLook() {
        for (unsigned c = ZENFROM; c <= ZENTO; ++c)
            w[c - ZENFROM] = zentohan(static_cast<unsigned short>(c));
        for (unsigned cLead = ZENFROM >> 8, i = 0; cLead <= ZENTO >> 8; ++cLead)
            szLook[i++] = static_cast<char>(cLead);
    }
};

} // namespace

// The search jumps between the bytes that may lead a full-width code and copies the bytes
// between them as they are.
int Str2Han(char* szDest, const char* szSrc) {
    static const ZENTABLE Table;
    long iFrom = 0;   // a byte known to begin a character
    long iCopied = 0; // szSrc up to here is in szDest
    long i = 0;
    for (;;) {
        i += std::strcspn(szSrc + i, Table.szLook);
        if (!szSrc[i]) break;
        // A trail byte, or a lone lead byte before the terminator, stays as it is.
        if (!IsCharStart(szSrc, iFrom, i) || !szSrc[i + 1]) {
            iFrom = ++i;
            continue;
        }
        const unsigned short wCode = static_cast<unsigned short>(
            static_cast<unsigned char>(szSrc[i]) << 8 | static_cast<unsigned char>(szSrc[i + 1]));
        const unsigned short wHan =
            wCode >= ZENFROM && wCode <= ZENTO ? Table.w[wCode - ZENFROM] : wCode;
        if (wHan != wCode) {
            std::memmove(szDest, szSrc + iCopied, i - iCopied);
            szDest += i - iCopied;
            *szDest++ = static_cast<char>(wHan & 0xFF);
            iCopied = i + 2;
        }
        iFrom = i += 2;
    }
    if (szDest != szSrc + iCopied) std::memmove(szDest, szSrc + iCopied, i - iCopied + 1);
    return 0;
}
