// JC_DIC: one dictionary, an ordered list of records "Japanese,ASCII[,comment]" kept in a
// working file of its own; searched by Japanese name, the earliest record winning.
#pragma once

#include <cstdio>

#include "foundation/buflen.h"

class JC_DIC {
  public:
    JC_DIC();
    ~JC_DIC();
    JC_DIC(const JC_DIC&) = delete;
    JC_DIC& operator=(const JC_DIC&) = delete;

    // Copies a constant dictionary file record by record. 0, or -1 when a file can't be opened.
    int ReadConstData(const char* _szConstDataFile);
    // Appends "J,C[,comment]\n"; ends the program when the file cannot be opened.
    int SendData(const char* _szKataJ, const char* _szKataC, const char* _szComment);
    // Index of the first record whose field 0 is _szKey, its field 1 written into _szKataC
    // (WORDBUF bytes, zero-filled: no terminator is written); -1 when none.
    int SearchDicC(const char* _szKey, char* _szKataC);
    int GetEntrySum();
    // Record _iEntry with its newline into _szRec (RECBUF bytes); -1 when there is none.
    int GetRec(char* _szRec, int _iEntry);

  private:
    int GetField(int _iFieldEntry, const char* _szRec, char* _szData);

    int iEntrySum;
    char szDicFile[PATHBUF];
    FILE* SysDic;
    char szRec[RECBUF];
};
