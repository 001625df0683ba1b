/*
 * Trims in place from the end backwards; an all-blank text ends at length 0.
 */
#include "words/dele_spc.h"

#include <cstring>

int DelEndSpace(char* _szLineA) {
    DelEndSpace(_szLineA, std::strlen(_szLineA));
    return 0;
}

size_t DelEndSpace(char* _szLineA, size_t _iLen) {
    for (; _iLen > 0 && _szLineA[_iLen - 1] == ' '; --_iLen)
        _szLineA[_iLen - 1] = '\0';
    return _iLen;
}
