#include "foundation/lcmem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/myerr.h"
#include "foundation/str00.h"

namespace {

const char kSource[] = "lcmem.cpp";
const char kWorkFile[] = "SysLCMEM.Tmp";

constexpr uint64_t SORTBUFLIM = 32767; // the work buffer of a sort stays below this
constexpr int RUNMAX = 29;             // run files of one sort

template <class T> T Key(const QSKEY& k, const void* D) {
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(D) + k.iOffset, sizeof v);
    return v;
}

template <class T> int Order(const QSKEY& k, T a, T b) {
    int iOrder = (a > b) - (a < b);
    return k.iUpDown > 0 ? iOrder : -iOrder;
}

int CompBytes(const QSKEY& k, const unsigned char* k1, const unsigned char* k2) {
    for (int i = 0; i < k.iSize; ++i) {
        if (k1[i] == k2[i]) continue;
        if (k.iUpDown > 0) return k1[i] - k2[i];
        return k1[i] > k2[i] ? -1 : 1;
    }
    return 0;
}

// QS for the runtime's sort, the key description as its argument.
int QSArg(const void* D1, const void* D2, void* npKey) {
    return QS(*static_cast<const QSKEY*>(npKey), D1, D2);
}

void SortBy(const QSKEY& Key, void* np, size_t n, size_t iSize) {
    qsort_r(np, n, iSize, QSArg, const_cast<QSKEY*>(&Key));
}

// Bytes of the key of its type; 0 for a type that compares nothing.
int KeyLength(const QSKEY& k) {
    switch (k.iType) {
    case 1:
        return k.iSize;
    case 2:
    case 5:
        return 2;
    case 3:
    case 6:
        return 4;
    default:
        return 0;
    }
}

// How one sort uses its work buffer: iTmpFileSum blocks of iSortBlockEntrySum records, each
// sorted in the buffer and kept in a run file; 0 blocks sorts the whole region in the buffer.
struct SORTPLAN {
    int iTmpFileSum;
    int iSortBlockEntrySum;
    size_t wTmpSortSize;
};

// Dividing the region by the block count, and the quotient by the record size, can leave
// records out (801 records of 43 bytes in two blocks of 400). So a block holds the block
// count's share of the records rounded up, and the count is the smallest from iFrom on whose
// block stays below 32,767 bytes; more than 29 blocks cannot be merged.
bool PlanBlocks(int iEntrySize, int iEntrySum, int iFrom, SORTPLAN& plan) {
    for (int iBlocks = iFrom; iBlocks <= RUNMAX; ++iBlocks) {
        int iPer = static_cast<int>((int64_t(iEntrySum) + iBlocks - 1) / iBlocks);
        uint64_t dwSize = uint64_t(iPer) * uint64_t(iEntrySize);
        if (dwSize >= SORTBUFLIM) continue;
        plan.iTmpFileSum = (iEntrySum + iPer - 1) / iPer;
        plan.iSortBlockEntrySum = iPer;
        plan.wTmpSortSize = dwSize;
        return true;
    }
    return false;
}

// The run files of one sort. Whatever was made is closed and removed when the object goes,
// so no return of the sort leaves one behind.
class SORTRUNS {
  public:
    explicit SORTRUNS(dos::TMPNAMES& _Names) : Names(_Names) {}
    SORTRUNS(const SORTRUNS&) = delete;
    SORTRUNS& operator=(const SORTRUNS&) = delete;
    ~SORTRUNS();
    // One more run file under the prefix, created with the whole buffer in it.
    bool Make(const char* szDirectry, const char* SortBuff, size_t wTmpSortSize);
    // Run k afresh with these bytes.
    bool Fill(int k, const char* SortBuff, size_t wSize);
    bool OpenAll();
    // The next record of run k; any failure counts as the end of the run.
    bool ReadNext(int k, char* Rec, int iEntrySize);

  private:
    dos::TMPNAMES& Names;
    char szTmpFileTBL[RUNMAX][PATHBUF] = {};
    FILE* SysTmpTBL[RUNMAX] = {};
    int iTmpFileSum = 0; // run files made so far
};

SORTRUNS::~SORTRUNS() {
    for (int k = 0; k < iTmpFileSum; ++k) {
        if (SysTmpTBL[k]) dos::fclose(SysTmpTBL[k]);
        dos::remove(szTmpFileTBL[k]);
    }
}

