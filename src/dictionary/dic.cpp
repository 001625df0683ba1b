// JC_DIC: the dictionary store. Records are appended to the dictionary file through a stream
// that stays open and buffers them: the run's working files are its own, so the file needs them
// only when something reads it, and every read of the file flushes the stream first. Reads
// answer from the file's mirror while it holds what the file holds.
#include "dictionary/dic.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/charconv.h"
#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/jctype.h"
#include "foundation/linereader.h"
#include "foundation/str00.h"
#include "message/converr.h"
#include "message/diag.h"

namespace {

// The start of field iField of the record at np, or null when the record ends first.
const char* FieldStart(const char* np, int iField) {
    for (int iComma = 0; iComma < iField;) {
        if (*np == '\0' || *np == '\n') return nullptr;
        if (*np == ',') iComma++;
        np += JCharLen(np);
    }
    return np;
}

// The end of the field that begins at np: the next comma, line feed or terminator outside
// double-byte characters.
const char* FieldEnd(const char* np) {
    while (*np != '\0' && *np != '\n' && *np != ',')
        np += JCharLen(np);
    return np;
}

std::string_view FieldAt(const char* np) {
    return std::string_view(np, static_cast<size_t>(FieldEnd(np) - np));
}

// The dictionary file in szMode; null when it cannot be opened or its path was refused (empty).
FILE* OpenDic(const char* szDicFile, const char* szMode) {
    if (!*szDicFile) return nullptr;
    return dos::fopen(szDicFile, szMode);
}

// The lines of the dictionary file, each one record; false when it can't be read or its path
// was refused (empty).
bool ReadDic(const char* szDicFile, LINEREADER& Reader) {
    return *szDicFile && Reader.SendFileName(szDicFile) == 0;
}

// "J,C[,comment]\n" into sRec, every field whole.
void MakeRec(std::string& sRec, const char* _szKataJ, const char* _szKataC,
             const char* _szComment) {
    sRec.assign(_szKataJ).append(1, ',').append(_szKataC);
    if (*_szComment) sRec.append(1, ',').append(_szComment);
    sRec += '\n';
}

// Eight bytes at a time, mixed by multiplying: keys are short Japanese names.
uint32_t HashOf(std::string_view sKey) {
    uint64_t dwHash = 0x9E3779B97F4A7C15u ^ sKey.size();
    size_t i = 0;
    for (; i + 8 <= sKey.size(); i += 8) {
        uint64_t dwWord;
        std::memcpy(&dwWord, sKey.data() + i, 8);
        dwHash = (dwHash ^ dwWord) * 0xFF51AFD7ED558CCDu;
        dwHash ^= dwHash >> 32;
    }
    // The last bytes, four, two and one at a time.
    uint64_t dwLast = 0;
    int iShift = 0;
    if (sKey.size() - i >= 4) {
        uint32_t dwPart;
        std::memcpy(&dwPart, sKey.data() + i, 4);
        dwLast = dwPart;
        iShift = 32;
        i += 4;
    }
    if (sKey.size() - i >= 2) {
        uint16_t wPart;
        std::memcpy(&wPart, sKey.data() + i, 2);
        dwLast |= uint64_t(wPart) << iShift;
        iShift += 16;
        i += 2;
    }
    if (i < sKey.size()) dwLast |= uint64_t(static_cast<unsigned char>(sKey[i])) << iShift;
    dwHash = (dwHash ^ dwLast) * 0xC4CEB9FE1A85EC53u;
    return static_cast<uint32_t>(dwHash ^ (dwHash >> 29));
}

} // namespace

void DICMIRROR::Drop() {
    bValid = false;
    Recs.clear();
    Fields.clear();
    Tail.clear();
    Index.clear();
    iTaken = 0;
}

