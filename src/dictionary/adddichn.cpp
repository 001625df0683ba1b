// AddHensuDic: the variable pass's builder. A declaration begins with type names of the type
// dictionary, names the variable in Japanese after them and gives its ASCII name as the first
// word of the line's comment.
#include "dictionary/adddichn.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "dictionary/dic.h"
#include "foundation/buflen.h"
#include "message/diag.h"
#include "words/getactbl.h"
#include "words/getcmt.h"
#include "words/literal.h"
#include "words/strword.h"

namespace {

// The record's comment: any path, "(", the line number and ")".
constexpr int HENSUCMTBUF = PATHBUF + NUMBUF + 2;

// The first word of the comment of _szLine (null when it has none), terminated in sComment.
const char* FirstWordOfComment(const KUGIRI& Kugiri, const char* _szLine, std::string& sComment) {
    const char* npComment = _szLine + GetActiveBlockLen(_szLine);
    if (*npComment != '/') return nullptr;
    sComment.assign(std::strlen(npComment) + 1, '\0');
    char* szComment = &sComment[0];
    GetComment(szComment, npComment);
    const std::string_view sWord = Kugiri.FirstWordIn(szComment);
    if (sWord.empty()) return nullptr;
    char* npWord = szComment + (sWord.data() - szComment);
    npWord[sWord.size()] = '\0';
    return npWord;
}

// Word 0 of _szLine looked up as a type: its record, -1 when it is none, -3 when the line has
// no word. With literals kept, their words are no names and a "//" in one begins no comment:
// _szLine is then the copy with its literals blanked, in sBlanked.
int FirstWordType(const WORDRULES& Rules, const char*& _szLine, JC_DIC& _KataDic,
                  std::string& sBlanked) {
    if (Rules.bKeepLiterals) _szLine = BlankLiterals(_szLine, sBlanked);
    // Most lines end at word 0, which is found without splitting the line.
    const std::string_view sWord0 = Rules.Kugiri.FirstWordIn(_szLine);
    if (sWord0.empty()) return -3;
    std::string_view sKataA; // the type's ASCII name: not used
    return _KataDic.SearchDicC(DICKEY(sWord0.data(), sWord0.size()), sKataA);
}

} // namespace

bool MayDeclareVariable(const WORDRULES& Rules, const char* _szLine, JC_DIC& _KataDic,
                        std::string& sBlanked) {
    return FirstWordType(Rules, _szLine, _KataDic, sBlanked) >= 0;
}

// Words are taken whole, where the line or the splitter holds them, and go into the record
// whole, however long.
int AddHensuDic(const WORDRULES& Rules, const char* _szLine, const char* _szFile, int _iLineNum,
                JC_DIC& _KataDic, JC_DIC& _HensuDic) {
    // Leading type names; the first other word is the variable's Japanese name.
    std::string sBlanked;
    int KeyGetFLG = FirstWordType(Rules, _szLine, _KataDic, sBlanked);
    if (KeyGetFLG == -3) return -3;
    if (KeyGetFLG == -1) return 0;
    std::string_view sKataA; // the type's ASCII name: not used
    WORDSTR WordStr(Rules.Kugiri, _HensuDic.GetMsg());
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
    std::string sComment;
    const char* npHensuA = FirstWordOfComment(Rules.Kugiri, _szLine, sComment);
    if (!npHensuA) return -2;

    // Any path and line number fit whole.
    char szRecComment[HENSUCMTBUF];
    std::snprintf(szRecComment, sizeof szRecComment, "%s(%d)", _szFile, _iLineNum);
    _HensuDic.SendData(npHensuJ, npHensuA, szRecComment,
                       WordColumn(_szLine, npHensuJ, Rules.npGaiji));
    return 0;
}
