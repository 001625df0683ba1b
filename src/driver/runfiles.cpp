#include "driver/runfiles.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

#include "foundation/dosfile.h"
#include "foundation/fsmemo.h"

namespace {

bool Later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// What the file system says of sPath now, straight from it: a stamp remembered by the run's
// memo of the file system would hide the change it is asked for.
FILESTAMP StampOf(const std::string& sPath) {
    FILESTAMP s;
    struct stat st;
    if (::stat(sPath.c_str(), &st) != 0) return s;
    s.bExists = true;
    s.Dev = st.st_dev;
    s.Ino = st.st_ino;
    s.Size = st.st_size;
    s.tMtime = st.st_mtim;
    return s;
}

} // namespace

bool FILESTAMP::operator==(const FILESTAMP& o) const {
    return bExists == o.bExists && Dev == o.Dev && Ino == o.Ino && Size == o.Size &&
           tMtime.tv_sec == o.tMtime.tv_sec && tMtime.tv_nsec == o.tMtime.tv_nsec;
}

void RUNFILES::NoteInput(const char* szFile, bool bHeader) {
    std::string sPath = dos::OsPath(szFile);
    if (!Noted.insert(sPath).second) return;
    const FILESTAMP Stamp = StampOf(sPath);
    // A file that is not there is as new as can be: nothing is up to date with it.
    const timespec tMtime =
        Stamp.bExists ? Stamp.tMtime : timespec{std::numeric_limits<time_t>::max(), 0};
    if (Later(tMtime, tNewest)) tNewest = tMtime;
    Inputs.push_back({std::move(sPath), bHeader, Stamp});
}

void RUNFILES::NoteTarget(const char* szFile) {
    sTarget = dos::OsPath(szFile);
}

void RUNFILES::NoteOutput(const char* szFile) {
    Outputs.push_back(dos::SlashPath(szFile));
}

void RUNFILES::NoteHeaderOutput(const char* szFile) {
    std::string sPath = dos::OsPath(szFile);
    struct stat st;
    if (dos::Stat(sPath, st) != 0) return;
    if (Later(st.st_mtim, tNewestOutput)) tNewestOutput = st.st_mtim;
    HeaderOutputs.push_back(std::move(sPath));
}

bool RUNFILES::IsUpToDate(const char* szOutput, bool bTarget) const {
    struct stat st;
    if (dos::Stat(dos::OsPath(szOutput), st) != 0 || !S_ISREG(st.st_mode)) return false;
    timespec tNow;
    clock_gettime(CLOCK_REALTIME, &tNow);
    return Later(st.st_mtim, tNewest) && !Later(st.st_mtim, tNow) &&
           !(bTarget && Later(tNewestOutput, st.st_mtim));
}

void RUNFILES::DateOutputs(bool bFailed) const {
    const bool bChanged = std::any_of(Inputs.begin(), Inputs.end(), [](const RUNFILE& f) {
        return !(StampOf(f.sPath) == f.Stamp);
    });
    if (bFailed || bChanged) {
        if (!sTarget.empty()) dos::DateFile(sTarget, {0, 0});
        for (const std::string& sOutput : HeaderOutputs)
            dos::DateFile(sOutput, {0, 0});
        return;
    }
    if (bTargetKept && !IsUpToDate(sTarget.c_str(), true)) dos::DateFile(sTarget, {0, UTIME_NOW});
}