void DICMIRROR::Append(const char* p, size_t n) {
    if (!bValid || bEnded) return;
    if (const void* np = std::memchr(p, CTRLZ, n)) {
        n = static_cast<size_t>(static_cast<const char*>(np) - p);
        bEnded = true;
    }
    // Up to a line feed at a time: each line is one record, whatever its length.
    while (n > 0 && bValid) {
        const void* npLf = std::memchr(p, '\n', n);
        const size_t k = npLf ? static_cast<size_t>(static_cast<const char*>(npLf) - p) + 1 : n;
        Tail.append(p, k);
        p += k;
        n -= k;
        if (npLf) Finish();
    }
}

// A finished record no longer changes: its fields go into the index unless an earlier record
// has the same field 0.
void DICMIRROR::Finish() {
    Recs.push_back(std::move(Tail));
    Tail.clear();
    const char* np = Recs.back().c_str();
    const char* npValue = FieldStart(np, 1);
    const std::string_view sKey = FieldAt(np);
    const std::string_view sValue = npValue ? FieldAt(npValue) : std::string_view();
    // Places hold 32-bit offsets; past them the file answers.
    if (Fields.size() + ENTRYHEAD + sKey.size() + sValue.size() >= FREE) {
        Drop();
        return;
    }
    if (4 * (iTaken + 1) > Index.size()) Grow();
    const uint32_t dwHash = HashOf(sKey);
    SLOT& Slot = Index[Place(dwHash, sKey)];
    if (Slot.iAt != FREE) return;
    Slot = SLOT{dwHash, static_cast<uint32_t>(Fields.size())};
    const int iRec = static_cast<int>(Recs.size()) - 1;
    const uint32_t iKeyLen = static_cast<uint32_t>(sKey.size());
    const uint32_t iValueLen = static_cast<uint32_t>(sValue.size());
    Fields.append(reinterpret_cast<const char*>(&iRec), sizeof iRec);
    Fields.append(reinterpret_cast<const char*>(&iKeyLen), sizeof iKeyLen);
    Fields.append(reinterpret_cast<const char*>(&iValueLen), sizeof iValueLen);
    Fields.append(1, npValue != nullptr).append(sKey).append(sValue);
    iTaken++;
}

// Twice the places, at most a quarter of them taken, so that a search for a name the dictionary
// lacks (most words, in the type dictionary) meets a free place within a probe or two. The field
// 0s in the index all differ, so each takes the first free place.
void DICMIRROR::Grow() {
    std::vector<SLOT> Old(Index.empty() ? 64 : 2 * Index.size(), SLOT{0, FREE});
    Old.swap(Index);
    const size_t iMask = Index.size() - 1;
    for (const SLOT& Slot : Old) {
        if (Slot.iAt == FREE) continue;
        size_t i = Slot.dwHash & iMask;
        while (Index[i].iAt != FREE)
            i = (i + 1) & iMask;
        Index[i] = Slot;
    }
}

DICKEY::DICKEY(const char* szKey) : sKey(szKey), dwHash(HashOf(sKey)) {}

DICKEY::DICKEY(const char* p, size_t n) : sKey(p, n), dwHash(HashOf(sKey)) {}

int DICMIRROR::FindTail(const DICKEY& Key, int iLimit, std::string_view& sValue,
                        bool& bValue) const {
    const int iTail = static_cast<int>(Recs.size());
    if (iTail >= iLimit || FieldAt(Tail.c_str()) != Key.sKey) return -1;
    const char* npValue = FieldStart(Tail.c_str(), 1);
    bValue = npValue != nullptr;
    sValue = npValue ? FieldAt(npValue) : std::string_view();
    return iTail;
}

const std::string* DICMIRROR::Rec(int i) const {
    if (i < 0) return nullptr;
    if (static_cast<size_t>(i) < Recs.size()) return &Recs[static_cast<size_t>(i)];
    if (static_cast<size_t>(i) == Recs.size() && !Tail.empty()) return &Tail;
    return nullptr;
}

