// Files as DOS opened them: text modes ("rt", "wt", "at") keep CR LF on disk and LF in memory
// and end a text file at Ctrl-Z; binary modes ("rb", "wb", "r+b") are untouched. Every path
// given to the operating system goes through OsPath.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace dos {

// The path for the operating system: each '\' that is not a trail byte becomes '/', and a path
// that does not exist as written is looked up component by component ignoring the case of ASCII
// letters (exact match first, then the first match in byte order).
std::string OsPath(const char* szPath);
// szPath with each '\' that is not a trail byte as '/', and nothing looked up.
std::string SlashPath(const char* szPath);
// Whether OsPath finds szPath's file under a file name in another letter case than szPath's.
bool InOtherCase(const char* szPath);

// Text written in DOS form, each LF as CR LF, to a file descriptor through the caller's buffer
// of iRoom bytes (at least 2): what a text stream does, without stdio's work for each piece.
class TEXTOUT {
  public:
    TEXTOUT(int iFd, char* npBuf, size_t iRoom);
    // The n bytes at p; false when a write failed.
    bool Put(const char* p, size_t n);
    bool Put(std::string_view s) { return Put(s.data(), s.size()); }
    // Writes what the buffer holds; false when that failed (the buffer is emptied either way).
    bool Flush();

  private:
    bool PutLong(const char* p, size_t n);

    int fd;
    char* npOut;
    size_t iSize;
    size_t iUsed = 0;
};

// Whether sBytes begins with sText as TEXTOUT writes it (each LF as CR LF): true with the
// length of that form in iLen.
bool StartsAsText(std::string_view sBytes, std::string_view sText, size_t& iLen);

// Opens through OsPath in one of the six modes above; null on failure or for another mode.
FILE* fopen(const char* szPath, const char* szMode);
// Closes a stream opened by dos::fopen (or any other) and forgets it.
int fclose(FILE* fp);
// Closes every stream that dos::fopen opened on the calling thread and that is still open (a
// run's: each run opens its files on its own thread); the count, or -1 when a close failed.
// Standard streams are never touched. The streams of this layer may be used by runs on several
// threads at once.
int fcloseall();
// True while fp is a stream of dos::fopen that has not been closed.
bool IsOpen(FILE* fp);
// remove() through OsPath.
int remove(const char* szPath);
// Writes all n bytes to fd, going on after interruptions; false on a failure.
bool WriteAll(int fd, const char* p, size_t n);
// Reads up to n bytes from fd, going on after interruptions: the count, 0 at the end, -1 on a
// failure (errno tells which).
ssize_t ReadSome(int fd, char* p, size_t n);

// The next line of a text stream that dos::fopen opened for reading, as fgets(szBuf, iSize, fp)
// gives it (iSize at least 2), taken without stdio's per-line work: 1 with the line in szBuf
// and in iText its length up to its first zero byte (the stream keeps track of where those
// lie), 0 when there is none (the end of the file, or a read error); -1 when fp is no such
// stream or iSize passes 8192 (fgets then reads the same text).
int ReadTextLine(FILE* fp, char* szBuf, int iSize, size_t& iText);

// A file written whole or not at all. OpenTemp opens a new file in szMode ("wt" or "wb") under
// a temporary name beside szPath (".NAME.XXXXXX" in its directory), with the permissions of an
// ordinary new file; null where szPath is not a regular file that may be written (a
// directory, a FIFO, a device, a file without write permission) or the file can't be made.
// CommitTemp closes such a stream and renames its file over szPath as OsPath finds it (a file of
// another letter case is replaced; a symbolic link is written through); 0, or -1 when the close or
// the rename failed, szPath then left as it was. A temporary file never outlives its stream: closed
// by fclose or fcloseall instead, or not put in place, it is removed.
FILE* OpenTemp(const char* szPath, const char* szMode);
int CommitTemp(FILE* fp, const char* szPath);
// CommitTemp in two steps, for a file that is put in place later or not at all: SealTemp closes
// the stream and gives the temporary file's name (0; -1 when the close failed, the file then
// removed); PlaceTemp renames it over szPath (0, or -1 and the file removed); DropTemp removes
// it. A sealed file is still removed on a signal (RemoveTempFiles).
int SealTemp(FILE* fp, std::string& sTemp);
int PlaceTemp(const std::string& sTemp, const char* szPath);
void DropTemp(const std::string& sTemp);
// Removes every temporary file of OpenTemp not yet put in place; safe in a signal handler.
void RemoveTempFiles();
// The file that writing to szPath would make when that is a new file that MakeNewText can make: no
// file of that name yet and files without a name to be had. Empty else (OpenTemp then).
std::string NewTarget(const char* szPath);
// Makes sTarget of NewTarget, holding sText in DOS form (as TEXTOUT writes it), complete or not
// at all: without a name until it is linked in place. Safe on any thread, as it notes nothing
// (NoteMade is the caller's); false with errno when it failed, and then no file of that name
// was made.
bool MakeNewText(const std::string& sTarget, std::string_view sText);
// sText as the whole content of szPath, in binary mode through OpenTemp and CommitTemp; 0 or -1.
int WriteWhole(const char* szPath, const std::string& sText);
// Not one of the system's errno values: a file that is not a regular file (a FIFO, a socket,
// a device), which the program does not read as a text of its own.
constexpr int ENOTREGULAR = 4096;
// szPath (through OsPath) opened for reading without waiting (a FIFO without a writer would
// hold the run), and what fstat says of it in st: the descriptor, or -1 with errno set (a
// directory can't be read: EISDIR; any other kind of file ENOTREGULAR, unless bAnyKind, for a
// file that may be a pipe).
int OpenRead(const char* szPath, struct stat& st, bool bAnyKind = false);
// The whole file szPath (through OsPath) into sText, appended, as OpenRead opens it; false with
// errno set.
bool ReadWhole(const char* szPath, std::string& sText, bool bAnyKind = false);
// Sets the modification time of sPath, through a symbolic link as the build tools read it, to
// tMtime (UTIME_NOW: now), the access time kept; 0, or -1 with errno.
int DateFile(const std::string& sPath, const timespec& tMtime);

} // namespace dos
