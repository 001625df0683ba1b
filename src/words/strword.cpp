#include "words/strword.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "foundation/charconv.h"
#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/jctype.h"
#include "foundation/linereader.h"
#include "message/converr.h"
#include "message/diag.h"
#include "words/bsknhtoz.h"

namespace {

enum : unsigned char { CC_WORD, CC_KUGIRI, CC_LEAD, CC_KUGIRILEAD };

unsigned short CodeAt(const char* s) {
    return static_cast<unsigned short>(static_cast<unsigned char>(s[0]) << 8 |
                                       static_cast<unsigned char>(s[1]));
}

} // namespace

KUGIRI::KUGIRI() {
    MakeTables();
}

// What a byte is to the splitter: a byte that stands alone as a delimiter (the terminator too)
// or not, a lead byte that never leads a delimiter, one that may.
void KUGIRI::MakeTables() {
    std::fill(std::begin(bKugiriA), std::end(bKugiriA), false);
    bKugiriA[0] = true;
    for (const char* np = sKugiriA.c_str(); *np; ++np)
        bKugiriA[static_cast<unsigned char>(*np)] = true;
    KugiriJ.reset();
    std::fill(std::begin(szKugiriLeadJ), std::end(szKugiriLeadJ), '\0');
    std::fill(std::begin(bKugiriLeadJ), std::end(bKugiriLeadJ), false);
    for (const char* np = sKugiriJ.c_str(); *np; np += JCharLen(np)) {
        if (JCharLen(np) == 1) continue;
        KugiriJ.set(CodeAt(np));
        if (!std::strchr(szKugiriLeadJ, *np)) szKugiriLeadJ[std::strlen(szKugiriLeadJ)] = *np;
        bKugiriLeadJ[static_cast<unsigned char>(*np)] = true;
    }
    for (int c = 0; c < 256; ++c) {
        if (!IsLead(static_cast<unsigned char>(c)))
            CharClass[c] = bKugiriA[c] ? CC_KUGIRI : CC_WORD;
        else
            CharClass[c] = bKugiriLeadJ[c] ? CC_KUGIRILEAD : CC_LEAD;
    }
}

int KUGIRI::CharAt(const char* np, bool& bKugiri) const {
    const unsigned char c = static_cast<unsigned char>(*np);
    const unsigned char cClass = CharClass[c];
    if (cClass < CC_LEAD || !np[1]) {
        bKugiri = bKugiriA[c];
        return 1;
    }
    bKugiri = cClass == CC_KUGIRILEAD && KugiriJ[CodeAt(np)];
    return 2;
}

// The first byte from i on that may lead a double-byte delimiter, or the terminator. All of them
// usually share one lead byte (full-width punctuation), which the single-byte search finds
// faster than a search for a set.
long KUGIRI::NextKugiriLead(const char* sz, long i) const {
    if (szKugiriLeadJ[0] && !szKugiriLeadJ[1]) return strchrnul(sz + i, szKugiriLeadJ[0]) - sz;
    return i + static_cast<long>(std::strcspn(sz + i, szKugiriLeadJ));
}

// A line is taken as a C string: a zero byte ends its set.
int KUGIRI::SendKugiriFileName(const char* szFullPath, MSGOUT& Msg, charconv::CHARSET* npCharset) {
    LINEREADER Reader;
    const int iRead = Reader.SendFileName(szFullPath, npCharset);
    if (iRead == -4) {
        ReportConvErr(Msg, szFullPath, Reader.GetConvStatus(), Reader.GetConvLine(),
                      npCharset->GetName());
        return -1;
    }
    if (iRead != 0) {
        Msg.Report(M_KUGIRIOPEN, {szFullPath}, {}, Reason(errno));
        return -1;
    }
    sKugiriA.clear();
    sKugiriJ.clear();
    std::string_view sLine;
    if (Reader.Next(sLine)) {
        sKugiriA = sLine.substr(0, sLine.find('\0'));
        if (Reader.Next(sLine)) sKugiriJ = sLine.substr(0, sLine.find('\0'));
    }
    sKugiriA += "\t\n";
    MakeTables();
    return 0;
}

std::string_view KUGIRI::FirstWordIn(const char* _szStr) const {
    const int iStart = JumpKugiri(_szStr, 0);
    return std::string_view(_szStr + iStart, WordEnd(_szStr, iStart) - iStart);
}

// A full-width delimiter without a half-width form becomes a blank: it still ends the Japanese
// word before it and still reads as a separator. The search jumps between the bytes that may
// lead a delimiter and copies the bytes between them as they are.
void KUGIRI::ToHalfWidth(char* _szDest, const char* _szSrc) const {
    ReplacePairs(
        _szDest, _szSrc, [this](const char* sz, long i) { return NextKugiriLead(sz, i); },
        [this](unsigned short wCode) {
            if (!KugiriJ[wCode]) return -1;
            const unsigned uHan = zen2han(wCode);
            return static_cast<int>(uHan <= 0xFF ? uHan : ' ');
        });
}

int KUGIRI::JumpKugiri(const char* _szStr, int iOffset) const {
    const char* np = _szStr + iOffset;
    bool bKugiri;
    for (int n; *np; np += n) {
        n = CharAt(np, bKugiri);
        if (!bKugiri) break;
    }
    return static_cast<int>(np - _szStr);
}

int KUGIRI::WordEnd(const char* _szStr, int iOffset) const {
    const char* np = _szStr + iOffset;
    bool bKugiri;
    for (int n; *np; np += n) {
        n = CharAt(np, bKugiri);
        if (bKugiri) break;
    }
    return static_cast<int>(np - _szStr);
}

