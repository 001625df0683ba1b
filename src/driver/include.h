// INCLUDE: the run's list of header directories, kept in a working file.
#pragma once

#include <cstdio>

#include "foundation/buflen.h"

class INCLUDE {
  public:
    INCLUDE();
    ~INCLUDE();
    INCLUDE(const INCLUDE&) = delete;
    INCLUDE& operator=(const INCLUDE&) = delete;

    // Records a directory (a final separator added where missing). 0, or -1.
    int SendPathInf(const char* _szPath);
    // The first candidate that exists, the name as written and then each directory in order,
    // into _szFullPath (PATHBUF bytes). 0, or -1.
    int GetFullPath(char* _szFullPath, const char* _szIncludeFile);

  private:
    int iPathEntrySum;
    char szDataFile[PATHBUF];
    FILE* SysData;
};
