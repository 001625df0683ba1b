// Path splitting and directory lookup as DOS did them, on Linux paths.
#include "foundation/dospath.h"

#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/dosfile.h"
#include "foundation/dostime.h"
#include "foundation/fsmemo.h"
#include "foundation/jctype.h"

namespace dos {

namespace {

// Copies n bytes of src into dest of iSize bytes, cut at its capacity; a null dest is skipped.
void CopyPart(char* dest, int iSize, const char* src, size_t n) {
    if (!dest) return;
    size_t iMax = static_cast<size_t>(iSize - 1);
    if (n > iMax) n = iMax;
    std::memcpy(dest, src, n);
    dest[n] = '\0';
}

bool HasWildcards(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] == '*' || p[i] == '?') return true;
    return false;
}

} // namespace

int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext) {
    const char* p = path;
    size_t nDrive = 0;
    if (p[0] && p[1] == ':' && !IsLead(static_cast<unsigned char>(p[0]))) nDrive = 2;
    p += nDrive;
    // The file name starts after the last separator; its extension at its last '.'.
    const char* pName = p;
    const char* pDot = nullptr;
    for (const char* q = p; *q; ++q) {
        if (IsLead(static_cast<unsigned char>(*q))) {
            if (!q[1]) break;
            ++q;
            continue;
        }
        if (*q == '/' || *q == '\\') {
            pName = q + 1;
            pDot = nullptr;
        } else if (*q == '.') {
            pDot = q;
        }
    }
    const char* pEnd = pName + std::strlen(pName);
    if (!pDot) pDot = pEnd;
    size_t nDir = static_cast<size_t>(pName - p);
    size_t nName = static_cast<size_t>(pDot - pName);
    size_t nExt = static_cast<size_t>(pEnd - pDot);
    CopyPart(drive, DRIVEBUF, path, nDrive);
    CopyPart(dir, PATHBUF, p, nDir);
    CopyPart(name, NAMEBUF, pName, nName);
    CopyPart(ext, NAMEBUF, pDot, nExt);

    int iFlags = 0;
    if (nDrive) iFlags |= DRIVE;
    if (nDir) iFlags |= DIRECTORY;
    if (nName) iFlags |= FILENAME;
    if (nExt) iFlags |= EXTENSION;
    if (HasWildcards(pName, nName + nExt)) iFlags |= WILDCARDS;
    return iFlags;
}

int findfirst(const char* path, ffblk* blk, int attrib) {
    const std::string sPath = OsPath(path);
    struct stat st;
    if (Stat(sPath, st) != 0) return -1;
    const bool bDir = S_ISDIR(st.st_mode);
    if (bDir && !(attrib & FA_DIREC)) return -1;

    std::memset(blk, 0, sizeof *blk);
    blk->ff_attrib = bDir ? FA_DIREC : FA_ARCH;
    if (Access(sPath, W_OK) != 0) blk->ff_attrib |= FA_RDONLY;
    std::tm tmLocal;
    time_t tMod = st.st_mtime;
    if (::localtime_r(&tMod, &tmLocal)) {
        blk->ff_ftime = PackDosTime(tmLocal);
        blk->ff_fdate = PackDosDate(tmLocal);
    }
    blk->ff_fsize = static_cast<long>(st.st_size);
    // The name as it is on disk, which may differ in case from the one asked for.
    std::string sName = sPath;
    while (sName.size() > 1 && sName.back() == '/')
        sName.pop_back();
    size_t nSlash = sName.rfind('/');
    if (nSlash != std::string::npos && sName.size() > 1) sName.erase(0, nSlash + 1);
    CopyPart(blk->ff_name, NAMEBUF, sName.c_str(), sName.size());
    return 0;
}

} // namespace dos
