// The files of a run: what its passes read, in the order they met them, and the output of the
// source. The passes note them; the up-to-date rule and the depfile read them.
#pragma once

#include <ctime>
#include <string>
#include <vector>

struct RUNFILE {
    std::string sPath; // as the run named it, in the operating system's form
    bool bHeader;      // a header: also an empty target of the depfile
    timespec tMtime;   // its modification time when the run noted it
};

// A run begins with nothing noted.
void RunFilesReset();
// A file whose contents the run uses: a configuration file, a source or header as its passes
// begin. A file noted twice is kept once.
void NoteInput(const char* szFile, bool bHeader);
const std::vector<RUNFILE>& RunInputs();
// The output of the source named on the command line.
void NoteTarget(const char* szFile);
const std::string& RunTarget();
// Another file the run writes from what it read (the name map), a target of the depfile too.
void NoteOutput(const char* szFile);
const std::vector<std::string>& RunOutputs();
// Whether szOutput is a regular file whose modification time is strictly later, to the
// nanosecond, than that of every input noted so far. A tie is not newer: a file written in
// the same instant as its input may hold either state of it.
bool IsNewerThanInputs(const char* szOutput);
