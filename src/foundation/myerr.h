// MYERR: appends a time-stamped report line (a source name and a number) to the log file named
// by an environment variable, SYSERR by default. Logging is off when the variable is not set.
#pragma once

#include "foundation/buflen.h"

class MYERR {
  public:
    MYERR();
    explicit MYERR(const char* szEnv1);
    // 0 written; -1 logging off; -2 the log file cannot be opened.
    int Out(const char* szSourceFile, int iErrLine);

  private:
    char szEnv[PATHBUF]; // the log path; a longer value turns logging off
    int iEnvSetFLG;      // length of szEnv; 0: logging off
};
