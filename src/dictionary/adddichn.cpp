// AddHensuDic: the variable pass's builder. A declaration begins with type names of the type
// dictionary, names the variable in Japanese after them and gives its ASCII name as the first
// word of the line's comment.
#include "dictionary/adddichn.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "dictionary/dic.h"
#include "foundation/buflen.h"
#include "foundation/str00.h"
#include "translation/getcmt.h"
#include "translation/strword.h"

namespace {

char szLine[RECBUF];
char szWord[WORDBUF];
char szHensuJ[WORDBUF];
char szHensuA[WORDBUF];

// First the comment of the line (any comment of a line fits), then the record's comment: any
// path, "(", the line number and ")".
constexpr int HENSUCMTBUF = PATHBUF + NUMBUF + 2;
static_assert(HENSUCMTBUF >= RECBUF, "the comment buffer holds any comment of a line");

} // namespace

int AddHensuDic(const char* _szLine, const char* _szFile, int _iLineNum, JC_DIC& _KataDic,
                JC_DIC& _HensuDic) {
    // The line as far as a record holds it; a line as Read delivers it is that already.
    const size_t iLen = strnlen(_szLine, RECBUF);
    if (iLen == RECBUF) {
        std::memcpy(szLine, _szLine, RECBUF - 1);
        szLine[RECBUF - 1] = '\0';
        _szLine = szLine;
    }
    // Leading type names; the first other word is the variable's Japanese name. Most lines
    // end at word 0, which is found without splitting the line.
    const std::string_view sWord0 = WORDSTR::FirstWordIn(_szLine);
    if (sWord0.empty()) return -3;
    std::string_view sKataA; // the type's ASCII name: not used
    int KeyGetFLG = _KataDic.SearchDicC(DICKEY(sWord0.data(), sWord0.size()), sKataA);
    if (KeyGetFLG == -1) return 0;
    if (_szLine != szLine) std::memcpy(szLine, _szLine, iLen + 1);
    WORDSTR WordStr;
    WordStr.SendStr(szLine);
    int i = 0;
    while (KeyGetFLG != -1) {
        i++;
        if (WordStr.GetWord(i, szWord) != 0) return -1;
        KeyGetFLG = _KataDic.SearchDicC(DICKEY(szWord), sKataA);
    }
    STR strHensuJ(WORDBUF, szHensuJ);
    if (WordStr.GetWord(i, szHensuJ) != 0) return -1;

    // The ASCII name: the first word of the comment.
    char szComment[HENSUCMTBUF];
    szComment[0] = '\0'; // GetComment leaves a line without a comment alone
    GetComment(szComment, szLine);
    if (WORDSTR::GetFirstWord(szComment, szHensuA) < 0) return -2;

    // Any path and line number fit whole.
    std::snprintf(szComment, sizeof szComment, "%s(%d)", _szFile, _iLineNum);
    _HensuDic.SendData(szHensuJ, szHensuA, szComment);
    return 0;
}
