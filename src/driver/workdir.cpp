#include "driver/workdir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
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

// Fixed storage, so that the signal handler reads it without allocating.
char szDir[PATHBUF]; // the directory made, with its final '/'; empty while none exists
bool bActive = false;
int fdDir = -1; // the directory, open for the handler's removal
struct sigaction OldActions[sizeof SIGNALS / sizeof SIGNALS[0]];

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

void RemoveWorkDir() {
    if (fdDir < 0) return;
    EmptyDirectory(fdDir);
    ::close(fdDir);
    fdDir = -1;
    ::rmdir(szDir);
    szDir[0] = '\0';
}

void OnSignal(int iSignal) {
    dos::RemoveTempFiles();
    RemoveWorkDir();
    ::_exit(128 + iSignal);
}

void Catch() {
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigfillset(&sa.sa_mask);
    for (size_t i = 0; i < sizeof SIGNALS / sizeof SIGNALS[0]; ++i)
        ::sigaction(SIGNALS[i], &sa, &OldActions[i]);
}

void Release() {
    for (size_t i = 0; i < sizeof SIGNALS / sizeof SIGNALS[0]; ++i)
        ::sigaction(SIGNALS[i], &OldActions[i], nullptr);
}

// TMP split into its directory part and its file-name part (the prefix of the names).
void SplitTmp(const char* szTmp, std::string& sDir, std::string& sName) {
    char szDrive[DRIVEBUF] = {};
    std::unique_ptr<char[]> szDirectry(new char[PATHBUF]());
    dos::fnsplit(szTmp, szDrive, szDirectry.get(), nullptr, nullptr);
    sDir = std::string(szDrive) + szDirectry.get();
    sName = szTmp + sDir.size();
}

// mkdtemp in sDir (which ends in '/' or is empty: the current directory); true when made.
bool MakeIn(const std::string& sDir) {
    std::string sTemplate = sDir + szWorkName;
    if (sTemplate.size() + 1 >= sizeof szDir || !::mkdtemp(sTemplate.data())) return false;
    std::memcpy(szDir, sTemplate.c_str(), sTemplate.size());
    szDir[sTemplate.size()] = '/';
    szDir[sTemplate.size() + 1] = '\0';
    return true;
}

// What WorkPrefix gives while a WORKDIR exists.
std::string& Prefix() {
    static std::string sPrefix;
    return sPrefix;
}

std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

} // namespace

WORKDIR::WORKDIR() : bMade(false) {
    bActive = true;
    const char* szTmp = dos::getenv("TMP");
    // A TMP too long for any working file: each of them refuses it with its own message.
    if (szTmp && std::strlen(szTmp) >= static_cast<size_t>(PATHBUF)) {
        Prefix() = szTmp;
        return;
    }
    std::string sDir, sName;
    if (szTmp) SplitTmp(szTmp, sDir, sName);
    const std::string sOsDir = sDir.empty() ? std::string() : WithSlash(dos::OsPath(sDir.c_str()));
    bMade = MakeIn(sOsDir);
    // Without TMP, a tree that may not be written (a read-only source tree) still builds.
    for (const char* szFallback : {static_cast<const char*>(std::getenv("TMPDIR")), "/tmp"}) {
        if (bMade || szTmp) break;
        if (szFallback && *szFallback) bMade = MakeIn(WithSlash(szFallback));
    }
    Prefix() = (bMade ? std::string(szDir) : sOsDir + szWorkName + "/") + sName;
    if (!bMade) return;
    fdDir = ::open(szDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Catch();
}

WORKDIR::~WORKDIR() {
    if (bMade) {
        Release();
        RemoveWorkDir();
    }
    bActive = false;
    Prefix().clear();
}

const char* WorkPrefix() {
    if (bActive) return Prefix().c_str();
    const char* szTmp = dos::getenv("TMP");
    return szTmp ? szTmp : "";
}
