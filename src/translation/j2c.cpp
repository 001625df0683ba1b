// J2C: one source line into its output line. The Japanese words of the program text become the
// ASCII names the dictionaries give, the text goes to half width, and the comment is put back.
#include "translation/j2c.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/dic.h"
#include "foundation/buflen.h"
#include "foundation/charconv.h"
#include "foundation/growbuf.h"
#include "foundation/jctype.h"
#include "words/dele_spc.h"
#include "words/getactbl.h"
#include "words/getcmt.h"
#include "words/isalpha.h"
#include "words/literal.h"
#include "words/str2han.h"
#include "words/strword.h"

namespace {

constexpr size_t RUNCOPY = 16;

const char szStructJ[] = "\x82\x93\x82\x94\x82\x92\x82\x95\x82\x83\x82\x94"; // ｓｔｒｕｃｔ
const char szClassJ[] = "\x82\x83\x82\x8C\x82\x81\x82\x93\x82\x93";          // ｃｌａｓｓ
const char szIncludeJ[] =
    "\x81\x94\x82\x89\x82\x8E\x82\x83\x82\x8C\x82\x95\x82\x84\x82\x85"; // ＃ｉｎｃｌｕｄｅ

// Columns of the comment that replaces the source's one on a declaration: 41, 45, 49, ...
constexpr size_t NEWCOMMENTCRM = 41;
constexpr size_t NEWCOMMENTSTEP = 4;

// The passes take a line whose active block, as read, holds ＃ｉｎｃｌｕｄｅ for an include line
// and translate the header it names; so such a line is brought to half width first (in place:
// it never grows) and then named like an ASCII one.
void HalfWidthIncludeLine(const char* _szLineJ, char* szActiveLine) {
    // The keyword ends in ｅ, whose trail byte most lines lack.
    if (!strchr(_szLineJ, szIncludeJ[sizeof szIncludeJ - 2])) return;
    const char* p = strstr(_szLineJ, szIncludeJ);
    if (!p || p - _szLineJ >= GetActiveBlockLen(_szLineJ)) return;
    Str2Han(szActiveLine, szActiveLine);
}

// Whether LowerIncludeLine may change the active block: the line holds ＃ｉｎｃｌｕｄｅ (which
// ends in ｅ) or the active block (the first iCommentCrm bytes of szLineJ) a '#'.
bool MayBeIncludeLine(const char* _szLineJ, const char* szLineJ, int iCommentCrm) {
    return memchr(szLineJ, '#', iCommentCrm) || strchr(_szLineJ, szIncludeJ[sizeof szIncludeJ - 2]);
}

// An include line is lowered so that ".JHP" is found as well; double-byte characters are
// stepped over, since their trail byte may be a capital letter.
void LowerIncludeLine(const char* _szLineJ, char* szActiveLine) {
    HalfWidthIncludeLine(_szLineJ, szActiveLine);
    if (!strchr(szActiveLine, '#') || !strstr(szActiveLine, "#include")) return;
    for (char* p = szActiveLine; *p; p += JCharLen(p))
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    if (char* np = strstr(szActiveLine, ".jhp")) memcpy(np, ".hpp", 4);
}

constexpr uint64_t HIGHBITS = 0x8080808080808080u;

// Whether one of the n bytes at p is 0x80 or above: only such a byte can lead a full-width code.
bool HasHighByte(const char* p, size_t n) {
    uint64_t dwBytes = 0;
    for (; n >= 8; n -= 8, p += 8) {
        memcpy(&dwBytes, p, 8);
        if (dwBytes & HIGHBITS) return true;
    }
    for (; n > 0; --n)
        if (static_cast<unsigned char>(*p++) >= 0x80) return true;
    return false;
}

// Bytes of the run at p (before npEnd) of characters of p's width: a Japanese word
// (double-byte characters) or the single bytes up to the next one. A lone lead byte before the
// terminator is a single byte, as for every scanner. npEnd begins a character or is the
// terminator, so no character crosses it, and RUNCOPY bytes of the buffer lie behind it.
int RunLen(const char* p, const char* npEnd) {
    int n = 0;
    if (JCharLen(p) == 2) {
        while (p + n < npEnd && JCharLen(p + n) == 2)
            n += 2;
        return n;
    }
    // No byte below 0x80 is a lead byte: eight bytes are looked at at once, and bytes past
    // npEnd among them (the line's buffer has room behind it) only end the run there.
    while (p + n < npEnd) {
        uint64_t dwBytes;
        memcpy(&dwBytes, p + n, 8);
        if (!(dwBytes & HIGHBITS)) {
            n += 8;
            continue;
        }
        while (static_cast<unsigned char>(p[n]) < 0x80)
            ++n;
        if (p + n >= npEnd || JCharLen(p + n) == 2) break;
        ++n;
    }
    return std::min(n, static_cast<int>(npEnd - p));
}

// The n bytes at p become the text of szDest (n is below its capacity).
void Take(char* szDest, const char* p, int n) {
    memcpy(szDest, p, n);
    szDest[n] = '\0';
}

// Whether a line with a quote holds a literal to keep: not on an include line, whose header
// name is no literal. Out of line, as all the work of kept literals, so that the translation of
// a line without them stays as lean as without the option.
[[gnu::noinline]] bool HoldsLiteralToKeep(const char* _szLineJ) {
    LITSCAN Scan(_szLineJ);
    return Scan.Next() && !IsIncludeLineKept(_szLineJ);
}

// Whether the line goes the way of kept literals.
bool KeepsLiteralsOf(const WORDRULES& Rules, const char* _szLineJ) {
    return Rules.bKeepLiterals && strpbrk(_szLineJ, "\"'") && HoldsLiteralToKeep(_szLineJ);
}

// Steps i in the source line and j in its converted form szConv together, up to source byte iTo:
// a converted full-width delimiter is one byte there (never a lead byte), every other character
// stays as it was.
void StepBoth(const char* _szLineJ, const char* szConv, int& i, int& j, int iTo) {
    while (i < iTo) {
        const int n = JCharLen(_szLineJ + i);
        j += n == 2 && szConv[j] != _szLineJ[i] ? 1 : n;
        i += n;
    }
}

} // namespace

