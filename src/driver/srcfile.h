// The run: MainProc, the passes over one source file, and the include lines between them.
#pragma once

class JC_DIC;
class INCLUDE;
namespace charconv {
class GAIJI;
}

// -1 when the source was refused (a .CPP file), else 0. szCfgDir: the directory of the
// configuration files, with its final separator (it was always the executable's). Gaiji: the
// table of codes for characters without a Shift JIS form, emptied for the run; it may outlive
// the run for the messages that show its codes.
int MainProc(const char* szFile, const char* szCfgDir, charconv::GAIJI& Gaiji);
// 0 when the output pass ran; -1 otherwise. szExe is carried into the include handling and
// the nested calls, and not otherwise used.
int SourceFile(const char* szFile, const char* szExe, JC_DIC& KataDic, JC_DIC& HensuDic,
               INCLUDE& Include);
int IncludeLineProc(INCLUDE& Include, const char* _szActive, const char* szSourceFile, int iLine,
                    const char* szExe, JC_DIC& KataDic, JC_DIC& HensuDic);
// Whether szFile is a source that the run refuses: a .CPP file, in any letter case.
bool IsCppFile(const char* szFile);
// 1 when _szFile is already recorded; 0 when it has now been recorded.
int CheckRedo(const char* _szFile);
// szRedoCheckDB: PATHBUF bytes.
void GetRedoCheckDBName(char* szRedoCheckDB);
// 0, or -1 when szFile holds no '.'; szCppFile: PATHBUF bytes.
int JcpName2CppName(char* szCppFile, const char* szFile);
