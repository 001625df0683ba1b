#include "driver/workdir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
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
constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

// A directory made, in storage that a signal handler reads without allocating: slots are filled
// before they are marked used, linked in under the lock and never freed.
struct DIRSLOT {
    char szDir[PATHBUF]; // the directory made, with its final '/'
    volatile int fdDir;  // the directory, open for the handler's removal; -1 while free
    DIRSLOT* volatile npNext;
};

namespace {

// The directories of the runs going on, and the handlers while there is one.
struct DIRS {
    std::mutex m;
    DIRSLOT* volatile npFirst = nullptr;
    int iLive = 0;
    struct sigaction OldActions[sizeof SIGNALS / sizeof SIGNALS[0]];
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

void Catch(DIRS& d) {
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigfillset(&sa.sa_mask);
    for (size_t i = 0; i < sizeof SIGNALS / sizeof SIGNALS[0]; ++i)
        ::sigaction(SIGNALS[i], &sa, &d.OldActions[i]);
}

void Release(DIRS& d) {
    for (size_t i = 0; i < sizeof SIGNALS / sizeof SIGNALS[0]; ++i)
        ::sigaction(SIGNALS[i], &d.OldActions[i], nullptr);
}

// A free slot holding sDir (with its final '/') and fd, linked in; the handlers set for the
// first directory of the process.
DIRSLOT* TakeSlot(const std::string& sDir, int fd) {
    DIRS& d = Dirs();
    std::lock_guard<std::mutex> Lock(d.m);
    DIRSLOT* np = d.npFirst;
    while (np && np->fdDir >= 0)
        np = np->npNext;
    if (!np) {
        np = new DIRSLOT();
        np->fdDir = -1;
        np->npNext = d.npFirst;
        d.npFirst = np;
    }
    std::memcpy(np->szDir, sDir.c_str(), sDir.size() + 1);
    np->fdDir = fd;
    if (d.iLive++ == 0) Catch(d);
    return np;
}

void GiveSlot(DIRSLOT& Slot) {
    DIRS& d = Dirs();
    std::lock_guard<std::mutex> Lock(d.m);
    if (--d.iLive == 0) Release(d);
    RemoveDir(Slot);
    Slot.fdDir = -1;
}

// TMP split into its directory part and its file-name part (the prefix of the names).
void SplitTmp(const char* szTmp, std::string& sDir, std::string& sName) {
    char szDrive[DRIVEBUF] = {};
    std::unique_ptr<char[]> szDirectry(new char[PATHBUF]());
    dos::fnsplit(szTmp, szDrive, szDirectry.get(), nullptr, nullptr);
    sDir = std::string(szDrive) + szDirectry.get();
    sName = szTmp + sDir.size();
}

// mkdtemp in sDir (which ends in '/' or is empty: the current directory): the directory made,
// with its final '/', or empty.
std::string MakeIn(const std::string& sDir) {
    std::string sTemplate = sDir + szWorkName;
    if (sTemplate.size() + 1 >= PATHBUF || !::mkdtemp(sTemplate.data())) return std::string();
    return sTemplate + '/';
}

std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

} // namespace

WORKDIR::WORKDIR() {
    const char* szTmp = dos::getenv("TMP");
    // A TMP too long for any working file: each of them refuses it with its own message.
    if (szTmp && std::strlen(szTmp) >= static_cast<size_t>(PATHBUF)) {
        sPrefix = szTmp;
        return;
    }
    std::string sDir, sName;
    if (szTmp) SplitTmp(szTmp, sDir, sName);
    const std::string sOsDir = sDir.empty() ? std::string() : WithSlash(dos::OsPath(sDir.c_str()));
    std::string sMade = MakeIn(sOsDir);
    // Without TMP, a tree that may not be written (a read-only source tree) still builds.
    for (const char* szFallback : {static_cast<const char*>(std::getenv("TMPDIR")), "/tmp"}) {
        if (!sMade.empty() || szTmp) break;
        if (szFallback && *szFallback) sMade = MakeIn(WithSlash(szFallback));
    }
    sPrefix = (sMade.empty() ? sOsDir + szWorkName + "/" : sMade) + sName;
    if (sMade.empty()) return;
    // The handler removes it by its absolute name: a run may have a current directory of its own.
    char* szReal = ::realpath(sMade.c_str(), nullptr);
    const std::string sAbsolute = szReal ? std::string(szReal) + "/" : sMade;
    std::free(szReal);
    npSlot = TakeSlot(sAbsolute, ::open(sMade.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

WORKDIR::~WORKDIR() {
    if (npSlot) GiveSlot(*npSlot);
}
