#include "driver/runfiles.h"

#include <limits>
#include <sys/stat.h>
#include <unordered_set>

#include "foundation/dosfile.h"
#include "foundation/fsmemo.h"

namespace {

std::vector<RUNFILE> Inputs;
std::unordered_set<std::string> Noted;
std::string sTarget;
std::vector<std::string> Outputs;
timespec tNewest = {0, 0}; // the latest modification time among Inputs

bool Later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

void RunFilesReset() {
    Inputs.clear();
    Noted.clear();
    sTarget.clear();
    Outputs.clear();
    tNewest = {0, 0};
}

void NoteInput(const char* szFile, bool bHeader) {
    std::string sPath = dos::OsPath(szFile);
    if (!Noted.insert(sPath).second) return;
    struct stat st;
    // A file that vanished since it was read is as new as can be: nothing is up to date with it.
    const timespec tMtime =
        dos::Stat(sPath, st) == 0 ? st.st_mtim : timespec{std::numeric_limits<time_t>::max(), 0};
    if (Later(tMtime, tNewest)) tNewest = tMtime;
    Inputs.push_back({std::move(sPath), bHeader, tMtime});
}

const std::vector<RUNFILE>& RunInputs() {
    return Inputs;
}

void NoteTarget(const char* szFile) {
    sTarget = dos::OsPath(szFile);
}

const std::string& RunTarget() {
    return sTarget;
}

void NoteOutput(const char* szFile) {
    Outputs.push_back(dos::SlashPath(szFile));
}

const std::vector<std::string>& RunOutputs() {
    return Outputs;
}

bool IsNewerThanInputs(const char* szOutput) {
    struct stat st;
    if (dos::Stat(dos::OsPath(szOutput), st) != 0 || !S_ISREG(st.st_mode)) return false;
    return Later(st.st_mtim, tNewest);
}