bool SORTRUNS::Make(const char* szDirectry, const char* SortBuff, size_t wTmpSortSize) {
    const char* szName = Names.tmpnam(nullptr);
    // The name is never cut: one that does not fit is a run file that cannot be made.
    if (std::strlen(szDirectry) + std::strlen(szName) >= size_t(PATHBUF)) return false;
    char* szTmpFile = szTmpFileTBL[iTmpFileSum];
    STR strTmpFile(PATHBUF, szTmpFile);
    strTmpFile << szDirectry;
    strTmpFile + szName;
    FILE* fp = dos::fopen(szTmpFile, "wb");
    if (!fp) return false;
    ++iTmpFileSum;
    bool bWhole = std::fwrite(SortBuff, 1, wTmpSortSize, fp) == wTmpSortSize;
    return dos::fclose(fp) == 0 && bWhole;
}

bool SORTRUNS::Fill(int k, const char* SortBuff, size_t wSize) {
    FILE* fp = dos::fopen(szTmpFileTBL[k], "wb");
    if (!fp) return false;
    bool bWhole = std::fwrite(SortBuff, 1, wSize, fp) == wSize;
    // A run that is not all on disk would lose records in the merge.
    return dos::fclose(fp) == 0 && bWhole;
}

bool SORTRUNS::OpenAll() {
    for (int k = 0; k < iTmpFileSum; ++k) {
        SysTmpTBL[k] = dos::fopen(szTmpFileTBL[k], "rb");
        if (!SysTmpTBL[k]) return false;
    }
    return true;
}

bool SORTRUNS::ReadNext(int k, char* Rec, int iEntrySize) {
    return std::fread(Rec, 1, size_t(iEntrySize), SysTmpTBL[k]) == size_t(iEntrySize);
}

} // namespace

int QS(const QSKEY& k, const void* D1, const void* D2) {
    if (k.iUpDown == 0) return 0;
    switch (k.iType) {
    case 1:
        return CompBytes(k, static_cast<const unsigned char*>(D1) + k.iOffset,
                         static_cast<const unsigned char*>(D2) + k.iOffset);
    case 2:
        return Order(k, Key<uint16_t>(k, D1), Key<uint16_t>(k, D2));
    case 3:
        return Order(k, Key<uint32_t>(k, D1), Key<uint32_t>(k, D2));
    case 5:
        return Order(k, Key<int16_t>(k, D1), Key<int16_t>(k, D2));
    case 6:
        return Order(k, Key<int32_t>(k, D1), Key<int32_t>(k, D2));
    default:
        return 0;
    }
}

LCMEM::LCMEM(LCFILE& _Shared)
    : Shared(_Shared), dwFileOffset(0), dwSizeSum(0), iMyCount(0), iEntrySum(0), iEntrySize(0),
      iDestractorFLG(0) {}

// The report number stands where a line number would in the log line.
void LCMEM::Report(int iErrLine) {
    MYERR("SYSERR").Out(kSource, iErrLine);
    Shared.bFailed = true;
}

LCMEM::~LCMEM() {
    if (iDestractorFLG == 1) return;
    CloseStream();
    if (iMyCount != 0 && --Shared.iSelfCount == 0) {
        dos::remove(Shared.szFile);
        Shared.SysTmp = nullptr;
        std::memset(Shared.szFile, 0, sizeof Shared.szFile);
        // The run files follow the working file: a later start without SendDirectry puts
        // both in the current directory.
        std::memset(Shared.szDirectry, 0, sizeof Shared.szDirectry);
    }
    iDestractorFLG = 1;
}

// A stream that dos::fcloseall has already closed counts as closed.
void LCMEM::CloseStream() {
    if (Shared.iOpenFLG && dos::IsOpen(Shared.SysTmp)) dos::fclose(Shared.SysTmp);
    Shared.iOpenFLG = 0;
}

