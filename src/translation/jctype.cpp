/*
 * Classes every byte value by range at compile time, and finds characters and half-width forms
 * with the help of that table and the lists beside it. Both string scans start at the front,
 * because a byte is a lead or a trail byte only by what precedes it. zentohan works on a code
 * alone: hiragana move onto the katakana range and share its table, and other codes are searched
 * in two lists.
 */
#include "translation/jctype.h"

#include "translation/bsknhtoz.h"

namespace {

constexpr unsigned char ClassOf(int c) {
    // 0x80 and 0xA0 can only follow a lead byte, so they get the trail bit alone; 0x7F lies in no
    // range and ends as 0x00.
    if (c == 0x80 || (c >= 0x40 && c <= 0x7E) || c == 0xA0) return 0x08;
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) return 0x0C;
    if (c >= 0xA1 && c <= 0xA5) return 0x0A;
    if (c >= 0xA6 && c <= 0xDF) return 0x09;
    return 0x00;
}

struct Table {
    unsigned char a[257];
    constexpr Table() : a() {
        for (int c = 0; c < 256; ++c)
            a[c + 1] = ClassOf(c);
    }
};

constexpr Table kTable;

// Half-width katakana for the full-width katakana 0x8340-0x8396 (0x837F is a gap and keeps its
// code): voiced and half-voiced forms lose their mark, the five kana without a half-width form
// take the nearest one.
constexpr unsigned char kKata[0x8396 - 0x8340 + 1] = {
    0xA7, 0xB1, 0xA8, 0xB2, 0xA9, 0xB3, 0xAA, 0xB4, 0xAB, 0xB5, // ァアィイゥウェエォオ
    0xB6, 0xB6, 0xB7, 0xB7, 0xB8, 0xB8, 0xB9, 0xB9, 0xBA, 0xBA, // カガキギクグケゲコゴ
    0xBB, 0xBB, 0xBC, 0xBC, 0xBD, 0xBD, 0xBE, 0xBE, 0xBF, 0xBF, // サザシジスズセゼソゾ
    0xC0, 0xC0, 0xC1, 0xC1, 0xAF, 0xC2, 0xC2, 0xC3, 0xC3, 0xC4, // タダチヂッツヅテデト
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCA, 0xCA, 0xCB, // ドナニヌネノハバパヒ
    0xCB, 0xCB, 0xCC, 0xCC, 0xCC, 0xCD, 0xCD, 0xCD, 0xCE, 0xCE, // ビピフブプヘベペホボ
    0xCE, 0xCF, 0xD0, 0,    0xD1, 0xD2, 0xD3, 0xAC, 0xD4, 0xAD, // ポマミ(gap)ムメモャヤュ
    0xD5, 0xAE, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDC, // ユョヨラリルレロヮワ
    0xB2, 0xB4, 0xA6, 0xDD, 0xB3, 0xB6, 0xB9,                   // ヰヱヲンヴヵヶ
};

struct Punct {
    unsigned short code;
    unsigned char han;
};
constexpr Punct kPunct[] = {{0x8142, 0xA1}, {0x8175, 0xA2}, {0x8176, 0xA3}, {0x8141, 0xA4},
                            {0x8145, 0xA5}, {0x815B, 0xB0}, {0x814A, 0xDE}, {0x814B, 0xDF}};

} // namespace

// Four blocks of 64 entries and entry 256, which belongs to byte 0xFF. The initialisers are
// constants, so static constructors may already call IsLead.
const unsigned char _jctype[257] = {
#define R(i) kTable.a[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i)                                                                                     \
    R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192), R(256),
#undef R64
#undef R8
#undef R
};

const char* jstrchr(const char* s, unsigned short c) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
        if (IsLead(*p)) {
            // A lone lead byte ends the search uncompared: looking for 0x82 in a string that ends
            // in a single 0x82 gives null.
            if (!p[1]) return nullptr;
            if ((p[0] << 8 | p[1]) == c) return reinterpret_cast<const char*>(p);
            p += 2;
            continue;
        }
        if (*p == c) return reinterpret_cast<const char*>(p);
        ++p;
    }
    return nullptr;
}

char* jstrchr(char* s, unsigned short c) {
    return const_cast<char*>(jstrchr(static_cast<const char*>(s), c));
}

int nthctype(const char* s, int n) {
    if (n < 0) return -1;
    int iType = 0;
    for (int i = 0; i <= n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!c) return -1;
        // A byte that cannot be a trail byte gives -1 as well, and the next one is classed afresh:
        // 0x82 0x20 0x41 gives 1, -1, 0.
        if (iType == 1)
            iType = (_jctype[c + 1] & 0x08) ? 2 : -1;
        else
            iType = IsLead(c) ? 1 : 0;
    }
    return iType;
}

unsigned short zentohan(unsigned short c) {
    // The katakana skip 0x837F and the hiragana have no such gap, so the shift grows by one there:
    // 0x82DD + 0xA1 = 0x837E, but 0x82DE + 0xA2 = 0x8380.
    if (c >= 0x829F && c <= 0x82F1)
        c = static_cast<unsigned short>(c + (c <= 0x82DD ? 0xA1 : 0xA2));
    if (c >= 0x8340 && c <= 0x8396) return c == 0x837F ? c : kKata[c - 0x8340];
    if (c > 0x8396) return c;
    for (int i = 0; i < 95; ++i)
        if (han2zen1[i] == c) return static_cast<unsigned short>(0x20 + i);
    for (const Punct& p : kPunct)
        if (p.code == c) return p.han;
    return c;
}
