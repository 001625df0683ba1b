#include "words/getactbl.h"

#include <cstring>

#include "foundation/jctype.h"

// Only a '/' or a line feed can end the block; the search jumps from one to the next and asks
// only there whether the byte begins a character (a lead byte may take either as its partner).
int GetActiveBlockLen(const char* _szSrc) {
    long iFrom = 0; // a byte known to begin a character
    for (long i = std::strcspn(_szSrc, "/\n");; i += 1 + std::strcspn(_szSrc + i + 1, "/\n")) {
        if (_szSrc[i] == '\0') return static_cast<int>(i);
        if (IsCharStart(_szSrc, iFrom, i) &&
            (_szSrc[i] == '\n' || _szSrc[i + 1] == '/' || _szSrc[i + 1] == '*'))
            return static_cast<int>(i);
        // Either a single-byte character or a trail byte: the next byte begins a character.
        iFrom = i + 1;
    }
}

int GetActiveBlock(char* _szActiveBlock, const char* _szSrc) {
    int iLen = GetActiveBlockLen(_szSrc);
    std::memcpy(_szActiveBlock, _szSrc, iLen);
    _szActiveBlock[iLen] = '\0';
    return iLen;
}