int LCMEM::SendDirectry(const char* _szDirectry) {
    if (Shared.iSelfCount != 0 || Shared.szFile[0] != '\0') return -1;
    // The prefix is never cut: one that leaves no room for the working file's name is refused.
    if (std::strlen(_szDirectry) + sizeof kWorkFile > size_t(PATHBUF)) return -1;
    STR strDirectry(PATHBUF, Shared.szDirectry);
    strDirectry << _szDirectry;
    STR strFile(PATHBUF, Shared.szFile);
    strFile << _szDirectry;
    return 0;
}

// A failed reservation disables the object. When it was to make the working file, the file
// it made goes again and the file name gets back its prefix, so the next SendSize starts afresh.
void LCMEM::GiveUpSize(bool bMadeFile, size_t nPrefix) {
    iEntrySum = 0;
    if (Shared.iSelfCount != 0) return;
    if (bMadeFile) dos::remove(Shared.szFile);
    Shared.szFile[nPrefix] = '\0';
}

uint32_t LCMEM::SendSize(int _iEntrySize, int _iEntrySum) {
    iEntrySize = _iEntrySize;
    iEntrySum = _iEntrySum;
    // Negative sizes reserve nothing.
    if (_iEntrySize < 0 || _iEntrySum < 0) {
        iEntrySum = 0;
        return 0;
    }
    // SendDirectry keeps room for the name after the prefix.
    const size_t nPrefix = std::strlen(Shared.szFile);
    if (Shared.iSelfCount == 0) {
        std::memcpy(Shared.szFile + nPrefix, kWorkFile, sizeof kWorkFile);
        FILE* fp = dos::fopen(Shared.szFile, "wb");
        if (!fp) {
            Report(86);
            GiveUpSize(false, nPrefix);
            return 0;
        }
        dos::fclose(fp);
    }
    CloseStream();
    FILE* fp = dos::fopen(Shared.szFile, "r+b");
    if (!fp || std::fseek(fp, 0, SEEK_END) != 0) {
        Report(191);
        if (fp) dos::fclose(fp);
        GiveUpSize(true, nPrefix);
        return 0;
    }
    const uint64_t dwEnd = uint64_t(std::ftell(fp));
    const uint64_t dwSize = uint64_t(_iEntrySize) * uint64_t(_iEntrySum);
    // Records are addressed with 32-bit offsets; a region beyond them would overlap others.
    bool bWhole = dwEnd + dwSize <= UINT32_MAX;
    std::vector<char> Zero(static_cast<size_t>(_iEntrySize));
    for (int i = 0; bWhole && i < _iEntrySum; ++i)
        bWhole = std::fwrite(Zero.data(), 1, Zero.size(), fp) == Zero.size();
    // Buffered zeros reach the disk only when the stream is closed.
    bWhole = dos::fclose(fp) == 0 && bWhole;
    if (!bWhole) {
        Report(107);
        GiveUpSize(true, nPrefix);
        return 0;
    }
    dwFileOffset = uint32_t(dwEnd);
    dwSizeSum = uint32_t(dwSize);
    iMyCount = ++Shared.iSelfCount;
    return dwSizeSum;
}

int LCMEM::PreAcces(int _iEntry) {
    if (!Shared.iOpenFLG || !dos::IsOpen(Shared.SysTmp)) {
        Shared.iOpenFLG = 0;
        Shared.SysTmp = dos::fopen(Shared.szFile, "r+b");
        if (!Shared.SysTmp) {
            Report(191);
            iEntrySum = 0;
            return -1;
        }
        Shared.iOpenFLG = 1;
    }
    uint32_t dwPos = dwFileOffset + uint32_t(_iEntry) * uint32_t(iEntrySize);
    if (std::fseek(Shared.SysTmp, long(dwPos), SEEK_SET) != 0) {
        Report(206);
        iEntrySum = 0;
        return -1;
    }
    return 0;
}

int LCMEM::SendData(int _iEntry, const void* _DataBuff) {
    if (_iEntry < 0 || _iEntry >= iEntrySum) {
        Report(132);
        return -1;
    }
    if (PreAcces(_iEntry) != 0) {
        Report(138);
        return -1;
    }
    if (std::fwrite(_DataBuff, 1, size_t(iEntrySize), Shared.SysTmp) != size_t(iEntrySize)) {
        Report(144);
        iEntrySum = 0;
        return -1;
    }
    return 0;
}

