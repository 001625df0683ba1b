// The run: MainProc, the passes over one source file, and the include lines between them.
#pragma once

class RUN;

// The run Run over the source szFile: the configuration loaded, the passes, the dictionary
// check, the name map. -1 when the source was refused (a .CPP file), else 0.
int MainProc(RUN& Run, const char* szFile);
// The four passes over szFile. 0 when the output pass ran; -1 otherwise.
int SourceFile(RUN& Run, const char* szFile);
// The include line of szSourceFile's line iLine (its active block _szActive): the header it
// names goes through its passes. 0 when the line is handled (the header's passes ran, or there
// is nothing to do: a name in angle brackets, a header met before, no .JHP); -1 for a broken
// line, a header not found or nested too deep (reported).
int IncludeLineProc(RUN& Run, const char* _szActive, const char* szSourceFile, int iLine);
// Whether szFile is a source that the run refuses: a .CPP file, in any letter case.
bool IsCppFile(const char* szFile);
