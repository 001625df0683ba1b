// The redo-check database of a run ("redoinc.tmp" among its working files): every quoted header
// name met in the run, so that each counts once and an include cycle stops.
#pragma once

#include <string>
#include <sys/stat.h>
#include <unordered_set>

class DIAG;
class LINEREADER;
class STR;

class REDODB {
  public:
    // The database under szWorkPrefix (the run's working files' prefix); its failures fail the
    // run through Diag.
    REDODB(const std::string& sWorkPrefix, DIAG& _Diag);
    // Closes what appending keeps open.
    ~REDODB();
    REDODB(const REDODB&) = delete;
    REDODB& operator=(const REDODB&) = delete;

    // 1 when _szFile is already recorded, or can't be recorded (a name not recorded would let
    // an include cycle nest without end); 0 when it has now been recorded.
    int CheckRedo(const char* _szFile);
    // The database's path into szRedoCheckDB (PATHBUF bytes); empty when it does not fit.
    void GetRedoCheckDBName(char* szRedoCheckDB) const;
    // Removes the database, as the run ends.
    void Remove();

  private:
    int AddRedoRecord(const char* szRedoCheckDB, const char* szMode, const char* _szFile,
                      STR& strRec);
    int Append(const char* szRedoCheckDB, const char* _szFile);
    bool IsCurrent(const char* szRedoCheckDB) const;
    void Load(LINEREADER& Reader, const char* szRedoCheckDB);
    int Started(const char* szRedoCheckDB, int iResult, const char* _szFile);
    int Added(const char* szRedoCheckDB, int iResult, const char* _szFile);
    void Reset();

    std::string sPrefix;
    DIAG& Diag;
    // The records of the database as this run last read or wrote them, with the file's state
    // then (the mirror, valid or not).
    bool bValid = false;
    struct stat stFile = {};
    std::unordered_set<std::string> Names;
    int fdAppend = -1;
};