int LCMEM::GetData(int _iEntry, void* _DataBuff) {
    if (_iEntry < 0 || _iEntry >= iEntrySum) {
        Report(160);
        return -1;
    }
    if (PreAcces(_iEntry) != 0) {
        Report(166);
        return -1;
    }
    std::memset(_DataBuff, 0, size_t(iEntrySize));
    if (std::fread(_DataBuff, 1, size_t(iEntrySize), Shared.SysTmp) != size_t(iEntrySize)) {
        Report(173);
        return -1;
    }
    return 0;
}

// How many of the _iEntrySum records from _iFromEntry on lie in range.
int LCMEM::InRange(int _iFromEntry, int _iEntrySum) const {
    if (_iEntrySum <= 0 || _iFromEntry < 0 || _iFromEntry >= iEntrySum) return 0;
    return std::min(_iEntrySum, iEntrySum - _iFromEntry);
}

// The records in range move in one read. The block stops where a record by record read would:
// at a record not read whole (zeros where nothing was read, report 173), or at the first
// record out of range, which GetData reports.
int LCMEM::GetDataBlock(void* _DataBuff, int _iFromEntry, int _iEntrySum) {
    char* np = static_cast<char*>(_DataBuff);
    const int iInRange = InRange(_iFromEntry, _iEntrySum);
    if (iInRange == 0) {
        if (_iEntrySum > 0) GetData(_iFromEntry, np);
        return 0;
    }
    if (PreAcces(_iFromEntry) != 0) {
        Report(166);
        return 0;
    }
    const size_t wWant = size_t(iInRange) * size_t(iEntrySize);
    const size_t wGot = std::fread(np, 1, wWant, Shared.SysTmp);
    if (wGot < wWant) {
        const size_t k = wGot / size_t(iEntrySize);
        std::memset(np + wGot, 0, (k + 1) * size_t(iEntrySize) - wGot);
        Report(173);
        return int(k);
    }
    if (iInRange < _iEntrySum) GetData(_iFromEntry + iInRange, np + wWant);
    return iInRange;
}

// The records in range move in one write; a write that stops short disables the array as a
// failed SendData does (report 144), and the first record out of range is reported by SendData.
int LCMEM::SetDataBlock(const void* _DataBuff, int _iFromEntry, int _iEntrySum) {
    const char* np = static_cast<const char*>(_DataBuff);
    const int iInRange = InRange(_iFromEntry, _iEntrySum);
    if (iInRange == 0) {
        if (_iEntrySum > 0) SendData(_iFromEntry, np);
        return 0;
    }
    if (PreAcces(_iFromEntry) != 0) {
        Report(138);
        return 0;
    }
    const size_t wWant = size_t(iInRange) * size_t(iEntrySize);
    const size_t wPut = std::fwrite(np, 1, wWant, Shared.SysTmp);
    if (wPut < wWant) {
        Report(144);
        iEntrySum = 0;
        return int(wPut / size_t(iEntrySize));
    }
    if (iInRange < _iEntrySum) SendData(_iFromEntry + iInRange, np + wWant);
    return iInRange;
}

