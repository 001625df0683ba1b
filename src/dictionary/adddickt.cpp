// AddKataDic: the type pass's builder. The first struct or class keyword of a line, in half or
// full width, is followed by the Japanese and the ASCII name of the type.
#include "dictionary/adddickt.h"

#include <cstring>

#include "dictionary/dic.h"
#include "foundation/buflen.h"
#include "foundation/dosmisc.h"
#include "foundation/jctype.h"
#include "foundation/str00.h"
#include "translation/strword.h"

namespace {

char szLine[RECBUF];
char szWord[WORDBUF];
char szKataJ[WORDBUF];
char szKataA[WORDBUF];
char szComment[KATACMTBUF];

const char* const szKeyWords[] = {
    "struct",
    "\x82\x93\x82\x94\x82\x92\x82\x95\x82\x83\x82\x94", // ｓｔｒｕｃｔ
    "class",
    "\x82\x83\x82\x8C\x82\x81\x82\x93\x82\x93", // ｃｌａｓｓ
};

bool IsKeyWord(const char* szW) {
    for (const char* szKey : szKeyWords)
        if (std::strcmp(szW, szKey) == 0) return true;
    return false;
}

// A word is a piece of its line: a line holds a keyword word only where it holds the keyword.
// Most lines lack the bytes every keyword holds.
bool MayHoldKeyWord(const char* _szLine) {
    if (!std::strpbrk(_szLine, szKataKeyBytes)) return false;
    for (const char* szKey : szKeyWords)
        if (std::strstr(_szLine, szKey)) return true;
    return false;
}

// "file(line)", held to 39 bytes as the type record's format has it. A cut that would leave
// the lead byte of a double-byte character last drops that byte too, so it cannot take the
// record's line end for its trail byte.
void MakeComment(const char* _szFile, int _iLineNum) {
    char szLineNum[NUMBUF] = {};
    dos::itoa(_iLineNum, szLineNum, 10);
    STR strComment(KATACMTBUF, szComment);
    strComment << _szFile;
    strComment + "(";
    strComment + szLineNum;
    strComment + ")";
    int iLen = static_cast<int>(std::strlen(szComment));
    if (iLen > 0 && nthctype(szComment, iLen - 1) == 1) szComment[iLen - 1] = '\0';
}

} // namespace

const char szKataKeyBytes[] = "c\x83";

int AddKataDic(const char* _szLine, const char* _szFile, int _iLineNum, JC_DIC& _KataDic) {
    if (!MayHoldKeyWord(_szLine)) return -3;
    STR strLine(RECBUF, szLine);
    strLine << _szLine;
    WORDSTR WordStr;
    WordStr.SendStr(szLine);
    int iWordSum = WordStr.GetWordSum();

    for (int i = 0; i < iWordSum; i++) {
        WordStr.GetWord(i, szWord); // writes its terminator
        if (!IsKeyWord(szWord)) continue;

        STR strKataJ(WORDBUF, szKataJ);
        if (WordStr.GetWord(i + 1, szKataJ) != 0) return -1;
        STR strKataA(WORDBUF, szKataA);
        if (WordStr.GetWord(i + 2, szKataA) != 0) return -2;
        MakeComment(_szFile, _iLineNum);
        _KataDic.SendData(szKataJ, szKataA, szComment);
        return 0;
    }
    return -3;
}