JC_DIC::JC_DIC(DICFILES& _Files, const std::string& _sDicFile)
    : Files(_Files), iEntrySum(0), szDicFile(), SysDic(nullptr), SysAppend(nullptr) {
    Files.Dics.push_back(this);
    // A path that does not fit is refused, never cut into another file's name: szDicFile stays
    // empty and every operation finds the file unopenable.
    if (_sDicFile.size() >= static_cast<size_t>(PATHBUF)) {
        errno = 0;
        WorkFileErr(M_DICOPEN, _sDicFile.c_str(), "1");
        Mirror.Drop();
        return;
    }
    STR strDicFile(PATHBUF, szDicFile);
    strDicFile << _sDicFile.c_str();

    SysDic = OpenDic(szDicFile, "wt");
    if (!SysDic) {
        WorkFileErr(M_DICOPEN, szDicFile, "1");
        Mirror.Drop();
        return;
    }
    if (CloseDic() != 0) WorkFileErr(M_DICFIRSTCLOSE, szDicFile);
}

void DICFILES::CloseDicFiles() {
    for (JC_DIC* npDic : Dics)
        npDic->CloseAppend();
}

JC_DIC::~JC_DIC() {
    // Nothing reads the file any more: its last records go with it, reported or not.
    if (SysAppend && dos::IsOpen(SysAppend)) dos::fclose(SysAppend);
    Files.Dics.erase(std::find(Files.Dics.begin(), Files.Dics.end(), this));
    if (*szDicFile) dos::remove(szDicFile);
}

void JC_DIC::WorkFileErr(MSGID eId, const char* szFile, std::string_view sNumber) {
    const int iErrno = errno;
    if (sNumber.empty())
        GetMsg().Report(eId, {szFile}, {}, Reason(iErrno));
    else
        GetMsg().Report(eId, {szFile}, {sNumber}, Reason(iErrno));
}

int JC_DIC::ReadConstData(const char* _szConstDataFile, charconv::CHARSET* npCharset) {
    LINEREADER Reader;
    const int iRead = Reader.SendFileName(_szConstDataFile, npCharset);
    if (iRead == -4) {
        ReportConvErr(GetMsg(), _szConstDataFile, Reader.GetConvStatus(), Reader.GetConvLine(),
                      npCharset->GetName());
        return -1;
    }
    if (iRead != 0) {
        GetMsg().Report(M_CONSTOPEN, {_szConstDataFile}, {}, Reason(errno));
        return -1;
    }
    SysDic = OpenDic(szDicFile, "at");
    if (!SysDic) {
        WorkFileErr(M_DICOPEN, szDicFile, "4");
        Mirror.Drop();
        return -1;
    }
    for (std::string_view sLine; Reader.Next(sLine);) {
        sRec.assign(sLine);
        if (WriteRec() != 0) WorkFileErr(M_DICWRITE, szDicFile);
        iEntrySum++;
    }
    if (CloseDic() != 0) WorkFileErr(M_DICCLOSE, szDicFile);
    return 0;
}

int JC_DIC::SendData(const char* _szKataJ, const char* _szKataC, const char* _szComment,
                     int iColumn) {
    MakeRec(sRec, _szKataJ, _szKataC, _szComment);
    if (iColumn > 0) {
        Columns.resize(static_cast<size_t>(iEntrySum) + 1);
        Columns[static_cast<size_t>(iEntrySum)] = iColumn;
    }

    // The file stays open for the next record, and is opened again when a close of all streams
    // has closed it meanwhile.
    if (!SysAppend || !dos::IsOpen(SysAppend)) {
        SysAppend = OpenDic(szDicFile, "at");
        if (!SysAppend) {
            // The run goes on without the record, and writes no output.
            WorkFileErr(M_DICOPEN, szDicFile, "2");
            Files.CloseDicFiles(); // not among the streams counted
            GetMsg().Report(M_CLOSEFILES, {}, {std::to_string(dos::fcloseall())});
            return -1;
        }
    }
    SysDic = SysAppend;
    const bool bWritten = WriteRec() == 0;
    iEntrySum++;
    if (bWritten) return 0;
    // After a failure the next record opens the file afresh.
    WorkFileErr(M_DICWRITE, szDicFile);
    dos::fclose(SysAppend);
    SysAppend = nullptr;
    return -1;
}

