// LCMEM: an array of fixed-size records kept in one working file shared by all arrays of a run
// ("SysLCMEM.Tmp" under the SendDirectry prefix), addressed by index, with a sort by a key at a
// fixed place of the record. Failures are reported to the error log by number.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/buflen.h"

namespace dos {
class TMPNAMES;
}

// Key description of a sort, read by QS.
struct QSKEY {
    int iOffset = 0;
    int iSize = 0;
    int iType = 0;   // 1 bytes, 2 u16, 3 u32, 5 s16, 6 s32; others compare equal
    int iUpDown = 0; // > 0 ascending, < 0 descending, 0 all equal
};

int QS(const QSKEY& Key, const void* D1, const void* D2);

// What the arrays of one run share: the working file, with its stream kept open between
// accesses, the prefix of its name and of the sort's run files, and tmpnam's names for these.
class LCFILE {
  public:
    explicit LCFILE(dos::TMPNAMES& _Names) : Names(_Names) {}
    // Whether an array failed: something was reported to the error log.
    bool HasFailed() const { return bFailed; }

  private:
    friend class LCMEM;
    dos::TMPNAMES& Names;
    int iSelfCount = 0; // arrays that hold a region
    int iOpenFLG = 0;   // 1 while SysTmp is open
    char szDirectry[PATHBUF] = {};
    char szFile[PATHBUF] = {};
    FILE* SysTmp = nullptr;
    bool bFailed = false;
};

class LCMEM {
  public:
    explicit LCMEM(LCFILE& _Shared);
    ~LCMEM();
    LCMEM(const LCMEM&) = delete;
    LCMEM& operator=(const LCMEM&) = delete;

    // The shared prefix of the working file and the sort's run files; accepted only while no
    // array holds a region. 0 or -1.
    int SendDirectry(const char* _szDirectry);
    // Reserves _iEntrySum records of _iEntrySize zero bytes; the region size, 0 on failure.
    uint32_t SendSize(int _iEntrySize, int _iEntrySum);
    int SendData(int _iEntry, const void* _DataBuff);
    int GetData(int _iEntry, void* _DataBuff);
    int PreAcces(int _iEntry); // sic: positions the shared stream at a record
    int GetDataBlock(void* _DataBuff, int _iFromEntry, int _iEntrySum);
    int SetDataBlock(const void* _DataBuff, int _iFromEntry, int _iEntrySum);
    int Sort(int _iOffset, int _iSize, int _iType, int _iUpDown);

  private:
    void CloseStream();
    void GiveUpSize(bool bMadeFile, size_t nPrefix);
    int InRange(int _iFromEntry, int _iEntrySum) const;
    void Report(int iErrLine);

    LCFILE& Shared;

    uint32_t dwFileOffset; // start of this array's region in the working file
    uint32_t dwSizeSum;    // iEntrySize * iEntrySum
    int iMyCount;          // holders counted when this one was sized; 0: holds no region
    int iEntrySum;         // number of records; 0 when disabled
    int iEntrySize;        // record size in bytes
    int iDestractorFLG;    // sic: 1 once the destructor has run
};
