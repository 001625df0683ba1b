// LCMEM: an array of fixed-size records kept in one working file shared by all arrays of a run
// ("SysLCMEM.Tmp" under the SendDirectry prefix), addressed by index, with a sort by a key at a
// fixed place of the record. Failures are reported to the error log by number.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/buflen.h"

// Key description of the running sort, read by QS.
extern int QsKeyOffset;
extern int QsKeySize;
extern int QsType;   // 1 bytes, 2 u16, 3 u32, 5 s16, 6 s32; others compare equal
extern int QsUpDown; // > 0 ascending, < 0 descending, 0 all equal

int QS(const void* D1, const void* D2);

class LCMEM {
  public:
    LCMEM();
    ~LCMEM();
    LCMEM(const LCMEM&) = delete;
    LCMEM& operator=(const LCMEM&) = delete;

    // Class-wide prefix of the working file and the sort's run files; accepted only while no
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
    static void CloseStream();
    void GiveUpSize(bool bMadeFile, size_t nPrefix);
    int InRange(int _iFromEntry, int _iEntrySum) const;

    uint32_t dwFileOffset; // start of this array's region in the working file
    uint32_t dwSizeSum;    // iEntrySize * iEntrySum
    int iMyCount;          // holders counted when this one was sized; 0: holds no region
    int iEntrySum;         // number of records; 0 when disabled
    int iEntrySize;        // record size in bytes
    int iDestractorFLG;    // sic: 1 once the destructor has run

    static int iSelfCount; // arrays that hold a region
    static int iOpenFLG;   // 1 while SysTmp is open
    static char szDirectry[PATHBUF];
    static char szFile[PATHBUF];
    static FILE* SysTmp;
};
