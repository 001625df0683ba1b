#include "translation/isalpha.h"

#include "translation/jctype.h"

namespace {

// The full-width small letters, capitals and digits as one string of double-byte characters.
struct AlphaSet {
    char s[62 * 2 + 1];
    constexpr AlphaSet() : s() {
        const int kRange[3][2] = {{0x8281, 0x829A}, {0x8260, 0x8279}, {0x824F, 0x8258}};
        int i = 0;
        for (const auto& r : kRange) // ａ-ｚ, Ａ-Ｚ, ０-９
            for (int c = r[0]; c <= r[1]; ++c) {
                s[i++] = static_cast<char>(c >> 8);
                s[i++] = static_cast<char>(c & 0xFF);
            }
    }
};

constexpr AlphaSet kAlpha;

} // namespace

int IsAlpha(const char* szWordJ) {
    // Pairs are taken without a lead-byte test: a single byte pairs with its neighbour, and an
    // odd last byte with the terminator, into codes that are not in the set.
    for (int i = 0; szWordJ[i]; i += 2) {
        unsigned short wCode =
            static_cast<unsigned short>(static_cast<unsigned char>(szWordJ[i]) << 8 |
                                        static_cast<unsigned char>(szWordJ[i + 1]));
        if (!jstrchr(kAlpha.s, wCode)) return 0;
    }
    return 1;
}
