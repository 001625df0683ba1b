#include "driver/incline.h"

#include <cstring>
#include <vector>

#include "foundation/buflen.h"
#include "foundation/charconv.h"
#include "foundation/jctype.h"
#include "message/diag.h"
#include "translation/j2c.h"
#include "words/str2han.h"

namespace {

// ＃ｉｎｃｌｕｄｅ
const char szZenInclude[] = "\x81\x94\x82\x89\x82\x8e\x82\x83\x82\x8c\x82\x95\x82\x84\x82\x85";

// First place where szKey begins at a character boundary of szText, or null.
const char* FindAtChar(const char* szText, const char* szKey) {
    const size_t n = std::strlen(szKey);
    if (!std::strstr(szText, szKey)) return nullptr; // nowhere, so at no character either
    for (const char* p = szText; *p; p += JCharLen(p))
        if (std::strncmp(p, szKey, n) == 0) return p;
    return nullptr;
}

bool IsIncludeLine(const char* szActive) {
    return FindAtChar(szActive, szZenInclude) || FindAtChar(szActive, "#include");
}

int IncludeLineErr(MSGOUT& Msg, const INCLUDEPLACE& Place) {
    Msg.Report(M_INCLINE, {Place.szSourceFile, Place.iLine, Place.iColumn});
    return -1;
}

// The byte of _szActive at which its half-width form reaches byte iHan: each character brought
// to half width by itself, as the whole line is.
size_t SourceByte(const char* _szActive, size_t iHan) {
    size_t iSource = 0;
    for (size_t iAt = 0; iAt < iHan && _szActive[iSource];) {
        const int n = JCharLen(_szActive + iSource);
        char szChar[3] = {_szActive[iSource], n == 2 ? _szActive[iSource + 1] : '\0', '\0'};
        char szHan[8];
        Str2Han(szHan, szChar);
        iAt += std::strlen(szHan);
        iSource += static_cast<size_t>(n);
    }
    return iSource;
}

// The column in _szActive of byte iHan of its half-width form.
int ColumnOf(const char* _szActive, size_t iHan, const charconv::GAIJI* npGaiji) {
    return charconv::DisplayColumn(_szActive, std::strlen(_szActive), SourceByte(_szActive, iHan),
                                   npGaiji);
}

} // namespace

const char szIncludeKeyBytes[] = "#\x85";

bool MayBeIncludeLine(const char* szRec, int iActive) {
    return std::memchr(szRec, '#', iActive) ||
           std::memchr(szRec, szZenInclude[sizeof szZenInclude - 2], iActive);
}

bool TakeIncludeLine(std::string& sActive, const char* szRec, int iActive, bool bKeepLiterals) {
    if (!MayBeIncludeLine(szRec, iActive)) return false;
    sActive.assign(szRec, static_cast<size_t>(iActive));
    return IsIncludeLine(sActive.c_str()) && (!bKeepLiterals || IsIncludeLineKept(szRec));
}

int GetIncludeName(MSGOUT& Msg, char* szFile, const char* _szActive, INCLUDEPLACE& Place,
                   const charconv::GAIJI* npGaiji) {
    std::vector<char> szActive(std::strlen(_szActive) + 1); // half width is never longer
    Str2Han(szActive.data(), _szActive);
    const char* npWatch = FindAtChar(szActive.data(), "#include");
    if (!npWatch) return -1;
    const auto Column = [&](const char* p) {
        return ColumnOf(_szActive, static_cast<size_t>(p - szActive.data()), npGaiji);
    };
    Place.iColumn = Column(npWatch);
    for (npWatch += std::strlen("#include"); *npWatch != '"'; npWatch += JCharLen(npWatch)) {
        if (*npWatch == '<') return 0;
        if (*npWatch == '\0') return IncludeLineErr(Msg, Place);
    }
    Place.iColumn = Column(npWatch);
    const char* npName = ++npWatch;
    for (; *npWatch != '"'; npWatch += JCharLen(npWatch))
        if (*npWatch == '\0') return IncludeLineErr(Msg, Place);
    const int iLen = static_cast<int>(npWatch - npName);
    // A name that no path buffer holds can't be opened; it is never cut into another name.
    if (iLen > PATHBUF - 1) {
        Msg.Report(M_LONGHEADER, {Place.szSourceFile, Place.iLine, Place.iColumn},
                   {std::string_view(npName, iLen)});
        return -1;
    }
    std::memcpy(szFile, npName, iLen);
    szFile[iLen] = '\0';
    return 1;
}
