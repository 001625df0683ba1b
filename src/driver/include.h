// INCLUDE: the run's list of header directories, kept in a working file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/buflen.h"

class MEMFILES;
class MSGOUT;

class INCLUDE {
  public:
    // The list in a new working file _sDataFile (the run's TMP prefix and a tmpnam name); the
    // failures of the file reported to _Msg. A candidate given in _npFiles exists, whatever
    // the disk holds.
    INCLUDE(MSGOUT& _Msg, const std::string& _sDataFile, const MEMFILES* _npFiles = nullptr);
    ~INCLUDE();
    INCLUDE(const INCLUDE&) = delete;
    INCLUDE& operator=(const INCLUDE&) = delete;

    // Records a directory (a final separator added where missing). 0, or -1.
    int SendPathInf(const char* _szPath);
    // The first candidate that exists, the name as written and then each directory in order,
    // into _szFullPath (PATHBUF bytes). 0, or -1.
    int GetFullPath(char* _szFullPath, const char* _szIncludeFile);

  private:
    // The search by the records as read from the file.
    int SearchFile(char* _szFullPath, const char* _szIncludeFile);
    bool Exists(const char* szCandidate) const;

    MSGOUT& Msg;
    const MEMFILES* npFiles;
    int iPathEntrySum;
    char szDataFile[PATHBUF];
    FILE* SysData;
    // The records as the file holds them, without their line ends, while every one was written
    // and reads back as written (no line feed or Ctrl-Z in it): a search with records answers
    // from here. One without any still opens the file, so that a lost file is reported.
    std::vector<std::string> Dirs;
    bool bMirror = true;
};