// What the translator keeps between the steps of a line: work buffers, each as long as the
// longest line met (GROWBUF), one set for each thread that translates. Nothing of a line is cut:
// a word, a name and a comment fit whole whatever their length. The line buffers keep RUNCOPY
// bytes of room behind a line, so that a short run of it moves by one fixed-size copy
// (AppendRun).
class J2CBUFS {
  public:
    J2CBUFS(const WORDRULES& _Rules, MSGOUT& _Reports)
        : Rules(_Rules), Reports(_Reports), WordStr(_Rules.Kugiri, _Reports) {}
    std::string_view Translate(const char* _szLineJ, const char* _szFile, int _iLineNum,
                               JC_DIC* _KataDic, JC_DIC* _HensuDic);

  private:
    void ClearWorkBuffers();
    char* RoomInLineA(size_t n);
    void AppendLineA(const char* p, size_t n);
    void AppendLineA(std::string_view s);
    void AppendRun(const char* p, size_t n);
    void FillLineA(size_t iCrm);
    void ReportUndefined(const char* _szFile, int _iLineNum, const char* szWord, const char* p);
    int TranslateWord(const char* p, int n, const char* _szFile, int _iLineNum, JC_DIC* _KataDic,
                      JC_DIC* _HensuDic);
    void KeepLiteral(const char* p, size_t n);
    int TranslateActiveLine(const char* npActive, const char* npEnd, size_t nLiterals,
                            const char* _szFile, int _iLineNum, JC_DIC* _KataDic,
                            JC_DIC* _HensuDic);
    void PutComment(std::string_view sComment, size_t iCommentCrm, int KataChangeFLG);
    std::string_view CommentOf(const char* szLineJ, int iCommentCrm, size_t iLen);
    int PutLiteralsBack(const char* _szLineJ, const char* szConv, size_t iLen);

