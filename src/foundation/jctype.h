// Shift JIS byte classes and the character services built on them.
//
// The scanning rule every scanner of the program follows: a lead byte (0x81-0x9F, 0xE0-0xFC)
// and the byte after it are one character, never examined apart; a lead byte directly before
// the terminator stands alone, and no scanner steps past the terminator.
#pragma once

#include <cstddef>
#include <cstring>

// Entry 0 is end of file (-1); the entry of byte c is at c + 1.
// Bits: 0x04 lead byte, 0x08 valid trail byte, 0x02 half-width kana punctuation, 0x01 kana.
extern const unsigned char _jctype[257];

// The lead-byte test.
inline bool IsLead(unsigned char c) {
    return (_jctype[c + 1] & 0x04) != 0;
}

// Whether c may follow a lead byte in valid Shift JIS (0x40-0x7E, 0x80-0xFC).
inline bool IsTrail(unsigned char c) {
    return (_jctype[c + 1] & 0x08) != 0;
}

// Bytes of the character at s: 2 at a lead byte with a partner, else 1 (a lone lead byte before
// the terminator stands alone). s must not point at the terminator.
inline int JCharLen(const char* s) {
    return IsLead(static_cast<unsigned char>(s[0])) && s[1] ? 2 : 1;
}
// The same where no terminator is sure: s holds n bytes (n > 0), and a lead byte that is the
// last of them stands alone.
inline int JCharLen(const char* s, size_t n) {
    return IsLead(static_cast<unsigned char>(s[0])) && n > 1 ? 2 : 1;
}

// Whether byte i of s begins a character, where byte iFrom (iFrom <= i) begins one and s[iFrom,
// i) holds no terminator. Walking every character from iFrom costs a mispredicted branch at
// almost every change between single and double bytes; instead this counts the lead bytes
// directly before i: a byte outside the lead range always ends a character (as a single byte
// or as a trail byte), and lead bytes after it pair up, so i begins a character when their
// number is even, or when s[i] is the terminator, with which no lead byte pairs.
inline bool IsCharStart(const char* s, long iFrom, long i) {
    long k = i;
    while (k > iFrom && IsLead(static_cast<unsigned char>(s[k - 1])))
        --k;
    return ((i - k) & 1) == 0 || s[i] == '\0';
}

// szSrc into szDest with every double-byte character whose code Half replaces (Half(code) >= 0)
// replaced by the low byte of Half's result, followed by its second byte (bits 8-15) when that is
// not zero; every other byte stays. Next(szSrc, i) is the first byte from i on that may lead a
// replaced code, or the terminator: the bytes between are copied whole. szDest may be szSrc,
// since the result is never longer.
template <class NEXT, class HALF>
void ReplacePairs(char* szDest, const char* szSrc, NEXT Next, HALF Half) {
    long iFrom = 0;   // a byte known to begin a character
    long iCopied = 0; // szSrc up to here is in szDest
    long i = 0;
    for (;;) {
        i = Next(szSrc, i);
        if (!szSrc[i]) break;
        // A trail byte, or a lone lead byte before the terminator, stays as it is.
        if (!IsCharStart(szSrc, iFrom, i) || !szSrc[i + 1]) {
            iFrom = ++i;
            continue;
        }
        const int iHan = Half(static_cast<unsigned short>(
            static_cast<unsigned char>(szSrc[i]) << 8 | static_cast<unsigned char>(szSrc[i + 1])));
        if (iHan >= 0) {
            if (szDest != szSrc + iCopied) std::memmove(szDest, szSrc + iCopied, i - iCopied);
            szDest += i - iCopied;
            *szDest++ = static_cast<char>(iHan);
            if (iHan > 0xFF) *szDest++ = static_cast<char>(iHan >> 8);
            iCopied = i + 2;
        }
        iFrom = i += 2;
    }
    if (szDest != szSrc + iCopied) std::memmove(szDest, szSrc + iCopied, i - iCopied + 1);
}

// First character of s whose code is c (a double-byte code only at a character boundary), or
// null; the terminator is never matched.
const char* jstrchr(const char* s, unsigned short c);
char* jstrchr(char* s, unsigned short c);
// Type of byte n of s: 0 single-byte, 1 lead byte, 2 trail byte, -1 otherwise (n negative or
// at or after the terminator).
int nthctype(const char* s, int n);
