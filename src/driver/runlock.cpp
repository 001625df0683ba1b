// RUNLOCK: an flock on the directory of the working files, held for the whole run. The lock
// belongs to the open directory, so it ends with the process however the run ends.
#include "driver/runlock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

#include "foundation/buflen.h"
#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/dospath.h"

std::string GetWorkDir() {
    const char* szTmp = dos::getenv("TMP");
    if (!szTmp) return ".";
    if (std::strlen(szTmp) >= static_cast<size_t>(PATHBUF)) return std::string();
    char szDrive[DRIVEBUF] = {};
    std::unique_ptr<char[]> szDirectry(new char[PATHBUF]());
    dos::fnsplit(szTmp, szDrive, szDirectry.get(), nullptr, nullptr);
    if (!*szDirectry.get()) return ".";
    return dos::OsPath((std::string(szDrive) + szDirectry.get()).c_str());
}

RUNLOCK::RUNLOCK() : fd(-1) {
    const std::string sDir = GetWorkDir();
    if (sDir.empty()) return;
    fd = ::open(sDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    int iResult;
    do {
        iResult = ::flock(fd, LOCK_EX);
    } while (iResult != 0 && errno == EINTR);
    if (iResult == 0) return;
    ::close(fd);
    fd = -1;
}

RUNLOCK::~RUNLOCK() {
    if (fd >= 0) ::close(fd);
}