    GROWBUF LineJ;      // the line after the delimiter conversion
    GROWBUF ActiveLine; // the active block of an include line, rewritten
    // The translated line, put together here and brought to half width in place: it may grow
    // far past its source line where long ASCII names replace short Japanese words.
    GROWBUF LineA;
    size_t iLineALen = 0;
    // LineA up to here stands as it is: the end of the line's last literal kept (0 without one).
    size_t iLineAKept = 0;
    GROWBUF WordJ;
    GROWBUF Comment;
    // The Japanese name of the line's last variable, where it lies in the line being translated.
    std::string_view sNewComment;
    // With literals kept: the line as converted, its literals put back as they stood in the
    // source line, and where they lie in it (offsets from, to).
    GROWBUF LineK;
    std::vector<std::pair<int, int>> Literals;
    // The source line being translated, and where its active block, as translated, begins.
    const char* szSourceLine = "";
    const char* npActiveStart = "";
    // The line's last report: where it stood in the translated block and in the source line,
    // its column, and the source line's length; none yet for the line while npAt is null.
    struct REPORTED {
        const char* npAt;
        size_t iByte;
        int iColumn;
        size_t iSourceLen;
    } Last = {nullptr, 0, 1, 0};
    const WORDRULES& Rules;
    MSGOUT& Reports;
    // Converts the delimiters of a line by the run's sets.
    WORDSTR WordStr;
};

void J2CBUFS::ClearWorkBuffers() {
    LineA.Room(RUNCOPY + 1)[0] = '\0';
    iLineALen = 0;
    iLineAKept = 0;
    sNewComment = std::string_view();
}

// Room in LineA for n more bytes, a terminator and RUNCOPY bytes of slack behind them.
char* J2CBUFS::RoomInLineA(size_t n) {
    return LineA.Room(iLineALen + n + 1 + RUNCOPY);
}

// LineA + the n bytes at p (no zero among them).
[[gnu::always_inline]] inline void J2CBUFS::AppendLineA(const char* p, size_t n) {
    char* szLineA = RoomInLineA(n);
    if (n) memcpy(szLineA + iLineALen, p, n); // an empty name may have no bytes at all
    iLineALen += n;
    szLineA[iLineALen] = '\0';
}

[[gnu::always_inline]] inline void J2CBUFS::AppendLineA(std::string_view s) {
    AppendLineA(s.data(), s.size());
}

// AppendLineA for a run of the line being translated (in LineJ or ActiveLine): most runs are
// short, and a copy of RUNCOPY bytes is a single move where a call to memcpy of their length
// mispredicts. The bytes it takes behind the run lie within the line's buffer, and the ones it
// puts behind the text are overwritten or lie after the terminator.
void J2CBUFS::AppendRun(const char* p, size_t n) {
    if (n > RUNCOPY) {
        AppendLineA(p, n);
        return;
    }
    char* szLineA = RoomInLineA(RUNCOPY);
    memcpy(szLineA + iLineALen, p, RUNCOPY);
    iLineALen += n;
    szLineA[iLineALen] = '\0';
}

// Blanks up to column iCrm (a byte offset from 0); nothing when the text reaches it already.
void J2CBUFS::FillLineA(size_t iCrm) {
    if (iLineALen >= iCrm) return;
    char* szLineA = RoomInLineA(iCrm - iLineALen);
    memset(szLineA + iLineALen, ' ', iCrm - iLineALen);
    iLineALen = iCrm;
    szLineA[iLineALen] = '\0';
}

// The word at p of the line being translated, reported with its column in the source line: it
// stands after as many characters there, as the conversion keeps every character one (a
// full-width delimiter becomes one byte, a literal kept or an include line rewritten keeps its
// characters).
void J2CBUFS::ReportUndefined(const char* _szFile, int _iLineNum, const char* szWord,
                              const char* p) {
    // The words of a line are reported in order: each place is counted on from the last one,
    // which keeps a line of many unknown words linear.
    if (!Last.npAt || p < Last.npAt) Last = {npActiveStart, 0, 1, std::strlen(szSourceLine)};
    const char* q = Last.npAt;
    size_t iByte = Last.iByte;
    for (; q < p && iByte < Last.iSourceLen; q += JCharLen(q))
        iByte += static_cast<size_t>(JCharLen(szSourceLine + iByte));
    const int iColumn = charconv::DisplayColumn(szSourceLine, Last.iSourceLen, iByte, Rules.npGaiji,
                                                Last.iByte, Last.iColumn);
    Last = {q, iByte, iColumn, Last.iSourceLen};
    Reports.Report(M_UNDEFINED, {_szFile, _iLineNum, iColumn}, {szWord});
}

