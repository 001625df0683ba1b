#include "words/getcmt.h"

#include <cstring>

#include "foundation/jctype.h"
#include "words/getactbl.h"

int GetComment(char* _szComment, const char* _szSrc) {
    const char* npComment = _szSrc + GetActiveBlockLen(_szSrc);
    if (*npComment != '/') return 0;
    // The comment ends at the first line feed that begins a character, or at the terminator.
    long iFrom = 0;
    long iLen = strchrnul(npComment, '\n') - npComment;
    while (npComment[iLen] && !IsCharStart(npComment, iFrom, iLen)) {
        iFrom = iLen + 1;
        iLen = strchrnul(npComment + iFrom, '\n') - npComment;
    }
    std::memcpy(_szComment, npComment, iLen);
    _szComment[iLen] = '\0';
    return 0;
}
