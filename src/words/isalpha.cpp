#include "words/isalpha.h"

namespace {

// The full-width small letters, capitals and digits: ａ-ｚ, Ａ-Ｚ, ０-９.
bool IsAlphaCode(unsigned short wCode) {
    return (wCode >= 0x8281 && wCode <= 0x829A) || (wCode >= 0x8260 && wCode <= 0x8279) ||
           (wCode >= 0x824F && wCode <= 0x8258);
}

} // namespace

int IsAlpha(const char* szWordJ) {
    // Pairs are taken without a lead-byte test: a single byte pairs with its neighbour, and an
    // odd last byte with the terminator, into codes that are not in the set.
    for (int i = 0; szWordJ[i]; i += 2) {
        unsigned short wCode =
            static_cast<unsigned short>(static_cast<unsigned char>(szWordJ[i]) << 8 |
                                        static_cast<unsigned char>(szWordJ[i + 1]));
        if (!IsAlphaCode(wCode)) return 0;
    }
    return 1;
}
