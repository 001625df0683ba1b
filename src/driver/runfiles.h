// The files of a run: what its passes read, in the order they met them, the output of the
// source and the headers' outputs. The passes note them; the depfile reads them, and the run's
// end dates the outputs by them.
#pragma once

#include <ctime>
#include <string>
#include <sys/types.h>
#include <unordered_set>
#include <vector>

#include "foundation/dosfile.h"

// What the file system said of a file: enough to see that it changed.
struct FILESTAMP {
    bool bExists = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    timespec tMtime = {0, 0};
    bool operator==(const FILESTAMP& o) const;
};

// A file the run translated and its output, both as the run named them.
struct TRANSLATED {
    std::string sSource;
    std::string sOutput;
};

struct RUNFILE {
    std::string sPath; // as the run named it, in the operating system's form
    bool bHeader;      // a header: also an empty target of the depfile
    FILESTAMP Stamp;   // taken before the run read it
};

class RUNFILES {
  public:
    // A file whose contents the run uses, noted before it is read (a configuration file, a
    // source or header as its passes begin), or that it would have read (a header not found,
    // or too deep to be read): a prerequisite however the reading went. Noted twice, kept once.
    void NoteInput(const char* szFile, bool bHeader);
    const std::vector<RUNFILE>& GetInputs() const { return Inputs; }
    // The output of the source named on the command line.
    void NoteTarget(const char* szFile);
    const std::string& GetTarget() const { return sTarget; }
    // Another file the run writes from what it read (the name map), a target of the depfile too.
    void NoteOutput(const char* szFile);
    const std::vector<std::string>& GetOutputs() const { return Outputs; }
    // A header's output as it stands after its output pass, written or kept: a prerequisite of
    // the target, so that one deleted makes the run again.
    void NoteHeaderOutput(const char* szFile);
    const std::vector<std::string>& GetHeaderOutputs() const { return HeaderOutputs; }
    // A file whose passes began, and the output it has: for the name map, which lets the
    // messages of a compiler that names the source be placed in it.
    void NoteTranslated(const char* szFile, const char* szCppFile) {
        Translated.push_back({dos::SlashPath(szFile), dos::SlashPath(szCppFile)});
    }
    const std::vector<TRANSLATED>& GetTranslated() const { return Translated; }
    // The target's output pass found it up to date and kept it.
    void NoteTargetKept() { bTargetKept = true; }
    // Whether szOutput's time says that it is up to date, and truly: it is a regular file
    // whose modification time is strictly later, to the nanosecond, than that of every input
    // noted so far, and not in the future; with bTarget, not earlier than any header's output
    // either. A tie with an input is not later: a file written in the same instant as its input
    // may hold either state of it.
    bool IsUpToDate(const char* szOutput, bool bTarget) const;
    // At the run's end, the outputs dated so that a build that goes by the times makes again
    // what it must. After a run that failed (bFailed), or whose inputs are not as they were
    // when noted (it may have read one midway through a change), the target and the headers'
    // outputs are set to the epoch, older than any input: a failed run leaves nothing that looks
    // up to date. Otherwise a target kept is brought forward to now where its time is not true.
    void DateOutputs(bool bFailed) const;

  private:
    std::vector<RUNFILE> Inputs;
    std::unordered_set<std::string> Noted;
    std::string sTarget;
    std::vector<std::string> Outputs;
    std::vector<std::string> HeaderOutputs;
    std::vector<TRANSLATED> Translated;
    timespec tNewest = {0, 0};       // the latest modification time among Inputs
    timespec tNewestOutput = {0, 0}; // the latest among HeaderOutputs
    bool bTargetKept = false;
};
