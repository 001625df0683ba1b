#include "dictionary/chkdic.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dic.h"
#include "foundation/buflen.h"
#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/jctype.h"
#include "foundation/lcmem.h"
#include "foundation/str00.h"
#include "message/diag.h"
#include "words/strword.h"

namespace {

// The sort record as stored: the word zero-filled in bytes 0-40, the index of its dictionary
// record in bytes 41-42 as a 16-bit little-endian integer, no padding.
constexpr int SORTRECLEN = SORTWORDBUF + 2;

void SetRecNum(char* Rec, int iRecNum) {
    Rec[SORTWORDBUF] = static_cast<char>(iRecNum & 0xFF);
    Rec[SORTWORDBUF + 1] = static_cast<char>((iRecNum >> 8) & 0xFF);
}

// The length of the word of a sort record, and the word, as its field holds it.
size_t KeyLen(const char* Rec) {
    return strnlen(Rec, SORTWORDBUF - 1);
}

std::string KeyOf(const char* Rec) {
    return std::string(Rec, KeyLen(Rec));
}

// Read back unsigned, so that no index becomes negative.
int GetRecNum(const char* Rec) {
    return static_cast<unsigned char>(Rec[SORTWORDBUF]) |
           static_cast<unsigned char>(Rec[SORTWORDBUF + 1]) << 8;
}

// The word into the zero-filled word field, cut at its 40 bytes: the field's stored width, and
// the one place a word is cut. A double-byte character that does not fit whole is left out.
void CutWord(char* szField, const char* szWord) {
    int i = 0;
    while (szWord[i] != '\0') {
        int n = IsLead(static_cast<unsigned char>(szWord[i])) && szWord[i + 1] != '\0' ? 2 : 1;
        if (i + n > SORTWORDBUF - 1) break;
        i += n;
    }
    std::memcpy(szField, szWord, size_t(i));
}

// Sort records moved to or from an array in one call.
constexpr int CHUNKRECS = 512;

// The data of one check.
struct CHKDIC {
    CHKDIC(const WORDRULES& _Rules, DIAG& _Msg)
        : Rules(_Rules), Msg(_Msg), WordStr(_Rules.Kugiri, _Msg) {}
    const WORDRULES& Rules;
    DIAG& Msg;
    char Buff[SORTRECLEN] = {}; // the two neighbouring sort records being compared
    char Buff2[SORTRECLEN] = {};
    STR strWord{SORTWORDBUF, Buff}; // the words compared
    STR strWord2{SORTWORDBUF, Buff2};
    std::string sRec; // the last dictionary record read; kept when a read fails
    WORDSTR WordStr;
    int iRecSum = 0;
    char Chunk[CHUNKRECS * SORTRECLEN]; // sort records on their way to or from an array
    int iChunkFrom = 0;                 // the index of the first record in Chunk
    int iChunkEnd = 0;                  // the index after the last record read whole into it
};

// Stores the n sort records of ck.Chunk as records iFrom... of A. Where the block stops at a
// record that fails, the records after it go one by one, each reporting as it always did.
void Store(CHKDIC& ck, LCMEM& A, int iFrom, int n) {
    for (int k = A.SetDataBlock(ck.Chunk, iFrom, n) + 1; k < n; ++k)
        A.SendData(iFrom + k, ck.Chunk + k * SORTRECLEN);
}

// Word _iEntry of the record just split, whole, or the empty word when there is none.
void TakeWord(WORDSTR& WordStr, int _iEntry, std::string& sWord) {
    sWord.clear();
    WordStr.GetWord(_iEntry, sWord);
}

// Sizes A when asked, stores word iWord of every record of Dic with the record's index, and
// sorts A by the word. -1 at an empty record: the dictionary could not be read.
int Fill(CHKDIC& ck, JC_DIC& Dic, int iWord, LCMEM& A, bool bSize) {
    ck.iRecSum = Dic.GetEntrySum();
    if (bSize) A.SendSize(SORTRECLEN, ck.iRecSum);
    std::string sWord;
    int iStaged = 0; // records built and not yet stored, the last ones before record i
    for (int i = 0; i < ck.iRecSum; ++i) {
        Dic.GetRec(ck.sRec, i);
        // A splitter of its own for each record: handed a new string, a splitter first cuts the
        // rest of the one before, of which only word iWord is needed.
        WORDSTR WordStr(ck.Rules.Kugiri, ck.Msg);
        if (WordStr.SendStr(ck.sRec.c_str()) != 0) {
            Store(ck, A, i - iStaged, iStaged);
            return -1;
        }
        std::memset(ck.Buff, 0, SORTWORDBUF);
        SetRecNum(ck.Buff, i);
        TakeWord(WordStr, iWord, sWord);
        CutWord(ck.Buff, sWord.c_str());
        std::memcpy(ck.Chunk + iStaged * SORTRECLEN, ck.Buff, SORTRECLEN);
        if (++iStaged == CHUNKRECS) {
            Store(ck, A, i + 1 - iStaged, iStaged);
            iStaged = 0;
        }
    }
    Store(ck, A, ck.iRecSum - iStaged, iStaged);
    A.Sort(0, SORTWORDBUF, 1, 1);
    return 0;
}

// Record i into ck.Buff2 as GetData(i, ck.Buff2) gives it, true when it was read whole. The
// records come from blocks read into ck.Chunk; the first place of a block starts as a copy of
// ck.Buff2, so a block that fails at once leaves the record as a failed GetData would (only a
// file cut short behind the program's back fails a later record: zeros where it was not read).
bool NextRec(CHKDIC& ck, LCMEM& A, int i) {
    if (i >= ck.iChunkEnd) {
        std::memcpy(ck.Chunk, ck.Buff2, SORTRECLEN);
        const int n = std::min(CHUNKRECS, ck.iRecSum - i);
        ck.iChunkFrom = i;
        ck.iChunkEnd = i + A.GetDataBlock(ck.Chunk, i, n);
    }
    std::memcpy(ck.Buff2, ck.Chunk + (i - ck.iChunkFrom) * SORTRECLEN, SORTRECLEN);
    return i < ck.iChunkEnd;
}

using SORTREC = std::array<char, SORTRECLEN>;

void Push(std::vector<SORTREC>& Run, const char* Rec) {
    Run.emplace_back();
    std::memcpy(Run.back().data(), Rec, SORTRECLEN);
}

// Whether the word of the sort record Rec may have been cut: a cut leaves 39 or 40 bytes.
bool MayBeCut(const char* Rec) {
    return KeyLen(Rec) >= SORTWORDBUF - 2;
}

// Word iWord of the dictionary record that the sort record Rec stands for, whole; its key where
// the record cannot be read.
std::string WholeWord(CHKDIC& ck, JC_DIC& Dic, int iWord, const char* Rec) {
    std::string sRec, sWord;
    if (Dic.GetRec(sRec, GetRecNum(Rec)) != 0) return KeyOf(Rec);
    WORDSTR WordStr(ck.Rules.Kugiri, ck.Msg);
    WordStr.SendStr(sRec.c_str());
    TakeWord(WordStr, iWord, sWord);
    return sWord;
}

// A run of neighbours whose keys are equal and may be cut, so that different words can share
// them and stand between the records of one word: OnPair for every two neighbours of the run in
// the order of their whole words, records of one word in the order the sort gave them. ck.Buff
// and ck.Buff2 are left as they were.
template <class F>
void ScanRun(CHKDIC& ck, JC_DIC& Dic, int iWord, std::vector<SORTREC>& Run, F OnPair) {
    SORTREC Kept, Kept2;
    std::memcpy(Kept.data(), ck.Buff, SORTRECLEN);
    std::memcpy(Kept2.data(), ck.Buff2, SORTRECLEN);
    std::vector<std::pair<std::string, size_t>> Words;
    for (size_t i = 0; i < Run.size(); ++i)
        Words.emplace_back(WholeWord(ck, Dic, iWord, Run[i].data()), i);
    std::stable_sort(Words.begin(), Words.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t j = 0; j + 1 < Words.size(); ++j) {
        std::memcpy(ck.Buff, Run[Words[j].second].data(), SORTRECLEN);
        std::memcpy(ck.Buff2, Run[Words[j + 1].second].data(), SORTRECLEN);
        OnPair();
    }
    std::memcpy(ck.Buff, Kept.data(), SORTRECLEN);
    std::memcpy(ck.Buff2, Kept2.data(), SORTRECLEN);
    Run.clear();
}

// Calls OnPair for every two neighbours of the sorted array whose words are equal (word iWord
// of Dic's records, by which A was sorted). Record k of a pair is record k + 1 of the pair
// before, when that was read whole: reading it again gives the same bytes. After a record that
// failed, both are read by themselves again, each failure reported as before.
template <class F> void Scan(CHKDIC& ck, LCMEM& A, JC_DIC& Dic, int iWord, F OnPair) {
    ck.iChunkEnd = 0;
    bool bWhole = false;      // ck.Buff2 holds record k, read whole
    std::vector<SORTREC> Run; // neighbours up to record k whose keys may be cut and are equal
    for (int k = 0; k + 1 < ck.iRecSum; ++k) {
        if (bWhole) {
            std::memcpy(ck.Buff, ck.Buff2, SORTRECLEN);
            bWhole = NextRec(ck, A, k + 1);
        } else {
            A.GetData(k, ck.Buff);
            bWhole = A.GetData(k + 1, ck.Buff2) == 0;
        }
        if (!(ck.strWord == ck.strWord2)) {
            if (!Run.empty()) ScanRun(ck, Dic, iWord, Run, OnPair);
        } else if (!MayBeCut(ck.Buff)) {
            OnPair();
        } else {
            if (Run.empty()) Push(Run, ck.Buff);
            Push(Run, ck.Buff2);
        }
    }
    if (!Run.empty()) ScanRun(ck, Dic, iWord, Run, OnPair);
}

// Record iRecNum split: its whole words iKey and iOther.
void TakeWords(CHKDIC& ck, JC_DIC& Dic, int iRecNum, int iKey, std::string& sKey, int iOther,
               std::string& sOther) {
    Dic.GetRec(ck.sRec, iRecNum);
    ck.WordStr.SendStr(ck.sRec.c_str());
    TakeWord(ck.WordStr, iKey, sKey);
    TakeWord(ck.WordStr, iOther, sOther);
}

// Record iRecNum into ck.sRec, its word 0 into sWord and its place, the third field whole
// (FILE(LINE), whatever delimiters the path holds), into sPlace: empty when there is none. A
// record that cannot be read leaves ck.sRec as it was, and both come from that. True when the
// record was read.
bool TakeKata(CHKDIC& ck, JC_DIC& KataDic, int iRecNum, std::string& sWord, std::string& sPlace) {
    const bool bRead = KataDic.GetRec(ck.sRec, iRecNum) == 0;
    sWord = ck.Rules.Kugiri.FirstWordIn(ck.sRec.c_str());
    sPlace = RecField(ck.sRec.c_str(), 2);
    return bRead;
}

// The sort keys are cut at 40 bytes: only records whose whole names agree are one name, where
// both were read. The first record's place replaces the record in ck.sRec, so a second record
// that cannot be read finds a text without a place there: its bracket and the line end are left
// out.
void SameKata(CHKDIC& ck, JC_DIC& KataDic) {
    std::string sWord, sPlace, sWord2, sPlace2;
    const bool bRead = TakeKata(ck, KataDic, GetRecNum(ck.Buff), sWord, sPlace);
    if (!sPlace.empty()) ck.sRec = sPlace;
    const bool bRead2 = TakeKata(ck, KataDic, GetRecNum(ck.Buff2), sWord2, sPlace2);
    if (bRead && bRead2 && sWord != sWord2) return;
    // A record that could not be read is known by its key alone.
    if (!bRead) sWord = KeyOf(ck.Buff);
    const std::string sFile = PlaceFile(sPlace2);
    ck.Msg.Report(M_SAMEWORD,
                  {sPlace2.empty() ? nullptr : sFile.c_str(), PlaceLine(sPlace2),
                   KataDic.GetColumn(GetRecNum(ck.Buff2))},
                  {sWord, sPlace, sPlace2});
}

// Two variable records that share word iKey and differ in word iOther, whole words compared.
void DiffHensu(CHKDIC& ck, JC_DIC& HensuDic, int iKey, int iOther) {
    std::string sKey, sOther, sKey2, sOther2;
    TakeWords(ck, HensuDic, GetRecNum(ck.Buff), iKey, sKey, iOther, sOther);
    TakeWords(ck, HensuDic, GetRecNum(ck.Buff2), iKey, sKey2, iOther, sOther2);
    if (sKey != sKey2 || sOther == sOther2) return;
    HensuDic.GetRec(ck.sRec, GetRecNum(ck.Buff));
    const std::string sRec = ck.sRec;
    const std::string sPlace(RecField(ck.sRec.c_str(), 2));
    HensuDic.GetRec(ck.sRec, GetRecNum(ck.Buff2));
    const std::string sPlace2(RecField(ck.sRec.c_str(), 2));
    const std::string sFile = PlaceFile(sPlace2);
    ck.Msg.Report(M_DIFFWORD,
                  {sPlace2.empty() ? nullptr : sFile.c_str(), PlaceLine(sPlace2),
                   HensuDic.GetColumn(GetRecNum(ck.Buff2))},
                  {sRec, ck.sRec, sKey, sOther, sOther2, sPlace});
}

int CloseAll(CHKDIC& ck, DICFILES& Files) {
    Files.CloseDicFiles(); // not one of the streams counted
    ck.Msg.Report(M_CLOSEFILE, {}, {std::to_string(dos::fcloseall())});
    return -1;
}

int Check(CHKDIC& ck, LCFILE& Shared, const char* szWorkPrefix, JC_DIC& KataDic, JC_DIC& HensuDic) {
    LCMEM TestBuff1(Shared);
    LCMEM TestBuff2(Shared);
    TestBuff1.SendDirectry(szWorkPrefix);

    if (Fill(ck, KataDic, 0, TestBuff1, true) != 0) return CloseAll(ck, KataDic.GetFiles());
    Scan(ck, TestBuff1, KataDic, 0, [&] { SameKata(ck, KataDic); });

    if (Fill(ck, HensuDic, 0, TestBuff2, true) != 0) return CloseAll(ck, KataDic.GetFiles());
    Scan(ck, TestBuff2, HensuDic, 0, [&] { DiffHensu(ck, HensuDic, 0, 1); });

    if (Fill(ck, HensuDic, 1, TestBuff2, false) != 0) return CloseAll(ck, KataDic.GetFiles());
    Scan(ck, TestBuff2, HensuDic, 1, [&] { DiffHensu(ck, HensuDic, 1, 0); });
    return 0;
}

} // namespace

int ChackDic(const WORDRULES& Rules, const char* szWorkPrefix, dos::TMPNAMES& Names,
             const char* /*szFile*/, JC_DIC& KataDic, JC_DIC& HensuDic) {
    std::unique_ptr<CHKDIC> ck(new CHKDIC(Rules, KataDic.GetMsg()));
    LCFILE Shared(Names);
    const int iResult = Check(*ck, Shared, szWorkPrefix, KataDic, HensuDic);
    // The record arrays told their failures to the error log alone.
    if (Shared.HasFailed()) ck->Msg.Fail(RF_WORKFILE);
    return iResult;
}
