/*
 * Copies a line's comment, marker included and newline excluded, and leaves the buffer untouched
 * when there is none.
 */
#include "translation/getcmt.h"

#include <cstring>

#include "translation/getactbl.h"
#include "translation/jctype.h"

int GetComment(char* _szComment, const char* _szSrc) {
    const char* npComment = _szSrc + GetActiveBlockLen(_szSrc);
    // The active block stops at a slash only where a comment marker begins.
    if (*npComment != '/') return 0;
    int iLen = 0;
    while (npComment[iLen] && npComment[iLen] != '\n')
        iLen += JCharLen(npComment + iLen);
    std::memcpy(_szComment, npComment, iLen);
    _szComment[iLen] = '\0';
    return 0;
}
