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