WORDSTR::WORDSTR(const KUGIRI& _Kugiri, MSGOUT& _Msg)
    : iWordSum(0), iWordMaxLen(0), AnalyzFLG(0), npStr(nullptr), iSplitAt(0),
      npNextWord(szWordArea), HeapFLG(0), Kugiri(_Kugiri), Msg(_Msg) {}

WORDSTR::~WORDSTR() {
    FreeWords();
}

void WORDSTR::FreeWords() {
    if (HeapFLG)
        for (int i = 0; i < iWordSum; ++i)
            delete[] WordAt(i);
    MoreWords.clear();
    HeapFLG = 0;
    iWordSum = 0;
}

void WORDSTR::AddWord(char* npWord) {
    if (iWordSum < WORDTBL)
        npWordTBL[iWordSum] = npWord;
    else
        MoreWords.push_back(npWord);
    ++iWordSum;
}

// Most callers look at the first words of a line only, so a line is cut into words lazily; the
// rest of a line is still cut before it is dropped, as its words count for iWordMaxLen.
int WORDSTR::SendStr(const char* szStr) {
    SplitTo(INT_MAX);
    AnalyzFLG = 0;
    FreeWords();
    if (!*szStr) return -1;
    const size_t uLen = std::strlen(szStr);
    if (uLen < sizeof szSrc) {
        std::memcpy(szSrc, szStr, uLen + 1);
        npStr = szSrc;
        iSplitAt = 0;
        npNextWord = szWordArea;
        AnalyzFLG = 1;
        return 0;
    }
    npStr = szStr;
    Analyz();
    npStr = nullptr;
    return 0;
}

// Cuts words of the held string until word _iEntry exists or the string is used up.
void WORDSTR::SplitTo(int _iEntry) {
    while (npStr && iWordSum <= _iEntry) {
        const int iStart = Kugiri.JumpKugiri(npStr, iSplitAt);
        if (!npStr[iStart]) {
            npStr = nullptr;
            return;
        }
        iSplitAt = GetW(npStr, npNextWord, iStart);
        const int iLen = iSplitAt - iStart;
        AddWord(npNextWord);
        npNextWord += iLen + 1;
        if (iLen > iWordMaxLen) iWordMaxLen = iLen;
    }
}

int WORDSTR::GetWordSum() {
    if (!AnalyzFLG) return -1;
    SplitTo(INT_MAX);
    return iWordSum;
}

int WORDSTR::GetWord(int _iEntry, std::string& _sWord) {
    if (!AnalyzFLG) return -1;
    if (_iEntry < 0) return -2;
    SplitTo(_iEntry);
    if (_iEntry >= iWordSum) return -2;
    _sWord = WordAt(_iEntry);
    return 0;
}

const char* WORDSTR::GetWordAdd(int _iEntry) {
    if (!AnalyzFLG || _iEntry < 0) return nullptr;
    SplitTo(_iEntry);
    return _iEntry < iWordSum ? WordAt(_iEntry) : nullptr;
}

int WORDSTR::GetWordMaxLen() {
    SplitTo(INT_MAX);
    return iWordMaxLen;
}

int WORDSTR::ChangeKugiriZen2Han(char* _szDest, const char* _szSrc) {
    Kugiri.ToHalfWidth(_szDest, _szSrc);
    return 0;
}

// Writes the word's terminator itself, so szWord needs no clearing.
inline int WORDSTR::GetW(const char* _szStr, char* szWord, int iOffset) const {
    const int iEnd = Kugiri.WordEnd(_szStr, iOffset);
    std::memcpy(szWord, _szStr + iOffset, iEnd - iOffset);
    szWord[iEnd - iOffset] = '\0';
    return iEnd;
}

// Splits npStr into the word table, every word of it.
int WORDSTR::Analyz() {
    iWordSum = 0;
    size_t uLen = std::strlen(npStr);
    HeapFLG = uLen >= sizeof szWordArea;
    char* npWork = HeapFLG ? new (std::nothrow) char[uLen + 1] : szWordArea;
    if (!npWork) {
        Msg.Report(M_NOMEMORY); // the line's words are lost: its names would be missed
        HeapFLG = 0;
        return -1;
    }
    char* npNext = npWork;
    for (int i = Kugiri.JumpKugiri(npStr, 0); npStr[i]; i = Kugiri.JumpKugiri(npStr, i)) {
        int iStart = i;
        i = GetW(npStr, npNext, i);
        int iLen = i - iStart;
        if (HeapFLG) {
            char* npCopy = new (std::nothrow) char[iLen + 1];
            // Memory exhausted: reported, and the words cut so far are all this string has.
            if (!npCopy) {
                Msg.Report(M_NOMEMORYTBL);
                delete[] npWork;
                AnalyzFLG = 1;
                return -1;
            }
            std::memcpy(npCopy, npNext, iLen + 1);
            AddWord(npCopy);
        } else {
            AddWord(npNext);
            npNext += iLen + 1;
        }
        if (iLen > iWordMaxLen) iWordMaxLen = iLen;
    }
    if (HeapFLG) delete[] npWork;
    AnalyzFLG = 1;
    return 0;
}

int WordColumn(const char* szLine, std::string_view sWord, const charconv::GAIJI* npGaiji) {
    const size_t iLen = std::strlen(szLine);
    if (sWord.empty()) return 0;
    for (size_t i = 0; i < iLen; i += static_cast<size_t>(JCharLen(szLine + i)))
        if (std::string_view(szLine + i, iLen - i).compare(0, sWord.size(), sWord) == 0)
            return charconv::DisplayColumn(szLine, iLen, i, npGaiji);
    return 0;
}
