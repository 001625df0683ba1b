#include "translation/str2han.h"

#include <cstring>

#include "foundation/jctype.h"
#include "translation/zentohan.h"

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
    ReplacePairs(
        szDest, szSrc,
        [](const char* sz, long i) {
            return i + static_cast<long>(std::strcspn(sz + i, Table.szLook));
        },
        [](unsigned short wCode) {
            const unsigned short wHan =
                wCode >= ZENFROM && wCode <= ZENTO ? Table.w[wCode - ZENFROM] : wCode;
            return wHan == wCode ? -1 : static_cast<int>(wHan & 0xFF);
        });
    return 0;
}
