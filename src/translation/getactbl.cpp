#include "translation/getactbl.h"

#include <cstring>

#include "translation/jctype.h"

int GetActiveBlockLen(const char* _szSrc) {
    int i = 0;
    while (_szSrc[i] && _szSrc[i] != '\n') {
        if (_szSrc[i] == '/' && (_szSrc[i + 1] == '/' || _szSrc[i + 1] == '*')) break;
        i += JCharLen(_szSrc + i);
    }
    return i;
}

int GetActiveBlock(char* _szActiveBlock, const char* _szSrc) {
    int iLen = GetActiveBlockLen(_szSrc);
    std::memcpy(_szActiveBlock, _szSrc, iLen);
    _szActiveBlock[iLen] = '\0';
    return iLen;
}
