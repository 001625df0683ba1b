// AddHensuDic: the variable pass's builder. A declaration begins with type names of the type
// dictionary, names the variable in Japanese after them and gives its ASCII name as the first
// word of the line's comment.
#include "dictionary/adddichn.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "dictionary/dic.h"
#include "foundation/buflen.h"
#include "foundation/growbuf.h"
#include "words/getactbl.h"
#include "words/getcmt.h"
#include "words/literal.h"
#include "words/strword.h"

namespace {

// The comment of the line: any comment, whole.
GROWBUF Comment;
// The record's comment: any path, "(", the line number and ")".
constexpr int HENSUCMTBUF = PATHBUF + NUMBUF + 2;
char szRecComment[HENSUCMTBUF];

// The first word of the comment of _szLine (null when it has none), terminated in Comment.
const char* FirstWordOfComment(const char* _szLine) {
    const char* npComment = _szLine + GetActiveBlockLen(_szLine);
    if (*npComment != '/') return nullptr;
    char* szComment = Comment.Room(std::strlen(npComment) + 1);
    GetComment(szComment, npComment);
    const std::string_view sWord = WORDSTR::FirstWordIn(szComment);
    if (sWord.empty()) return nullptr;
    char* npWord = szComment + (sWord.data() - szComment);
    npWord[sWord.size()] = '\0';
    return npWord;
}

// Word 0 of _szLine looked up as a type: its record, -1 when it is none, -3 when the line has
// no word. With literals kept, their words are no names and a "//" in one begins no comment:
// _szLine is then the copy with its literals blanked.
int FirstWordType(const char*& _szLine, JC_DIC& _KataDic) {
    if (KeepLiterals()) _szLine = BlankLiterals(_szLine);
    // Most lines end at word 0, which is found without splitting the line.
    const std::string_view sWord0 = WORDSTR::FirstWordIn(_szLine);
    if (sWord0.empty()) return -3;
    std::string_view sKataA; // the type's ASCII name: not used
    return _KataDic.SearchDicC(DICKEY(sWord0.data(), sWord0.size()), sKataA);
}

} // namespace

bool MayDeclareVariable(const char* _szLine, JC_DIC& _KataDic) {
    return FirstWordType(_szLine, _KataDic) >= 0;
}

// Words are taken whole, where the line or the splitter holds them: a name longer than a
// record holds is cut by the record, as every name is.
int AddHensuDic(const char* _szLine, const char* _szFile, int _iLineNum, JC_DIC& _KataDic,
                JC_DIC& _HensuDic) {
    // Leading type names; the first other word is the variable's Japanese name.
    int KeyGetFLG = FirstWordType(_szLine, _KataDic);
    if (KeyGetFLG == -3) return -3;
    if (KeyGetFLG == -1) return 0;
    std::string_view sKataA; // the type's ASCII name: not used
    WORDSTR WordStr;
    WordStr.SendStr(_szLine);
    int i = 0;
    const char* npWord = nullptr;
    while (KeyGetFLG != -1) {
        i++;
        npWord = WordStr.GetWordAdd(i);
        if (!npWord) return -1;
        KeyGetFLG = _KataDic.SearchDicC(DICKEY(npWord), sKataA);
    }
    const char* npHensuJ = npWord;

    // The ASCII name: the first word of the comment.
    const char* npHensuA = FirstWordOfComment(_szLine);
    if (!npHensuA) return -2;

    // Any path and line number fit whole.
    std::snprintf(szRecComment, sizeof szRecComment, "%s(%d)", _szFile, _iLineNum);
    _HensuDic.SendData(npHensuJ, npHensuA, szRecComment);
    return 0;
}
