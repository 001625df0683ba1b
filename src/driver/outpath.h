// The outputs' names: the design's rule (TEST.JCP gives TEST.CPP), the include line's with
// --header-names=include, and where --output-dir puts them, under one directory at a place that
// is a function of the path by which the run named the file alone.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "driver/memfiles.h"

class MSGOUT;
class RUNFILES;

// True when the extension of szPath, as fnsplit finds it, is szExt (capitals, with its dot) in
// any letter case.
bool HasExt(const char* szPath, const char* szExt);
// szPath under szDir: '\' read as '/', each ".." component written "__", each component that
// begins with "__" given one '_' more, and an absolute path put under "__root__/". So every
// place lies inside szDir, and two paths never share one ("__" comes only from "..", "__root__"
// first only from an absolute path).
std::string PathUnder(const char* szDir, const char* szPath);
// The output path for the source path szFile into szCppFile (PATHBUF bytes): up to the first
// '.' of its file-name part, then ".HPP" for a .JHP file, ".CPP" for any other. 0, or -1 with
// the message to Msg when szFile holds no '.' there.
int JcpName2CppName(MSGOUT& Msg, char* szCppFile, const char* szFile);
// The output of szFile into szCppFile (PATHBUF bytes): beside it with its usual name, or for a
// header (not bMain) with bIncludeName as its include line names it; under szOutputDir when
// given. -1 with the message of a name that can't be formed.
int NameOutput(MSGOUT& Msg, char* szCppFile, const char* szFile, bool bMain, bool bIncludeName,
               const char* szOutputDir);
// sPath made absolute against the current directory, with "." and ".." worked out, as its
// components.
std::vector<std::string> PathComponents(const std::string& sPath);
// Makes the directories that szPath names before its last component, as needed. 0, or -1.
int MakeParents(const std::string& sPath);

// With --header-names=include, the output of the header szHeader (a path as found, ending in
// the name its include line gave): its directory as it stands, and its file name as the
// translated include line names it, ASCII capitals in small letters and the first ".jhp" as
// ".hpp" ("inc/UTIL.JHP" gives "inc/util.hpp").
std::string IncludeOutputName(const char* szHeader);

// The outputs of one run, by the sources they are written from, so that two headers never
// share one output unnoticed.
class OUTPUTS {
  public:
    // Claims sOutput for szSource: empty, or the source that claimed it before when that was
    // another one; the output is then written for neither.
    std::string ClaimOutput(const std::string& sOutput, const char* szSource);
    // An output written to a temporary file that is put in place at the end of the run (sTemp
    // from dos::SealTemp), unless its claim failed meanwhile; or one made in memory.
    void HoldOutput(const std::string& sOutput, const std::string& sTemp);
    void HoldOutput(MEMOUTPUT Output);
    // Puts every held output in place (those made in memory into npOutputs, those on disk noted
    // in Files), or drops it where two sources claimed it. 0; -1 when a rename failed (reported
    // to Msg as the failed close of that output).
    int PlaceHeldOutputs(MSGOUT& Msg, std::vector<MEMOUTPUT>* npOutputs, RUNFILES& Files);

  private:
    struct HELD {
        std::string sOutput;
        std::string sTemp;
        MEMOUTPUT Memory; // made in memory where sTemp is empty
    };
    std::map<std::string, std::string> Claims; // output -> the source that claimed it first
    std::set<std::string> Shared;              // outputs that two sources claimed
    std::vector<HELD> Held;
};

// szPath (with '/' for its separators) made absolute against the current directory, "." and ".."
// worked out.
std::string AbsolutePath(const char* szPath);
