// AddKataDic: the type pass's builder. The first struct or class keyword of a line, in half or
// full width, is followed by the Japanese and the ASCII name of the type.
#include "dictionary/adddickt.h"

#include <cstring>
#include <string>

#include "dictionary/dic.h"
#include "foundation/buflen.h"
#include "foundation/dosmisc.h"
#include "foundation/jctype.h"
#include "foundation/str00.h"
#include "message/diag.h"
#include "words/literal.h"
#include "words/strword.h"

namespace {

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

// "file(line)" into szComment (KATACMTBUF bytes), held to 39 bytes as the type record's format
// has it. A cut that would leave the lead byte of a double-byte character last drops that byte
// too, so it cannot take the record's line end for its trail byte.
void MakeComment(char* szComment, const char* _szFile, int _iLineNum) {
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

// A word is a piece of its line: a line holds a keyword word only where it holds the keyword.
// Most lines lack the bytes every keyword holds.
bool MayDeclareType(const char* _szLine) {
    if (!std::strpbrk(_szLine, szKataKeyBytes)) return false;
    for (const char* szKey : szKeyWords)
        if (std::strstr(_szLine, szKey)) return true;
    return false;
}

// The words are taken whole where the splitter keeps them, and go into the record whole, however
// long; only the comment keeps to its 39 bytes.
int AddKataDic(const WORDRULES& Rules, const char* _szLine, const char* _szFile, int _iLineNum,
               JC_DIC& _KataDic) {
    if (!MayDeclareType(_szLine)) return -3;
    // With literals kept, a keyword in a message ("struct 点 P") declares nothing.
    std::string sBlanked;
    if (Rules.bKeepLiterals) _szLine = BlankLiterals(_szLine, sBlanked);
    WORDSTR WordStr(Rules.Kugiri, _KataDic.GetMsg());
    WordStr.SendStr(_szLine);
    int iWordSum = WordStr.GetWordSum();

    for (int i = 0; i < iWordSum; i++) {
        if (!IsKeyWord(WordStr.GetWordAdd(i))) continue;
        const char* npKataJ = WordStr.GetWordAdd(i + 1);
        if (!npKataJ) return -1;
        const char* npKataA = WordStr.GetWordAdd(i + 2);
        if (!npKataA) return -2;
        char szComment[KATACMTBUF];
        MakeComment(szComment, _szFile, _iLineNum);
        _KataDic.SendData(npKataJ, npKataA, szComment, WordColumn(_szLine, npKataJ, Rules.npGaiji));
        return 0;
    }
    return -3;
}
