#include "driver/workdir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "foundation/buflen.h"
#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/dospath.h"

namespace {

const char szWorkName[] = "sovra-XXXXXX";
// A build stopping its jobs, a closed terminal, and a reader of standard output gone
// (sovra MAIN.JCP | head -1).
constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr size_t NSIGNALS = sizeof SIGNALS / sizeof SIGNALS[0];

} // namespace

// A directory made, in storage that a signal handler reads without allocating: slots are filled
// before they are marked used, linked in under the lock and never freed.
struct DIRSLOT {
    char szDir[PATHBUF]; // the directory made, with its final '/'
    volatile int fdDir;  // the directory, open for the handler's removal; -1 while free, -2
                         // while taken and not yet filled
    DIRSLOT* volatile npNext;
};

namespace {

// The directories of the runs going on, and the handlers while there is one.
struct DIRS {
    std::mutex m;
    DIRSLOT* volatile npFirst = nullptr;
    int iLive = 0;
    struct sigaction OldActions[NSIGNALS];
};

DIRS& Dirs() {
    static DIRS* npDirs = new DIRS(); // never destroyed: a handler may read it to the end
    return *npDirs;
}

// Every entry of the open directory fd unlinked, by system calls alone (async-signal-safe):
// the working files are plain files, the directory holds nothing else.
void EmptyDirectory(int fd) {
    char Buf[4096];
    for (;;) {
        ::lseek(fd, 0, SEEK_SET);
        const long n = ::syscall(SYS_getdents64, fd, Buf, sizeof Buf);
        if (n <= 0) return;
        bool bRemoved = false;
        for (long i = 0; i < n;) {
            const auto* d = reinterpret_cast<const struct dirent64*>(Buf + i);
            i += d->d_reclen;
            if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
            bRemoved = ::unlinkat(fd, d->d_name, 0) == 0 || bRemoved;
        }
        if (!bRemoved) return;
    }
}

void RemoveDir(DIRSLOT& Slot) {
    const int fd = Slot.fdDir;
    if (fd < 0) return;
    EmptyDirectory(fd);
    ::close(fd);
    ::rmdir(Slot.szDir);
}

void OnSignal(int iSignal) {
    dos::RemoveTempFiles();
    for (DIRSLOT* np = Dirs().npFirst; np; np = np->npNext)
        RemoveDir(*np);
    ::_exit(128 + iSignal);
}

// A signal ignored when the run began (nohup's SIGHUP) stays ignored.
void Catch(DIRS& d) {
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigfillset(&sa.sa_mask);
    for (size_t i = 0; i < NSIGNALS; ++i) {
        ::sigaction(SIGNALS[i], nullptr, &d.OldActions[i]);
        if (d.OldActions[i].sa_handler != SIG_IGN) ::sigaction(SIGNALS[i], &sa, nullptr);
    }
}

void Release(DIRS& d) {
    for (size_t i = 0; i < NSIGNALS; ++i)
        ::sigaction(SIGNALS[i], &d.OldActions[i], nullptr);
}

// A free slot, linked in, to be filled; the handlers set for the first slot of the process.
DIRSLOT* TakeSlot() {
    DIRS& d = Dirs();
    std::lock_guard<std::mutex> Lock(d.m);
    DIRSLOT* np = d.npFirst;
    while (np && np->fdDir != -1)
        np = np->npNext;
    if (!np) {
        np = new DIRSLOT();
        np->fdDir = -1;
        np->npNext = d.npFirst;
        d.npFirst = np;
    }
    np->fdDir = -2; // taken, and not yet a directory to remove
    if (d.iLive++ == 0) Catch(d);
    return np;
}

// The directory made, sDir (absolute, with its final '/', shorter than the slot's room) open as
// fd, into the slot taken for it.
void FillSlot(DIRSLOT& Slot, const std::string& sDir, int fd) {
    std::lock_guard<std::mutex> Lock(Dirs().m);
    std::memcpy(Slot.szDir, sDir.c_str(), sDir.size() + 1);
    Slot.fdDir = fd;
}

// The directory goes while the handlers are still set, so that a signal meanwhile removes it
// all the same, and the slot lets go of its descriptor before it is closed, so that a handler
// never works on a number that the process has given to another directory.
void GiveSlot(DIRSLOT& Slot) {
    DIRS& d = Dirs();
    std::lock_guard<std::mutex> Lock(d.m);
    const int fd = Slot.fdDir;
    if (fd >= 0) {
        EmptyDirectory(fd);
        ::rmdir(Slot.szDir);
    }
    Slot.fdDir = -1;
    if (fd >= 0) ::close(fd);
    if (--d.iLive == 0) Release(d);
}

// The handled signals held back on this thread while a directory is made and entered in its
// slot: one that comes meanwhile finds the directory there to remove.
class HOLDSIGNALS {
  public:
    HOLDSIGNALS() {
        sigset_t Set;
        sigemptyset(&Set);
        for (int iSignal : SIGNALS)
            sigaddset(&Set, iSignal);
        pthread_sigmask(SIG_BLOCK, &Set, &Before);
    }
    ~HOLDSIGNALS() { pthread_sigmask(SIG_SETMASK, &Before, nullptr); }
    HOLDSIGNALS(const HOLDSIGNALS&) = delete;
    HOLDSIGNALS& operator=(const HOLDSIGNALS&) = delete;

