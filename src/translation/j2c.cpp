// J2C: one source line into its output line. The Japanese words of the program text become the
// ASCII names the dictionaries give, the text goes to half width, and the comment is put back.
#include "translation/j2c.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "dictionary/dic.h"
#include "foundation/buflen.h"
#include "foundation/dosmisc.h"
#include "foundation/jctype.h"
#include "foundation/str00.h"
#include "translation/dele_spc.h"
#include "translation/getactbl.h"
#include "translation/getcmt.h"
#include "translation/isalpha.h"
#include "translation/str2han.h"
#include "translation/strword.h"

namespace {

// Work buffers, module-level. Nothing of a line is cut: a word, a name and a comment fit whole
// whatever their length. The line buffers have room behind a line, so that a short run of it
// moves by one fixed-size copy (AppendRun).
constexpr int RUNCOPY = 16;
char szLineJ[RECBUF + RUNCOPY];
char szActiveLine[RECBUF + RUNCOPY];
// The translation is put together in the caller's buffer (OUTBUF bytes, which hold any
// translated line even where long ASCII names make it grow far past 255 bytes) and brought to
// half width there.
char* szLineA = nullptr;
char szWordJ[WORDBUF];
// The Japanese name of the line's last variable, where it lies in the line being translated.
std::string_view sNewComment;
char szComment[RECBUF];

// The work buffers are read only up to their terminators: each is written whole before it is
// read, or started afresh by its first byte for each line. szLineA has no STR, which would clear
// all its 32 KiB; the appends keep count of its text.
STR strActiveLine(RECBUF, szActiveLine);
int iLineALen = 0;

static_assert(WORDBUF >= RECBUF, "any run of a line fits a word buffer");

const char szStructJ[] = "\x82\x93\x82\x94\x82\x92\x82\x95\x82\x83\x82\x94"; // ｓｔｒｕｃｔ
const char szClassJ[] = "\x82\x83\x82\x8C\x82\x81\x82\x93\x82\x93";          // ｃｌａｓｓ
const char szIncludeJ[] =
    "\x81\x94\x82\x89\x82\x8E\x82\x83\x82\x8C\x82\x95\x82\x84\x82\x85"; // ＃ｉｎｃｌｕｄｅ

// Columns of the comment that replaces the source's one on a declaration: 41, 45, 49, ...
constexpr int NEWCOMMENTCRM = 41;
constexpr int NEWCOMMENTSTEP = 4;

void ClearWorkBuffers() {
    szLineA[0] = '\0';
    iLineALen = 0;
    sNewComment = std::string_view();
    szComment[0] = '\0'; // GetComment leaves a line without a comment alone
}

// strLineA + the n bytes at p (no zero among them): cut at its capacity like every append.
void AppendLineA(const char* p, size_t n) {
    n = std::min(n, static_cast<size_t>(OUTBUF - 1 - iLineALen));
    if (n) memcpy(szLineA + iLineALen, p, n); // an empty name may have no bytes at all
    iLineALen += static_cast<int>(n);
    szLineA[iLineALen] = '\0';
}

void AppendLineA(const char* sz) {
    AppendLineA(sz, strlen(sz));
}

// AppendLineA for a run of the line being translated (in szLineJ or szActiveLine): most runs
// are short, and a copy of RUNCOPY bytes is a single move where a call to memcpy of their
// length mispredicts. The bytes it takes behind the run lie within the line buffer, and the
// ones it puts behind the text are overwritten or lie after the terminator.
void AppendRun(const char* p, size_t n) {
    if (n > RUNCOPY || OUTBUF - 1 - iLineALen < RUNCOPY) {
        AppendLineA(p, n);
        return;
    }
    memcpy(szLineA + iLineALen, p, RUNCOPY);
    iLineALen += static_cast<int>(n);
    szLineA[iLineALen] = '\0';
}

// The passes take a line whose active block, as read, holds ＃ｉｎｃｌｕｄｅ for an include line
// and translate the header it names; so such a line is brought to half width first and then
// named like an ASCII one.
void HalfWidthIncludeLine(const char* _szLineJ) {
    // The keyword ends in ｅ, whose trail byte most lines lack.
    if (!strchr(_szLineJ, szIncludeJ[sizeof szIncludeJ - 2])) return;
    const char* p = strstr(_szLineJ, szIncludeJ);
    if (!p || p - _szLineJ >= GetActiveBlockLen(_szLineJ)) return;
    char szHan[RECBUF] = {};
    Str2Han(szHan, szActiveLine);
    strActiveLine << szHan;
}

// Whether LowerIncludeLine may change the active block: the line holds ＃ｉｎｃｌｕｄｅ (which
// ends in ｅ) or the active block a '#'.
bool MayBeIncludeLine(const char* _szLineJ, int iCommentCrm) {
    return memchr(szLineJ, '#', iCommentCrm) || strchr(_szLineJ, szIncludeJ[sizeof szIncludeJ - 2]);
}

// An include line is lowered so that ".JHP" is found as well; double-byte characters are
// stepped over, since their trail byte may be a capital letter.
void LowerIncludeLine(const char* _szLineJ) {
    HalfWidthIncludeLine(_szLineJ);
    if (!strchr(szActiveLine, '#') || !(strActiveLine | "#include")) return;
    for (char* p = szActiveLine; *p; p += JCharLen(p))
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    const int iAt = strActiveLine.Search(".jhp");
    if (iAt >= 0) memcpy(szActiveLine + iAt, ".hpp", 4);
}

// Bytes of the run at p (before npEnd) of characters of p's width: a Japanese word
// (double-byte characters) or the single bytes up to the next one. A lone lead byte before the
// terminator is a single byte, as for every scanner. npEnd begins a character or is the
// terminator, so no character crosses it.
int RunLen(const char* p, const char* npEnd) {
    int n = 0;
    if (JCharLen(p) == 2) {
        while (p + n < npEnd && JCharLen(p + n) == 2)
            n += 2;
        return n;
    }
    // No byte below 0x80 is a lead byte.
    while (p + n < npEnd && (static_cast<unsigned char>(p[n]) < 0x80 || JCharLen(p + n) == 1))
        ++n;
    return n;
}

// The n bytes at p become the text of szDest (n is below its capacity).
void Take(char* szDest, const char* p, int n) {
    memcpy(szDest, p, n);
    szDest[n] = '\0';
}

// "FILE(LINE):undefined symbol WORD", as printf would put it: a large source has thousands of
// them, and the pieces go out without parsing a format each time.
void ReportUndefined(const char* _szFile, int _iLineNum, const char* szWord) {
    char szLineNum[NUMBUF];
    dos::itoa(_iLineNum, szLineNum, 10);
    fputs_unlocked(_szFile, stdout);
    putc_unlocked('(', stdout);
    fputs_unlocked(szLineNum, stdout);
    fputs_unlocked("):undefined symbol ", stdout);
    fputs_unlocked(szWord, stdout);
    putc_unlocked('\n', stdout);
}

// Appends the translation of the word of n bytes at p to szLineA. 1 when a type name was
// replaced. A word of any length is looked up whole and an ASCII name of any length replaces it
// whole.
int TranslateWord(const char* p, int n, const char* _szFile, int _iLineNum, JC_DIC* _KataDic,
                  JC_DIC* _HensuDic) {
    const std::string_view sWordJ(p, n);
    if (sWordJ == szStructJ) {
        AppendLineA("struct");
        return 0;
    }
    if (sWordJ == szClassJ) {
        AppendLineA("class");
        return 0;
    }
    const DICKEY Key(p, n);
    std::string_view sWordA;
    if (_KataDic->SearchDicC(Key, sWordA) != -1) {
        AppendLineA(sWordA.data(), sWordA.size());
        return 1;
    }
    if (_HensuDic->SearchDicC(Key, sWordA) != -1) {
        AppendLineA(sWordA.data(), sWordA.size());
        sNewComment = sWordJ;
        return 0;
    }
    Take(szWordJ, p, n);
    if (!IsAlpha(szWordJ)) ReportUndefined(_szFile, _iLineNum, szWordJ);
    AppendRun(p, n);
    return 0;
}

// Translates the active block [npActive, npEnd) into szLineA. 1 when a type name was replaced
// on the line.
int TranslateActiveLine(const char* npActive, const char* npEnd, const char* _szFile, int _iLineNum,
                        JC_DIC* _KataDic, JC_DIC* _HensuDic) {
    int KataChangeFLG = 0;
    for (const char* p = npActive; p < npEnd;) {
        const int n = RunLen(p, npEnd);
        if (JCharLen(p) == 1) {
            AppendRun(p, n);
        } else if (TranslateWord(p, n, _szFile, _iLineNum, _KataDic, _HensuDic)) {
            KataChangeFLG = 1;
        }
        p += n;
    }
    return KataChangeFLG;
}

// The output line in the caller's buffer of OUTBUF bytes, which holds any translated line. It
// gets no STR, since laying one would clear all of it on every line; the appends stop at its
// end all the same.
struct OUTLINE {
    char* sz;
    int iLen;
};

void AddOut(OUTLINE& Out, std::string_view s) {
    const int n = std::min(static_cast<int>(s.size()), OUTBUF - 1 - Out.iLen);
    if (n > 0) memcpy(Out.sz + Out.iLen, s.data(), n); // an empty view may have no bytes at all
    Out.iLen += n;
}

// Blanks up to column iCrm (a byte offset from 0); nothing when the text reaches it already.
void FillOut(OUTLINE& Out, int iCrm) {
    if (iCrm > OUTBUF - 1) iCrm = OUTBUF - 1;
    if (Out.iLen >= iCrm) return;
    memset(Out.sz + Out.iLen, ' ', iCrm - Out.iLen);
    Out.iLen = iCrm;
}

// The comment at the column where it stood, or, on a line where a type name was replaced, the
// Japanese name of its variable at the first of the columns 41, 45, ... not below the text.
void PutComment(OUTLINE& Out, int iCommentCrm, int KataChangeFLG) {
    if (!szComment[0]) return;
    if (!KataChangeFLG) {
        FillOut(Out, iCommentCrm);
        AddOut(Out, szComment);
        return;
    }
    iCommentCrm = NEWCOMMENTCRM;
    while (Out.iLen > iCommentCrm)
        iCommentCrm += NEWCOMMENTSTEP;
    FillOut(Out, iCommentCrm);
    AddOut(Out, "//  ");
    AddOut(Out, sNewComment);
}

} // namespace

