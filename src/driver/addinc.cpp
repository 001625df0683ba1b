// AddIncludePath: the directories of a "//INCLUDE=" line go to the include-path list.
#include "driver/addinc.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "driver/include.h"
#include "foundation/buflen.h"
#include "foundation/dosmisc.h"
#include "foundation/jctype.h"
#include "foundation/str00.h"

namespace {

const char szIncludeKey[] = "//INCLUDE=";
constexpr int KEYLEN = sizeof szIncludeKey - 1;

// True when the line begins with the key in any letter case, in its first column.
bool IsDirective(const char* _szLine) {
    char szKey[KEYLEN + 1];
    STR strKey(sizeof szKey, szKey);
    strKey << _szLine;
    dos::strupr(szKey);
    return strKey == szIncludeKey;
}

} // namespace

int AddIncludePath(const char* _szLine, INCLUDE& _Include) {
    if (!IsDirective(_szLine)) return 0;
    const char* npList = _szLine + KEYLEN;
    const char* npEnd = npList + std::strlen(npList);
    if (npEnd > npList && npEnd[-1] == '\n') --npEnd;
    std::unique_ptr<char[]> szIncludePath(new char[PATHBUF]);
    // Elements between ';' separators, blanks and all; empty ones are skipped.
    for (const char* npStart = npList; npStart < npEnd;) {
        const char* p = npStart;
        // A lead byte just before the line end stands alone: the line end is never taken in.
        while (p < npEnd && *p != ';')
            p = std::min(p + JCharLen(p), npEnd);
        const size_t iLen = static_cast<size_t>(p - npStart);
        // An element no path buffer holds can't name a directory; it is never cut.
        if (iLen > 0 && iLen <= PATHBUF - 1) {
            std::memcpy(szIncludePath.get(), npStart, iLen);
            szIncludePath[iLen] = '\0';
            _Include.SendPathInf(szIncludePath.get());
        }
        npStart = p < npEnd ? p + 1 : p;
    }
    return 0;
}