  private:
    sigset_t Before;
};

// TMP split into its directory part and its file-name part (the prefix of the names).
void SplitTmp(const char* szTmp, std::string& sDir, std::string& sName) {
    char szDrive[DRIVEBUF] = {};
    std::unique_ptr<char[]> szDirectry(new char[PATHBUF]());
    dos::fnsplit(szTmp, szDrive, szDirectry.get(), nullptr, nullptr);
    sDir = std::string(szDrive) + szDirectry.get();
    sName = szTmp + sDir.size();
}

// mkdtemp in sDir (which ends in '/' or is empty: the current directory): the directory made,
// with its final '/', or empty with errno.
std::string MakeIn(const std::string& sDir) {
    std::string sTemplate = sDir + szWorkName;
    if (sTemplate.size() + 1 >= PATHBUF) {
        errno = ENAMETOOLONG;
        return std::string();
    }
    if (!::mkdtemp(sTemplate.data())) return std::string();
    return sTemplate + '/';
}

std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

} // namespace

WORKDIR::WORKDIR() {
    const char* szTmp = dos::getenv("TMP");
    if (szTmp && std::strlen(szTmp) >= static_cast<size_t>(PATHBUF)) {
        sPlace = szTmp;
        iErrno = ENAMETOOLONG;
        return;
    }
    std::string sDir, sName;
    if (szTmp) SplitTmp(szTmp, sDir, sName);
    const std::string sOsDir = sDir.empty() ? std::string() : WithSlash(dos::OsPath(sDir.c_str()));
    const HOLDSIGNALS Hold;
    npSlot = TakeSlot();
    sPlace = sOsDir.empty() ? "./" : sOsDir;
    std::string sMade = MakeIn(sOsDir);
    // Without TMP, a tree that may not be written (a read-only source tree) still builds.
    for (const char* szFallback : {static_cast<const char*>(std::getenv("TMPDIR")), "/tmp"}) {
        if (!sMade.empty() || szTmp) break;
        if (!szFallback || !*szFallback) continue;
        sPlace = WithSlash(szFallback);
        sMade = MakeIn(sPlace);
    }
    if (sMade.empty()) {
        iErrno = errno;
        GiveSlot(*npSlot);
        npSlot = nullptr;
        return;
    }
    sPrefix = sMade + sName;
    // The handler removes it by its absolute name: a run may have a current directory of its own.
    char* szReal = ::realpath(sMade.c_str(), nullptr);
    const std::string sAbsolute = szReal ? std::string(szReal) + "/" : sMade;
    std::free(szReal);
    const int fd = ::open(sMade.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || sAbsolute.size() >= sizeof npSlot->szDir) {
        iErrno = fd < 0 ? errno : ENAMETOOLONG;
        if (fd >= 0) ::close(fd);
        ::rmdir(sMade.c_str());
        GiveSlot(*npSlot);
        npSlot = nullptr;
        sPrefix.clear();
        return;
    }
    FillSlot(*npSlot, sAbsolute, fd);
}

WORKDIR::~WORKDIR() {
    if (npSlot) GiveSlot(*npSlot);
}