int J2C(const char* _szLineJ, char* _szLineA, const char* _szFile, int _iLineNum, JC_DIC* _KataDic,
        JC_DIC* _HensuDic) {
    szLineA = _szLineA;
    ClearWorkBuffers();
    // The delimiter sets are class-wide: any splitter converts a line by them.
    static WORDSTR WordStr;
    WordStr.ChangeKugiriZen2Han(szLineJ, _szLineJ);
    const int iCommentCrm = GetActiveBlockLen(szLineJ);
    // The active block is translated where it lies, unless it may be an include line, which
    // is rewritten in a copy first.
    const char* npActive = szLineJ;
    const char* npEnd = szLineJ + iCommentCrm;
    if (MayBeIncludeLine(_szLineJ, iCommentCrm)) {
        GetActiveBlock(szActiveLine, szLineJ);
        LowerIncludeLine(_szLineJ);
        npActive = szActiveLine;
        npEnd = szActiveLine + strlen(szActiveLine);
    }
    const int KataChangeFLG =
        TranslateActiveLine(npActive, npEnd, _szFile, _iLineNum, _KataDic, _HensuDic);
    Str2Han(_szLineA, _szLineA);
    DelEndSpace(_szLineA);
    // The comment begins where the active block ends: GetComment finds it there at once.
    if (szLineJ[iCommentCrm] == '/') GetComment(szComment, szLineJ + iCommentCrm);
    OUTLINE Out = {_szLineA, static_cast<int>(strlen(_szLineA))};
    PutComment(Out, iCommentCrm, KataChangeFLG);
    AddOut(Out, "\n");
    Out.sz[Out.iLen] = '\0';
    return 0;
}
