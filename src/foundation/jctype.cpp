/*
 * Works out the Shift JIS class of each byte value at compile time and exports the table that the
 * lead and trail tests read. The string functions walk from the start, because a byte such as 0x41
 * can be a letter or a trail byte.
 */
#include "foundation/jctype.h"

namespace {

constexpr unsigned char ClassOf(int c) {
    if (c == 0x80 || (c >= 0x40 && c <= 0x7E) || c == 0xA0) return 0x08;
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) return 0x0C;
    if (c >= 0xA1 && c <= 0xA5) return 0x0A;
    if (c >= 0xA6 && c <= 0xDF) return 0x09;
    return 0x00;
}

struct Table {
    unsigned char a[257];
    constexpr Table() : a() {
        // a[0], the end-of-file entry, keeps the zero of a().
        for (int c = 0; c < 256; ++c)
            a[c + 1] = ClassOf(c);
    }
};

constexpr Table kTable;

} // namespace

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
            // A lone lead byte ends the search unmatched, even when c equals it.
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
        // After a trail byte or a broken pair (-1) the next byte is classed afresh: 0x83 0x41 0x41
        // gives 1, 2, 0.
        if (iType == 1)
            iType = IsTrail(c) ? 2 : -1;
        else
            iType = IsLead(c) ? 1 : 0;
    }
    return iType;
}
