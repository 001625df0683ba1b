// JC_DIC: the dictionary store. Records live only in the dictionary file; every operation opens
// it, works and closes it again.
#include "dictionary/dic.h"

#include <cstring>

#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/str00.h"
#include "translation/jctype.h"

namespace {

// Appends whole characters of szSrc to szDest at iLen while they fit in iMax bytes; the rest of
// szDest is zero already. The new length.
int AppendFit(char* szDest, int iLen, const char* szSrc, int iMax) {
    while (*szSrc) {
        int iChar = JCharLen(szSrc);
        if (iLen + iChar > iMax) break;
        std::memcpy(szDest + iLen, szSrc, iChar);
        iLen += iChar;
        szSrc += iChar;
    }
    return iLen;
}

// The dictionary file in szMode; null when it cannot be opened or its path was refused (empty).
FILE* OpenDic(const char* szDicFile, const char* szMode) {
    if (!*szDicFile) return nullptr;
    return dos::fopen(szDicFile, szMode);
}

// A record never loses its line end, so records never merge: a comment that does not fit is cut
// (it only names where the pair was declared), and only names that alone pass 254 bytes are cut,
// before the line end. Cuts fall between characters, so no lone lead byte takes the line end.
// szRec arrives zero-filled (RECBUF bytes).
void MakeRec(char* szRec, const char* _szKataJ, const char* _szKataC, const char* _szComment) {
    const int iBody = RECBUF - 2; // the record without its newline
    int iLen = AppendFit(szRec, 0, _szKataJ, iBody);
    iLen = AppendFit(szRec, iLen, ",", iBody);
    iLen = AppendFit(szRec, iLen, _szKataC, iBody);
    if (*_szComment && iLen + 1 + JCharLen(_szComment) <= iBody) {
        iLen = AppendFit(szRec, iLen, ",", iBody);
        iLen = AppendFit(szRec, iLen, _szComment, iBody);
    }
    szRec[iLen] = '\n';
}

} // namespace

JC_DIC::JC_DIC() : iEntrySum(0), SysDic(nullptr), szRec() {
    STR strDicFile(PATHBUF, szDicFile);
    const char* szTmp = dos::getenv("TMP");
    if (!szTmp) szTmp = "";
    const char* szName = dos::tmpnam(nullptr);
    // A path that does not fit is refused, never cut into another file's name: szDicFile stays
    // empty and every operation finds the file unopenable.
    if (std::strlen(szTmp) + std::strlen(szName) >= static_cast<size_t>(PATHBUF)) {
        printf("Dic File Open Err 1 %s%s\n", szTmp, szName);
        return;
    }
    strDicFile << szTmp;
    strDicFile + szName;

    SysDic = OpenDic(szDicFile, "wt");
    if (!SysDic) {
        printf("Dic File Open Err 1 %s\n", szDicFile);
        return;
    }
    if (dos::fclose(SysDic) != 0) printf("close Err (%s)\n", szDicFile);
}

JC_DIC::~JC_DIC() {
    if (*szDicFile) dos::remove(szDicFile);
}

int JC_DIC::ReadConstData(const char* _szConstDataFile) {
    FILE* SysConst = dos::fopen(_szConstDataFile, "rt");
    if (!SysConst) {
        printf("Constant Dic File Opne Err:%s\n", _szConstDataFile);
        return -1;
    }
    SysDic = OpenDic(szDicFile, "at");
    if (!SysDic) {
        printf("Dic File Open Err 4 %s\n", szDicFile);
        dos::fclose(SysConst);
        return -1;
    }
    STR strRec(RECBUF, szRec);
    while (Read(strRec, SysConst) != -1) {
        if (Write(strRec, SysDic) != 0) printf("Write Err (%s)\n", szDicFile);
        iEntrySum++;
    }
    if (dos::fclose(SysConst) != 0) printf("Close Err (%s)\n", _szConstDataFile);
    if (dos::fclose(SysDic) != 0) printf("Close Err (%s)\n", szDicFile);
    return 0;
}

int JC_DIC::SendData(const char* _szKataJ, const char* _szKataC, const char* _szComment) {
    STR strRec(RECBUF, szRec);
    MakeRec(szRec, _szKataJ, _szKataC, _szComment);

    SysDic = OpenDic(szDicFile, "at");
    if (!SysDic) {
        printf("Dic File Open Err 2 %s\n", szDicFile);
        printf("close files %d\n", dos::fcloseall());
        dos::exit(1);
    }
    if (Write(strRec, SysDic) != 0) printf("Write Err (%s)\n", szDicFile);
    int iResult = dos::fclose(SysDic);
    if (iResult != 0) printf("Close Err (%s)\n", szDicFile);
    iEntrySum++;
    return iResult;
}

int JC_DIC::SearchDicC(const char* _szKey, char* _szKataC) {
    SysDic = OpenDic(szDicFile, "rt");
    if (!SysDic) {
        printf("Dic File Open Err 3 %s\n", szDicFile);
        return -1;
    }
    for (int i = 0; i < iEntrySum; i++) {
        STR strRec(RECBUF, szRec);
        if (Read(strRec, SysDic) == -1) break;
        char szKey[RECBUF] = {}; // any field of a record fits
        GetField(0, szRec, szKey);
        if (std::strcmp(szKey, _szKey) == 0) {
            GetField(1, szRec, _szKataC);
            dos::fclose(SysDic);
            return i;
        }
    }
    dos::fclose(SysDic);
    return -1;
}

int JC_DIC::GetEntrySum() {
    return iEntrySum;
}

int JC_DIC::GetRec(char* _szRec, int _iEntry) {
    if (_iEntry < 0 || _iEntry >= iEntrySum) return -1;
    SysDic = OpenDic(szDicFile, "rt");
    if (!SysDic) {
        printf("Dic File Open Err 5 %s\n", szDicFile);
        return -1;
    }
    for (int i = 0; i <= _iEntry; i++) {
        STR strRec(RECBUF, szRec);
        if (Read(strRec, SysDic) == -1) {
            dos::fclose(SysDic);
            return -1;
        }
    }
    std::memcpy(_szRec, szRec, RECBUF);
    dos::fclose(SysDic);
    return 0;
}

// _szData holds as many bytes as _szRec (a field never outgrows its record) and arrives
// zero-filled: no terminator is written.
int JC_DIC::GetField(int _iFieldEntry, const char* _szRec, char* _szData) {
    const char* np = _szRec;
    for (int iComma = 0; iComma < _iFieldEntry;) {
        if (*np == '\0' || *np == '\n') {
            *_szData = '\0';
            return -1;
        }
        if (*np == ',') iComma++;
        np += JCharLen(np);
    }
    while (*np != '\0' && *np != '\n' && *np != ',') {
        int iChar = JCharLen(np);
        std::memcpy(_szData, np, iChar);
        _szData += iChar;
        np += iChar;
    }
    return 0;
}
