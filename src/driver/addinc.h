// AddIncludePath: records the directories of a "//INCLUDE=" line.
#pragma once

class INCLUDE;

// _szLine: a line of any length; a directive in its first column, its directories between
// ';' up to the line end. Always 0.
int AddIncludePath(const char* _szLine, INCLUDE& _Include);