// A flush that fails is reported as the close that failed used to be; the next record opens the
// file afresh.
int JC_DIC::Flush() {
    if (!SysAppend || !dos::IsOpen(SysAppend)) {
        SysAppend = nullptr;
        return 0;
    }
    if (std::fflush(SysAppend) == 0) return 0;
    WorkFileErr(M_DICCLOSE, szDicFile);
    Mirror.Drop();
    dos::fclose(SysAppend);
    SysAppend = nullptr;
    return -1;
}

int JC_DIC::CloseAppend() {
    const int iResult = Flush();
    if (SysAppend) dos::fclose(SysAppend);
    SysAppend = nullptr;
    return iResult;
}

// The file holds no zero byte (a record's text ends at one), so its lines are C strings.
int JC_DIC::SearchFile(const DICKEY& Key, std::string_view& sKataC) {
    Flush();
    LINEREADER Reader;
    if (!ReadDic(szDicFile, Reader)) {
        WorkFileErr(M_DICOPEN, szDicFile, "3");
        return -1;
    }
    std::string_view sLine;
    for (int i = 0; i < iEntrySum && Reader.Next(sLine); i++) {
        sRec.assign(sLine);
        if (RecField(sRec.c_str(), 0) != Key.sKey) continue;
        sKataC = sFileKataC.assign(RecField(sRec.c_str(), 1));
        return i;
    }
    return -1;
}

int JC_DIC::GetEntrySum() {
    return iEntrySum;
}

int JC_DIC::GetRec(std::string& _sRec, int _iEntry) {
    if (_iEntry < 0 || _iEntry >= iEntrySum) return -1;
    if (Mirror.IsValid() && _iEntry > 0) {
        const std::string* pRec = Mirror.Rec(_iEntry);
        if (!pRec) return -1;
        _sRec = *pRec;
        return 0;
    }
    Flush();
    LINEREADER Reader;
    if (!ReadDic(szDicFile, Reader)) {
        WorkFileErr(M_DICOPEN, szDicFile, "5");
        return -1;
    }
    std::string_view sLine;
    for (int i = 0; i <= _iEntry; i++) {
        if (!Reader.Next(sLine)) {
            sRec.clear();
            return -1;
        }
    }
    sRec.assign(sLine);
    _sRec = sRec;
    return 0;
}

std::string_view RecField(const char* _szRec, int _iField) {
    const char* np = FieldStart(_szRec, _iField);
    return np ? FieldAt(np) : std::string_view();
}

// The last '(' opens the line number, so that a directory may hold parentheses.
bool SplitPlace(std::string_view sPlace, std::string_view& sFile, int& iLine) {
    const size_t iOpen = sPlace.rfind('(');
    if (iOpen == std::string_view::npos || sPlace.size() <= iOpen + 2 || sPlace.back() != ')' ||
        sPlace.find_first_not_of("0123456789", iOpen + 1) != sPlace.size() - 1)
        return false;
    sFile = sPlace.substr(0, iOpen);
    iLine = std::atoi(std::string(sPlace.substr(iOpen + 1)).c_str());
    return true;
}

std::string PlaceFile(std::string_view sPlace) {
    std::string_view sFile = sPlace;
    int iLine;
    SplitPlace(sPlace, sFile, iLine);
    return std::string(sFile);
}

int PlaceLine(std::string_view sPlace) {
    std::string_view sFile;
    int iLine = 0;
    return SplitPlace(sPlace, sFile, iLine) ? iLine : 0;
}

int JC_DIC::WriteRec() {
    const std::string_view sText(sRec.c_str());
    if (Write(sText, SysDic) != 0) {
        Mirror.Drop();
        return -1;
    }
    Mirror.Append(sText.data(), sText.size());
    return 0;
}

int JC_DIC::CloseDic() {
    const int iResult = dos::fclose(SysDic);
    if (iResult != 0) Mirror.Drop();
    return iResult;
}
