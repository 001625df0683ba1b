// The files of a run: what its passes read, in the order they met them, and the output of the
// source. The passes note them; the up-to-date rule and the depfile read them.
#pragma once

#include <ctime>
#include <string>
#include <unordered_set>
#include <vector>

struct RUNFILE {
    std::string sPath; // as the run named it, in the operating system's form
    bool bHeader;      // a header: also an empty target of the depfile
    timespec tMtime;   // its modification time when the run noted it
};

class RUNFILES {
  public:
    // A file whose contents the run uses: a configuration file, a source or header as its
    // passes begin. A file noted twice is kept once.
    void NoteInput(const char* szFile, bool bHeader);
    const std::vector<RUNFILE>& GetInputs() const { return Inputs; }
    // The output of the source named on the command line.
    void NoteTarget(const char* szFile);
    const std::string& GetTarget() const { return sTarget; }
    // Another file the run writes from what it read (the name map), a target of the depfile too.
    void NoteOutput(const char* szFile);
    const std::vector<std::string>& GetOutputs() const { return Outputs; }
    // Whether szOutput is a regular file whose modification time is strictly later, to the
    // nanosecond, than that of every input noted so far. A tie is not newer: a file written in
    // the same instant as its input may hold either state of it.
    bool IsNewerThanInputs(const char* szOutput) const;

  private:
    std::vector<RUNFILE> Inputs;
    std::unordered_set<std::string> Noted;
    std::string sTarget;
    std::vector<std::string> Outputs;
    timespec tNewest = {0, 0}; // the latest modification time among Inputs
};