// Appends the translation of the word of n bytes at p to LineA. 1 when a type name was
// replaced. A word of any length is looked up whole and an ASCII name of any length replaces it
// whole.
int J2CBUFS::TranslateWord(const char* p, int n, const char* _szFile, int _iLineNum,
                           JC_DIC* _KataDic, JC_DIC* _HensuDic) {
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
    char* szWordJ = WordJ.Room(static_cast<size_t>(n) + 1);
    Take(szWordJ, p, n);
    if (!IsAlpha(szWordJ)) ReportUndefined(_szFile, _iLineNum, szWordJ, p);
    AppendRun(p, n);
    return 0;
}

// A literal of n bytes at p onto LineA as it stands, the program text before it brought to half
// width first.
[[gnu::noinline]] void J2CBUFS::KeepLiteral(const char* p, size_t n) {
    char* szText = LineA.GetAdd() + iLineAKept;
    Str2Han(szText, szText);
    iLineALen = iLineAKept + strlen(szText);
    AppendLineA(p, n);
    iLineAKept = iLineALen;
}

// Translates the active block [npActive, npEnd) into LineA, the first nLiterals literals of
// Literals (offsets from npActive) as they stand. 1 when a type name was replaced on the line.
int J2CBUFS::TranslateActiveLine(const char* npActive, const char* npEnd, size_t nLiterals,
                                 const char* _szFile, int _iLineNum, JC_DIC* _KataDic,
                                 JC_DIC* _HensuDic) {
    int KataChangeFLG = 0;
    size_t k = 0;
    // Where the program text before the next literal ends.
    const char* npText = nLiterals ? npActive + Literals[0].first : npEnd;
    for (const char* p = npActive;;) {
        if (p == npText) {
            if (k == nLiterals) break;
            KeepLiteral(p, Literals[k].second - Literals[k].first);
            p = npActive + Literals[k].second;
            npText = ++k < nLiterals ? npActive + Literals[k].first : npEnd;
            continue;
        }
        const int n = RunLen(p, npText);
        if (JCharLen(p) == 1) {
            AppendRun(p, n);
        } else if (TranslateWord(p, n, _szFile, _iLineNum, _KataDic, _HensuDic)) {
            KataChangeFLG = 1;
        }
        p += n;
    }
    return KataChangeFLG;
}

// The comment (sComment, empty when the line has none) at the column where it stood, or, on a
// line where a type name was replaced, the Japanese name of its variable at the first of the
// columns 41, 45, ... not below the text.
void J2CBUFS::PutComment(std::string_view sComment, size_t iCommentCrm, int KataChangeFLG) {
    if (sComment.empty()) return;
    if (!KataChangeFLG) {
        FillLineA(iCommentCrm);
        AppendLineA(sComment);
        return;
    }
    iCommentCrm = NEWCOMMENTCRM;
    while (iLineALen > iCommentCrm)
        iCommentCrm += NEWCOMMENTSTEP;
    FillLineA(iCommentCrm);
    AppendLineA("//  ");
    AppendLineA(sNewComment);
}

// The comment of the line in szLineJ, whose active block ends at iCommentCrm: from its marker
// to the line end, or empty.
std::string_view J2CBUFS::CommentOf(const char* szLineJ, int iCommentCrm, size_t iLen) {
    if (szLineJ[iCommentCrm] != '/') return std::string_view();
    // The comment begins where the active block ends: GetComment finds it there at once.
    char* szComment = Comment.Room(iLen - iCommentCrm + 1);
    GetComment(szComment, szLineJ + iCommentCrm);
    return szComment;
}

// With literals kept: the converted line szConv into LineK with the literals of the source line
// put back as they stood (recorded in Literals); the program text between them stays converted,
// and the comment is the first marker in it, as without literals (a full-width ／／ begins one).
// The offset of the comment, or of the line end.
[[gnu::noinline]] int J2CBUFS::PutLiteralsBack(const char* _szLineJ, const char* szConv,
                                               size_t iLen) {
    Literals.clear();
    char* szLineK = LineK.Room(iLen + 1 + RUNCOPY);
    int i = 0; // in _szLineJ
    int j = 0; // in szConv
    int k = 0; // in LineK
    for (LITSCAN Scan(_szLineJ); Scan.Next();) {
        const int jText = j;
        StepBoth(_szLineJ, szConv, i, j, Scan.GetBegin());
        const int n = j - jText;
        Take(szLineK + k, szConv + jText, n);
        if (GetActiveBlockLen(szLineK + k) < n) { // the comment begins before the literal
            j = jText;
            break;
        }
        k += n;
        const int iLiteral = Scan.GetEnd() - Scan.GetBegin();
        memcpy(szLineK + k, _szLineJ + Scan.GetBegin(), iLiteral);
        Literals.emplace_back(k, k + iLiteral);
        k += iLiteral;
        StepBoth(_szLineJ, szConv, i, j, Scan.GetEnd());
    }
    // The rest as converted, up to its terminator.
    memcpy(szLineK + k, szConv + j, strlen(szConv + j) + 1);
    return k + GetActiveBlockLen(szLineK + k);
}

