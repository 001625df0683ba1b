#include "driver/runfiles.h"

#include <limits>
#include <sys/stat.h>

#include "foundation/dosfile.h"
#include "foundation/fsmemo.h"

namespace {

bool Later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

void RUNFILES::NoteInput(const char* szFile, bool bHeader) {
    std::string sPath = dos::OsPath(szFile);
    if (!Noted.insert(sPath).second) return;
    struct stat st;
    // A file that vanished since it was read is as new as can be: nothing is up to date with it.
    const timespec tMtime =
        dos::Stat(sPath, st) == 0 ? st.st_mtim : timespec{std::numeric_limits<time_t>::max(), 0};
    if (Later(tMtime, tNewest)) tNewest = tMtime;
    Inputs.push_back({std::move(sPath), bHeader, tMtime});
}

void RUNFILES::NoteTarget(const char* szFile) {
    sTarget = dos::OsPath(szFile);
}

void RUNFILES::NoteOutput(const char* szFile) {
    Outputs.push_back(dos::SlashPath(szFile));
}

bool RUNFILES::IsNewerThanInputs(const char* szOutput) const {
    struct stat st;
    if (dos::Stat(dos::OsPath(szOutput), st) != 0 || !S_ISREG(st.st_mode)) return false;
    return Later(st.st_mtim, tNewest);
}
