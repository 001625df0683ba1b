// The run: MainProc, the passes over one source file, and the include lines between them.
#pragma once

class JC_DIC;
class INCLUDE;

// -1 when the source was refused (a .CPP file), else 0.
int MainProc(const char* szFile, const char* szExe);
// 0 when the output pass ran; -1 otherwise.
int SourceFile(const char* szFile, const char* szExe, JC_DIC& KataDic, JC_DIC& HensuDic,
               INCLUDE& Include);
int IncludeLineProc(INCLUDE& Include, const char* _szActive, const char* szSourceFile, int iLine,
                    const char* szExe, JC_DIC& KataDic, JC_DIC& HensuDic);
// 1 when _szFile is already recorded; 0 when it has now been recorded.
int CheckRedo(const char* _szFile);
// szRedoCheckDB: PATHBUF bytes.
void GetRedoCheckDBName(char* szRedoCheckDB);
// 0, or -1 when szFile holds no '.'; szCppFile: PATHBUF bytes.
int JcpName2CppName(char* szCppFile, const char* szFile);