J2CWORK::J2CWORK(const WORDRULES& _Rules) : Rules(_Rules), npBufs(new J2CBUFS(_Rules, Out)) {}

J2CWORK::~J2CWORK() = default;

bool IsIncludeLineKept(const char* _szLine) {
    if (!strchr(_szLine, '#') && !strchr(_szLine, szIncludeJ[sizeof szIncludeJ - 2])) return false;
    std::string sBlanked;
    const char* szText = BlankLiterals(_szLine, sBlanked);
    const size_t iText = static_cast<size_t>(GetActiveBlockLen(szText));
    return memmem(szText, iText, "#include", strlen("#include")) ||
           memmem(szText, iText, szIncludeJ, sizeof szIncludeJ - 1);
}

int J2C(J2CWORK& Work, const char* _szLineJ, std::string& _sLineA, const char* _szFile,
        int _iLineNum, JC_DIC* _KataDic, JC_DIC* _HensuDic) {
    _sLineA.assign(J2C(Work, _szLineJ, _szFile, _iLineNum, _KataDic, _HensuDic));
    return 0;
}

std::string_view J2C(J2CWORK& Work, const char* _szLineJ, const char* _szFile, int _iLineNum,
                     JC_DIC* _KataDic, JC_DIC* _HensuDic) {
    return Work.npBufs->Translate(_szLineJ, _szFile, _iLineNum, _KataDic, _HensuDic);
}

std::string_view J2CBUFS::Translate(const char* _szLineJ, const char* _szFile, int _iLineNum,
                                    JC_DIC* _KataDic, JC_DIC* _HensuDic) {
    ClearWorkBuffers();
    const size_t iLen = strlen(_szLineJ);
    char* szLineJ = LineJ.Room(iLen + 1 + RUNCOPY);
    WordStr.ChangeKugiriZen2Han(szLineJ, _szLineJ);
    const bool bKeep = KeepsLiteralsOf(Rules, _szLineJ);
    int iCommentCrm = 0;
    if (bKeep) {
        iCommentCrm = PutLiteralsBack(_szLineJ, szLineJ, iLen);
        szLineJ = LineK.GetAdd();
    } else {
        iCommentCrm = GetActiveBlockLen(szLineJ);
    }
    // The active block is translated where it lies, unless it may be an include line, which
    // is rewritten in a copy first.
    const char* npActive = szLineJ;
    const char* npEnd = szLineJ + iCommentCrm;
    if (!bKeep && MayBeIncludeLine(_szLineJ, szLineJ, iCommentCrm)) {
        char* szActiveLine = ActiveLine.Room(static_cast<size_t>(iCommentCrm) + 1 + RUNCOPY);
        GetActiveBlock(szActiveLine, szLineJ);
        LowerIncludeLine(_szLineJ, szActiveLine);
        npActive = szActiveLine;
        npEnd = szActiveLine + strlen(szActiveLine);
    }
    szSourceLine = _szLineJ;
    npActiveStart = npActive;
    Last.npAt = nullptr;
    const int KataChangeFLG = TranslateActiveLine(npActive, npEnd, bKeep ? Literals.size() : 0,
                                                  _szFile, _iLineNum, _KataDic, _HensuDic);
    // What follows the last literal kept goes to half width, and loses its blanks at the end.
    char* szText = LineA.GetAdd() + iLineAKept;
    size_t iText = iLineALen - iLineAKept;
    if (HasHighByte(szText, iText)) {
        Str2Han(szText, szText);
        iText = strlen(szText);
    }
    iLineALen = iLineAKept + DelEndSpace(szText, iText);
    PutComment(CommentOf(szLineJ, iCommentCrm, iLen), static_cast<size_t>(iCommentCrm),
               KataChangeFLG);
    AppendLineA("\n");
    return std::string_view(LineA.GetAdd(), iLineALen);
}
