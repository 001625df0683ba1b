/*
 * Measures or copies the part of a Shift JIS line before its comment, newline or terminator,
 * whichever comes first.
 */
#include "translation/getactbl.h"

#include <cstring>

#include "translation/jctype.h"

int GetActiveBlockLen(const char* _szSrc) {
    const unsigned char* np = reinterpret_cast<const unsigned char*>(_szSrc);
    for (;; ++np) {
        const unsigned char c = *np;
        if (c >= 0x80 && IsLead(c)) {
            // A lead byte right before the terminator counts alone, so the scan still meets the
            // zero instead of stepping over it.
            if (np[1]) ++np; // the pair is one character, never examined
            continue;
        }
        if (c == '\0' || c == '\n') break;
        if (c == '/' && (np[1] == '/' || np[1] == '*')) break;
    }
    return static_cast<int>(np - reinterpret_cast<const unsigned char*>(_szSrc));
}

int GetActiveBlock(char* _szActiveBlock, const char* _szSrc) {
    int iLen = GetActiveBlockLen(_szSrc);
    std::memcpy(_szActiveBlock, _szSrc, iLen);
    _szActiveBlock[iLen] = '\0';
    return iLen;
}
