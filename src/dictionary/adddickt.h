// AddKataDic: adds the type that a struct or class line declares to the type dictionary.
#pragma once

class JC_DIC;
struct WORDRULES;

// _szLine: a line of any length, its comment included; every word of it counts, by the run's
// Rules. 0 added; -1 keyword is the last word; -2 one word after it; -3 no keyword.
int AddKataDic(const WORDRULES& Rules, const char* _szLine, const char* _szFile, int _iLineNum,
               JC_DIC& _KataDic);

// Every keyword holds one of these bytes ('c', the trail byte of ｃ): AddKataDic gives -3 for a
// line without any, and adds nothing.
extern const char szKataKeyBytes[];
// Whether AddKataDic may add a type for _szLine: it holds a keyword; for any thread.
bool MayDeclareType(const char* _szLine);
