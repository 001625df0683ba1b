// AddHensuDic: adds the variable that a declaration line names to the variable dictionary.
#pragma once

#include <string>

class JC_DIC;
struct WORDRULES;

// _szLine: a line of any length, its comment included (the ASCII name may stand anywhere in
// it), its words by the run's Rules. 0 added or not a declaration; -1 only type names; -2 no
// word in the comment; -3 no word.
int AddHensuDic(const WORDRULES& Rules, const char* _szLine, const char* _szFile, int _iLineNum,
                JC_DIC& _KataDic, JC_DIC& _HensuDic);
// Whether AddHensuDic may add a variable for _szLine: its word 0 names a type. Where the type
// dictionary answers from memory, threads may ask at once, each with a copy sBlanked of its own
// for the line with its literals blanked.
bool MayDeclareVariable(const WORDRULES& Rules, const char* _szLine, JC_DIC& _KataDic,
                        std::string& sBlanked);
