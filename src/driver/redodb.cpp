#include "driver/redodb.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "foundation/buflen.h"
#include "foundation/dosfile.h"
#include "foundation/fsmemo.h"
#include "foundation/linereader.h"
#include "foundation/str00.h"
#include "message/diag.h"

namespace {

const char szRedoCheckFile[] = "redoinc.tmp";

// Drops the line feed that ends a record as read.
void DropLineEnd(char* szRec) {
    const size_t n = std::strlen(szRec);
    if (n && szRec[n - 1] == '\n') szRec[n - 1] = '\0';
}

bool State(const char* szRedoCheckDB, struct stat& st) {
    return ::stat(dos::OsPath(szRedoCheckDB).c_str(), &st) == 0;
}

bool Same(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

} // namespace

REDODB::REDODB(const std::string& sWorkPrefix, DIAG& _Diag) : sPrefix(sWorkPrefix), Diag(_Diag) {}

REDODB::~REDODB() {
    Reset();
}

// Records _szFile in the database. 0; 1 when it can't be recorded: the header is then passed
// over, since a name that is not recorded would let an include cycle nest without end.
int REDODB::AddRedoRecord(const char* szRedoCheckDB, const char* szMode, const char* _szFile,
                          STR& strRec) {
    FILE* fp = dos::fopen(szRedoCheckDB, szMode);
    strRec << _szFile;
    strRec + "\n";
    const int iWrite = fp ? Write(strRec, fp) : -1;
    const int iClose = fp ? dos::fclose(fp) : -1;
    if (iWrite == 0 && iClose == 0) return 0;
    Diag.Fail(RF_WORKFILE);
    return 1;
}

// While the file is as the run left it, a name is looked up in the mirror rather than in every
// record at every include line, which made a run with many headers quadratic; the file is
// still created and appended to as before, and read again whenever it changed. While the run
// remembers what the file system said, the run alone changes the file: the records are taken
// as they were written, without looking at the file again.
void REDODB::Reset() {
    bValid = false;
    Names.clear();
    if (fdAppend >= 0) ::close(fdAppend);
    fdAppend = -1;
}

// While the run alone changes the database, a record is appended through a descriptor kept
// open for the run rather than one opened for each record. AddRedoRecord's result.
int REDODB::Append(const char* szRedoCheckDB, const char* _szFile) {
    if (fdAppend < 0)
        fdAppend = ::open(dos::OsPath(szRedoCheckDB).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const std::string sRec = std::string(_szFile) + "\r\n";
    dos::NoteWritten(szRedoCheckDB);
    if (fdAppend >= 0 && dos::WriteAll(fdAppend, sRec.data(), sRec.size())) return 0;
    Diag.Fail(RF_WORKFILE);
    return 1;
}

bool REDODB::IsCurrent(const char* szRedoCheckDB) const {
    if (dos::Remembers()) return bValid;
    struct stat st;
    return bValid && State(szRedoCheckDB, st) && Same(st, stFile);
}

// Takes every record of the database as read. The mirror holds while a record appended
// reads back as itself.
void REDODB::Load(LINEREADER& Reader, const char* szRedoCheckDB) {
    Names.clear();
    char szRec[PATHBUF + 1];
    for (std::string_view sRec; Reader.Next(sRec);) {
        std::memset(szRec, 0, sizeof szRec);
        sRec.copy(szRec, sRec.size());
        DropLineEnd(szRec);
        Names.insert(szRec);
    }
    bValid = Reader.IsWhole() && State(szRedoCheckDB, stFile);
}

// After the database was made with _szFile as its record; iResult is AddRedoRecord's.
int REDODB::Started(const char* szRedoCheckDB, int iResult, const char* _szFile) {
    Names.clear();
    Names.insert(_szFile);
    bValid = iResult == 0 && (dos::Remembers() || State(szRedoCheckDB, stFile));
    return iResult;
}

// After _szFile was appended; the mirror holds on only when the file grew by that record.
int REDODB::Added(const char* szRedoCheckDB, int iResult, const char* _szFile) {
    Names.insert(_szFile);
    bValid = bValid && iResult == 0;
    if (!bValid || dos::Remembers()) return iResult;
    struct stat st;
    const off_t iRecord = static_cast<off_t>(std::strlen(_szFile) + 2); // with CR LF
    bValid = State(szRedoCheckDB, st) && st.st_size == stFile.st_size + iRecord;
    if (bValid) stFile = st;
    return iResult;
}

int REDODB::CheckRedo(const char* _szFile) {
    // A record holds a whole name of up to PATHBUF - 1 bytes with its line end.
    struct REDOBUF {
        char szRedoCheckDB[PATHBUF];
        char szFile[PATHBUF + 1];
    };
    std::unique_ptr<REDOBUF> Buf(new REDOBUF());
    GetRedoCheckDBName(Buf->szRedoCheckDB);
    // Without a database, or for a name no record holds whole, nothing can be recorded.
    if (!*Buf->szRedoCheckDB) {
        Diag.Fail(RF_WORKFILE);
        return 1;
    }
    if (std::strlen(_szFile) > PATHBUF - 1) return 1;
    STR strRec(PATHBUF + 1, Buf->szFile);
    if (!IsCurrent(Buf->szRedoCheckDB)) {
        // A record holds a whole name of up to PATHBUF - 1 bytes with its line end.
        LINEREADER Reader(PATHBUF);
        if (Reader.SendFileName(Buf->szRedoCheckDB) != 0) {
            const int iResult = AddRedoRecord(Buf->szRedoCheckDB, "wt", _szFile, strRec);
            return Started(Buf->szRedoCheckDB, iResult, _szFile);
        }
        Load(Reader, Buf->szRedoCheckDB);
    }
    if (Names.count(_szFile)) return 1;
    const int iResult = dos::Remembers() ? Append(Buf->szRedoCheckDB, _szFile)
                                         : AddRedoRecord(Buf->szRedoCheckDB, "at", _szFile, strRec);
    return Added(Buf->szRedoCheckDB, iResult, _szFile);
}

void REDODB::GetRedoCheckDBName(char* szRedoCheckDB) const {
    STR strRedoCheckDB(PATHBUF, szRedoCheckDB);
    // A path that doesn't fit stays empty: no database rather than one under another name.
    if (sPrefix.size() + std::strlen(szRedoCheckFile) > PATHBUF - 1) return;
    strRedoCheckDB << sPrefix.c_str();
    strRedoCheckDB + szRedoCheckFile;
}

void REDODB::Remove() {
    Reset();
    std::unique_ptr<char[]> szRedoCheckDB(new char[PATHBUF]());
    GetRedoCheckDBName(szRedoCheckDB.get());
    if (*szRedoCheckDB.get()) dos::remove(szRedoCheckDB.get());
}
