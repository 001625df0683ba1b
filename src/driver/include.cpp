// INCLUDE: the run's list of header directories, one record a directory in a working file, and
// the search of a header name through them.
#include "driver/include.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "driver/memfiles.h"
#include "foundation/buflen.h"
#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/dospath.h"
#include "foundation/jctype.h"
#include "foundation/linereader.h"
#include "foundation/str00.h"
#include "message/diag.h"

namespace {

// Read-only, hidden and system files; no directories.
constexpr int FINDFILE = dos::FA_RDONLY | dos::FA_HIDDEN | dos::FA_SYSTEM;

// The include-path file in szMode; reported when it can't be opened. A path that could not be
// formed whole is empty and opens nothing.
FILE* OpenDataFile(MSGOUT& Msg, const char* szDataFile, const char* szMode) {
    FILE* fp = *szDataFile ? dos::fopen(szDataFile, szMode) : nullptr;
    if (!fp) Msg.Report(M_INCPATHOPEN, {szDataFile}, {}, Reason(errno));
    return fp;
}

// True when closed.
bool CloseDataFile(MSGOUT& Msg, FILE* fp, const char* szDataFile) {
    if (dos::fclose(fp) == 0) return true;
    Msg.Report(M_INCPATHCLOSE, {szDataFile}, {}, Reason(errno));
    return false;
}

// True when the last character of sz is a '\' or '/': a trail byte 0x5C of a double-byte
// character does not count.
bool EndsWithSeparator(const char* sz) {
    const char* npLast = nullptr;
    for (const char* p = sz; *p; p += JCharLen(p))
        npLast = p;
    return npLast && JCharLen(npLast) == 1 && (*npLast == '\\' || *npLast == '/');
}

// One candidate and one record as read, each held whole.
struct SEARCHBUF {
    char szCandidate[PATHBUF];
    char szRec[PATHBUF + 1];
};

// szDir + szName into strCandidate; false when the two don't fit whole.
bool MakeCandidate(STR& strCandidate, const char* szDir, const char* szName) {
    if (std::strlen(szDir) + std::strlen(szName) > PATHBUF - 1) return false;
    strCandidate << szDir;
    strCandidate + szName;
    return true;
}

} // namespace

INCLUDE::INCLUDE(MSGOUT& _Msg, const std::string& _sDataFile, const MEMFILES* _npFiles)
    : Msg(_Msg), npFiles(_npFiles), iPathEntrySum(0), szDataFile(), SysData(nullptr) {
    // A path that doesn't fit is not cut into another file's name: szDataFile stays empty.
    if (_sDataFile.size() > PATHBUF - 1) {
        Msg.Report(M_INCPATHLONG, {_sDataFile.c_str()});
        return;
    }
    STR strDataFile(PATHBUF, szDataFile);
    strDataFile << _sDataFile.c_str();
    SysData = OpenDataFile(Msg, szDataFile, "wt");
    bMirror = SysData && CloseDataFile(Msg, SysData, szDataFile);
    SysData = nullptr;
}

INCLUDE::~INCLUDE() {
    if (*szDataFile) dos::remove(szDataFile);
}

int INCLUDE::SendPathInf(const char* _szPath) {
    const bool bSeparator = EndsWithSeparator(_szPath);
    // A directory whose record can't be held whole is refused: cut, it would name another
    // directory or run into the next record.
    if (std::strlen(_szPath) + (bSeparator ? 0 : 1) + 1 > PATHBUF - 1) return -1;
    std::unique_ptr<char[]> szPath(new char[PATHBUF]);
    STR strPath(PATHBUF, szPath.get());
    strPath << _szPath;
    // A separator the user wrote stays as written; the one added is the one Linux reads.
    if (!bSeparator) strPath + "/";
    strPath + "\n";
    SysData = OpenDataFile(Msg, szDataFile, "at");
    if (!SysData) {
        bMirror = false;
        return -1;
    }
    if (Write(strPath, SysData) != 0) {
        Msg.Report(M_INCPATHWRITE, {szDataFile}, {}, Reason(errno));
        dos::fclose(SysData);
        SysData = nullptr;
        bMirror = false;
        return -1;
    }
    ++iPathEntrySum;
    const std::string sRec(szPath.get(), std::strlen(szPath.get()) - 1);
    bMirror = CloseDataFile(Msg, SysData, szDataFile) && bMirror &&
              sRec.find_first_of("\n\x1a") == std::string::npos;
    SysData = nullptr;
    Dirs.push_back(sRec);
    return 0;
}

int INCLUDE::GetFullPath(char* _szFullPath, const char* _szIncludeFile) {
    if (!bMirror || iPathEntrySum == 0) return SearchFile(_szFullPath, _szIncludeFile);
    std::unique_ptr<char[]> szCandidate(new char[PATHBUF]());
    STR strCandidate(PATHBUF, szCandidate.get());
    // The name as written first, so a bare name is looked for in the current directory.
    for (size_t i = 0; i <= Dirs.size(); ++i) {
        const char* szDir = i == 0 ? "" : Dirs[i - 1].c_str();
        if (!MakeCandidate(strCandidate, szDir, _szIncludeFile)) continue;
        if (!Exists(szCandidate.get())) continue;
        STR strFullPath(PATHBUF, _szFullPath);
        strFullPath << szCandidate.get();
        return 0;
    }
    return -1;
}

bool INCLUDE::Exists(const char* szCandidate) const {
    if (npFiles && npFiles->Find(szCandidate)) return true;
    dos::ffblk DirEntry;
    return dos::findfirst(szCandidate, &DirEntry, FINDFILE) == 0;
}

// A record holds a whole directory of up to PATHBUF - 1 bytes with its line end.
int INCLUDE::SearchFile(char* _szFullPath, const char* _szIncludeFile) {
    LINEREADER Reader(PATHBUF);
    if (!*szDataFile || Reader.SendFileName(szDataFile) != 0) {
        Msg.Report(M_INCPATHOPEN, {szDataFile}, {}, Reason(errno));
        return -1;
    }
    std::unique_ptr<SEARCHBUF> Buf(new SEARCHBUF());
    STR strCandidate(PATHBUF, Buf->szCandidate);
    // The name as written first, so a bare name is looked for in the current directory.
    bool bFits = MakeCandidate(strCandidate, "", _szIncludeFile);
    std::string_view sRec;
    for (int i = 0;; ++i) {
        if (bFits && Exists(Buf->szCandidate)) {
            STR strFullPath(PATHBUF, _szFullPath);
            strFullPath << Buf->szCandidate;
            return 0;
        }
        if (i == iPathEntrySum || !Reader.Next(sRec)) return -1;
        std::memset(Buf->szRec, 0, sizeof Buf->szRec);
        sRec.copy(Buf->szRec, sRec.size());
        const size_t n = std::strlen(Buf->szRec);
        if (n && Buf->szRec[n - 1] == '\n') Buf->szRec[n - 1] = '\0';
        bFits = MakeCandidate(strCandidate, Buf->szRec, _szIncludeFile);
    }
}
