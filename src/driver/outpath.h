// Where outputs go with --output-dir: under one directory, at a place that is a function of the
// path by which the run named the file alone.
#pragma once

#include <string>

// szPath under szDir: '\' read as '/', each ".." component written "__", each component that
// begins with "__" given one '_' more, and an absolute path put under "__root__/". So every
// place lies inside szDir, and two paths never share one ("__" comes only from "..", "__root__"
// first only from an absolute path).
std::string PathUnder(const char* szDir, const char* szPath);
// Makes the directories that szPath names before its last component, as needed. 0, or -1.
int MakeParents(const std::string& sPath);

// With --header-names=include, the output of the header szHeader (a path as found, ending in
// the name its include line gave): its directory as it stands, and its file name as the
// translated include line names it, ASCII capitals in small letters and the first ".jhp" as
// ".hpp" ("inc/UTIL.JHP" gives "inc/util.hpp").
std::string IncludeOutputName(const char* szHeader);

// The outputs of one run, by the sources they are written from, so that two headers never
// share one output unnoticed. A run begins with none.
void OutputsReset();
// Claims sOutput for szSource: empty, or the source that claimed it before when that was
// another one; the output is then written for neither.
std::string ClaimOutput(const std::string& sOutput, const char* szSource);
// An output written to a temporary file that is put in place at the end of the run (sTemp from
// dos::SealTemp), unless its claim failed meanwhile.
void HoldOutput(const std::string& sOutput, const std::string& sTemp);
// Puts every held output in place, or removes it where two sources claimed it. 0; -1 when a
// rename failed (reported as the failed close of that output).
int PlaceHeldOutputs();

// The path of szSource as seen from the directory of szOutput, for a #line marker: relative
// where both are ("inc/util.hpp" and "inc/util.jhp" give "util.jhp", "out/MAIN.CPP" and
// "MAIN.JCP" give "../MAIN.JCP"), absolute where the source's path is.
std::string SourceFromOutput(const char* szOutput, const char* szSource);