int LCMEM::Sort(int _iOffset, int _iSize, int _iType, int _iUpDown) {
    const QSKEY Key{_iOffset, _iSize, _iType, _iUpDown};
    // QS reads the key in place: one that does not lie wholly inside the record is refused.
    const int iKeyLen = Key.iUpDown != 0 ? KeyLength(Key) : 0;
    if (iKeyLen < 0 || (iKeyLen > 0 && (_iOffset < 0 || _iOffset > iEntrySize - iKeyLen)))
        return -1;

    // The records there are now: a disabled array has none, whatever its region.
    const uint64_t dwSize = uint64_t(iEntrySize) * uint64_t(iEntrySum);
    SORTPLAN plan = {0, iEntrySum, size_t(dwSize)};
    if (dwSize >= SORTBUFLIM && !PlanBlocks(iEntrySize, iEntrySum, 2, plan)) return -1;
    std::unique_ptr<char[]> SortBuff;
    for (;;) {
        if (plan.wTmpSortSize < 2) return -1;
        SortBuff.reset(new (std::nothrow) char[plan.wTmpSortSize]());
        if (SortBuff) break;
        // Short of memory: more and smaller blocks.
        int iNext = plan.iTmpFileSum < 2 ? 2 : plan.iTmpFileSum + 1;
        if (!PlanBlocks(iEntrySize, iEntrySum, iNext, plan)) return -1;
    }
    const size_t wSize = plan.wTmpSortSize;
    const size_t wSlot = size_t(iEntrySize) + 1; // a merge slot: the record, then its run
    if (2 * size_t(iEntrySize) > wSize || size_t(plan.iTmpFileSum) * wSlot > wSize) return -1;
    char* np = SortBuff.get();

    if (plan.iTmpFileSum == 0) {
        if (GetDataBlock(np, 0, iEntrySum) != iEntrySum) return -1;
        SortBy(Key, np, size_t(iEntrySum), size_t(iEntrySize));
        SetDataBlock(np, 0, iEntrySum);
        return 0;
    }

    auto Runs = std::make_unique<SORTRUNS>(Shared.Names);
    // Every run file takes a whole buffer before any record is touched, so a disk that cannot
    // hold the runs fails here with the array unchanged.
    for (int k = 0; k < plan.iTmpFileSum; ++k)
        if (!Runs->Make(Shared.szDirectry, np, wSize)) return -1;

    for (int k = 0, iBlockFromEntry = 0; k < plan.iTmpFileSum; ++k) {
        int iTake = std::min(plan.iSortBlockEntrySum, iEntrySum - iBlockFromEntry);
        std::memset(np, 0, wSize);
        if (GetDataBlock(np, iBlockFromEntry, iTake) != iTake) return -1;
        SortBy(Key, np, size_t(iTake), size_t(iEntrySize));
        if (!Runs->Fill(k, np, size_t(iTake) * size_t(iEntrySize))) return -1;
        iBlockFromEntry += iTake;
    }

    if (!Runs->OpenAll()) return -1;
    int iLive = 0;
    for (int k = 0; k < plan.iTmpFileSum; ++k) {
        char* Slot = np + size_t(iLive) * wSlot;
        std::memset(Slot, 0, wSlot);
        if (!Runs->ReadNext(k, Slot, iEntrySize)) continue;
        Slot[iEntrySize] = char(k);
        ++iLive;
    }
    // The merged records go back in blocks, gathered in the part of the buffer that the merge
    // table leaves free; a write that fails disables the array and so ends the merge.
    char* Out = np + size_t(plan.iTmpFileSum) * wSlot;
    const int iOutMax = int((wSize - size_t(plan.iTmpFileSum) * wSlot) / size_t(iEntrySize));
    int iOutFrom = 0;
    int iOut = 0;
    auto Flush = [&] {
        SetDataBlock(Out, iOutFrom, iOut);
        iOutFrom += iOut;
        iOut = 0;
    };
    // Slot 0 always holds the record that sorts first among the heads of the live runs. The
    // table is sorted once; after that only slot 0 takes a new record, and it moves to where
    // sorting the table again puts it (the runtime's sort keeps records of equal keys in their
    // order): behind the slots that sort before it, ahead of those with its key.
    if (iLive > 1) SortBy(Key, np, size_t(iLive), wSlot);
    std::vector<char> Head(wSlot);
    for (int p = 0; p < iEntrySum && iLive > 0; ++p) {
        if (iOutMax == 0) {
            SendData(p, np);
        } else {
            std::memcpy(Out + size_t(iOut) * size_t(iEntrySize), np, size_t(iEntrySize));
            if (++iOut == iOutMax) Flush();
        }
        if (Runs->ReadNext(static_cast<unsigned char>(np[iEntrySize]), np, iEntrySize)) {
            int j = 1;
            while (j < iLive && QS(Key, np, np + size_t(j) * wSlot) > 0)
                ++j;
            // Slot 0 moves behind the j - 1 slots that sort before it (a rotation, by blocks).
            if (j > 1) {
                std::memcpy(Head.data(), np, wSlot);
                std::memmove(np, np + wSlot, size_t(j - 1) * wSlot);
                std::memcpy(np + size_t(j - 1) * wSlot, Head.data(), wSlot);
            }
            continue;
        }
        std::memmove(np, np + wSlot, size_t(iLive - 1) * wSlot);
        --iLive;
    }
    if (iOut > 0 && iEntrySum > 0) Flush();
    return 0;
}
