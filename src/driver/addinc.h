// AddIncludePath: records the directories of a "//INCLUDE=" line.
#pragma once

class INCLUDE;

// Always 0.
int AddIncludePath(const char* _szLine, INCLUDE& _Include);
