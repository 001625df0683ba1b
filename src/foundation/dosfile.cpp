// DOS file modes on Linux: text streams translate line ends in a cookie stream over a file
// descriptor; binary streams are plain stdio. Every stream opened here is remembered until closed,
// and so is the name of a file written under a temporary name until it is put in place.
#include "foundation/dosfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "foundation/buflen.h"
#include "foundation/dircache.h"
#include "foundation/fsmemo.h"
#include "foundation/jctype.h"

namespace dos {

bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::write(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

ssize_t ReadSome(int fd, char* p, size_t n) {
    ssize_t r;
    do {
        r = ::read(fd, p, n);
    } while (r < 0 && errno == EINTR);
    return r;
}

TEXTOUT::TEXTOUT(int iFd, char* npBuf, size_t iRoom) : fd(iFd), npOut(npBuf), iSize(iRoom) {}

// A piece that fits the buffer with every byte doubled goes in by a search and a copy for each
// of its lines; a longer one in parts as the buffer fills.
bool TEXTOUT::Put(const char* p, size_t n) {
    if (iUsed + 2 * n > iSize && !Flush()) return false;
    if (2 * n > iSize) return PutLong(p, n);
    const char* npEnd = p + n;
    char* npTo = npOut + iUsed;
    while (p < npEnd) {
        const char* npLf = static_cast<const char*>(std::memchr(p, '\n', npEnd - p));
        const char* npTextEnd = npLf ? npLf : npEnd;
        std::memcpy(npTo, p, npTextEnd - p);
        npTo += npTextEnd - p;
        p = npTextEnd;
        if (!npLf) break;
        *npTo++ = '\r';
        *npTo++ = '\n';
        ++p;
    }
    iUsed = static_cast<size_t>(npTo - npOut);
    return true;
}

// The text between two LFs moves in one piece, or in several where it fills the buffer.
bool TEXTOUT::PutLong(const char* p, size_t n) {
    for (size_t i = 0; i < n;) {
        const void* np = std::memchr(p + i, '\n', n - i);
        const size_t iLf = np ? static_cast<size_t>(static_cast<const char*>(np) - p) : n;
        while (i < iLf) {
            if (iUsed == iSize && !Flush()) return false;
            const size_t k = std::min(iLf - i, iSize - iUsed);
            std::memcpy(npOut + iUsed, p + i, k);
            iUsed += k;
            i += k;
        }
        if (iLf == n) break;
        if (iUsed + 2 > iSize && !Flush()) return false;
        npOut[iUsed++] = '\r';
        npOut[iUsed++] = '\n';
        ++i;
    }
    return true;
}

bool StartsAsText(std::string_view sBytes, std::string_view sText, size_t& iLen) {
    size_t iAt = 0;
    for (size_t i = 0; i < sText.size();) {
        const size_t iLf = std::min(sText.find('\n', i), sText.size());
        const size_t n = iLf - i;
        if (sBytes.compare(iAt, n, sText.substr(i, n)) != 0) return false;
        iAt += n;
        i = iLf;
        if (i == sText.size()) break;
        if (sBytes.compare(iAt, 2, "\r\n") != 0) return false;
        iAt += 2;
        ++i;
    }
    iLen = iAt;
    return true;
}

bool TEXTOUT::Flush() {
    const bool bWritten = WriteAll(fd, npOut, iUsed);
    iUsed = 0;
    return bWritten;
}

namespace {

constexpr char CTRLZ = 0x1A;

struct TextFile;

// Every open stream, with the temporary name of its file for a stream of OpenTemp ("" else) and
// the thread that opened it: each run opens its files on its own thread, and a close of all
// streams closes that run's.
struct OPENSTREAM {
    std::string sTemp;
    std::thread::id Owner;
};
using REGISTRY = std::unordered_map<FILE*, OPENSTREAM>;

// A new output is first a file without a name (O_TMPFILE) in its directory, named only when it
// is put in place: one directory entry made instead of a name made and then renamed, and nothing
// left behind by a run killed in any way. Where the file system has no such files, or the
// output exists and is replaced, the file has a temporary name from the start.
struct UNNAMED {
    int fd;
    std::string sTarget;
};
using UNNAMEDS = std::unordered_map<FILE*, UNNAMED>;

// The streams of this layer, for runs on several threads. Never destroyed: a stream may still be
// closed by the destructor of another static object.
struct STREAMS {
    std::mutex m;
    REGISTRY Open;
    UNNAMEDS Unnamed;
    std::unordered_map<FILE*, TextFile*> Readers; // the reading text streams
    std::mutex mSlots;                            // the slots below, but for the handler
};

STREAMS& Streams() {
    static STREAMS* npStreams = new STREAMS();
    return *npStreams;
}

void Register(FILE* fp, const std::string& sTemp) {
    STREAMS& t = Streams();
    const std::lock_guard<std::mutex> Lock(t.m);
    t.Open.emplace(fp, OPENSTREAM{sTemp, std::this_thread::get_id()});
}

// The temporary name of fp's file, or empty; false when fp is no stream of this layer.
bool TempOf(FILE* fp, std::string& sTemp) {
    STREAMS& t = Streams();
    const std::lock_guard<std::mutex> Lock(t.m);
    const auto it = t.Open.find(fp);
    sTemp = it == t.Open.end() ? std::string() : it->second.sTemp;
    return it != t.Open.end();
}

// The names of the temporary files again, in slots that a signal handler can walk without
// allocating: a slot is filled before it is linked in or marked used, taken before its file is
// made and given back once the file is renamed or removed. Slots are reused, never freed.
struct TEMPSLOT {
    char* szName;   // absolute, so that the handler finds it whatever the directory it runs in
    size_t iPrefix; // the bytes put before the name as the run gave it: its directory then
    size_t iRoom;
    volatile sig_atomic_t bUsed;
    TEMPSLOT* volatile npNext;
};
TEMPSLOT* volatile npTempSlots = nullptr;

// A slot holding sTemplate made absolute; its name is to be handed to MakeTemp. A run may have
// a current directory of its own.
TEMPSLOT* TakeTempSlot(const std::string& sTemplate) {
    std::string sAbsolute = sTemplate;
    char szCwd[PATHBUF];
    if (sTemplate.empty() || sTemplate[0] != '/')
        sAbsolute = std::string(::getcwd(szCwd, sizeof szCwd) ? szCwd : ".") + "/" + sTemplate;
    const std::lock_guard<std::mutex> Lock(Streams().mSlots);
    TEMPSLOT* p = npTempSlots;
    while (p && (p->bUsed || p->iRoom <= sAbsolute.size()))
        p = p->npNext;
    if (!p) {
        p = new TEMPSLOT{new char[sAbsolute.size() + 1], 0, sAbsolute.size() + 1, 0, npTempSlots};
        npTempSlots = p;
    }
    std::memcpy(p->szName, sAbsolute.c_str(), sAbsolute.size() + 1);
    p->iPrefix = sAbsolute.size() - sTemplate.size();
    p->bUsed = 1;
    return p;
}

// The name of the slot's file as the run named it.
std::string NameOf(const TEMPSLOT& Slot) {
    return Slot.szName + Slot.iPrefix;
}

void GiveTempSlot(const std::string& sTemp) {
    const std::lock_guard<std::mutex> Lock(Streams().mSlots);
    for (TEMPSLOT* p = npTempSlots; p; p = p->npNext)
        if (p->bUsed && sTemp == p->szName + p->iPrefix) p->bUsed = 0;
}

// Closes fp; a temporary file that is not put in place is removed, never left behind.
int CloseRegistered(FILE* fp, const std::string& sTemp) {
    {
        const std::lock_guard<std::mutex> Lock(Streams().m);
        Streams().Unnamed.erase(fp);
    }
    const int iResult = ::fclose(fp);
    DropTemp(sTemp);
    return iResult;
}

// ---- text streams ----

// A reading stream keeps the file's bytes in Raw, from which both stdio (the stream itself is
// unbuffered) and ReadTextLine take them in order. They are translated as they are taken: CR LF
// becomes LF, a lone CR stays, and a Ctrl-Z ends the file; so a line is found by one search for
// its LF, where only the CR just before it can drop out.
struct TextFile {
    explicit TextFile(int iFd) : fd(iFd) {}
    int fd;
    FILE* fp = nullptr;  // the stream, while it is a reading one
    bool bEnd = false;   // no byte follows Raw: the end of the file, a Ctrl-Z or a read error
    bool bError = false; // that end was a read error
    size_t iPos = 0;     // Raw[iPos, iLen): bytes read and not yet taken
    size_t iLen = 0;
    size_t iZero = 0; // the first zero byte of Raw[iPos, iLen), or iLen: none
    char Raw[16384];
};

// iZero again after bytes before it were taken.
void FindZero(TextFile* tf) {
    if (tf->iZero >= tf->iPos) return;
    const void* np = std::memchr(tf->Raw + tf->iPos, '\0', tf->iLen - tf->iPos);
    tf->iZero = np ? static_cast<size_t>(static_cast<const char*>(np) - tf->Raw) : tf->iLen;
}

// At least iWant bytes in Raw[iPos, iLen) where the file still has them: what is left moves to
// the front and more is read behind it.
void Refill(TextFile* tf, size_t iWant) {
    while (!tf->bEnd && tf->iLen - tf->iPos < iWant) {
        std::memmove(tf->Raw, tf->Raw + tf->iPos, tf->iLen - tf->iPos);
        tf->iLen -= tf->iPos;
        tf->iZero -= tf->iPos;
        tf->iPos = 0;
        ssize_t r = ReadSome(tf->fd, tf->Raw + tf->iLen, sizeof tf->Raw - tf->iLen);
        if (r <= 0) {
            tf->bEnd = true;
            tf->bError = r < 0;
            return;
        }
        if (const void* np = std::memchr(tf->Raw + tf->iLen, CTRLZ, static_cast<size_t>(r))) {
            r = static_cast<const char*>(np) - (tf->Raw + tf->iLen);
            tf->bEnd = true;
        }
        if (tf->iZero == tf->iLen) {
            const void* npZero = std::memchr(tf->Raw + tf->iLen, '\0', static_cast<size_t>(r));
            tf->iZero = npZero ? static_cast<size_t>(static_cast<const char*>(npZero) - tf->Raw)
                               : tf->iLen + static_cast<size_t>(r);
        }
        tf->iLen += static_cast<size_t>(r);
    }
}

ssize_t TextRead(void* cookie, char* buf, size_t size) {
    TextFile* tf = static_cast<TextFile*>(cookie);
    size_t n = 0;
    while (n < size) {
        Refill(tf, 2); // a CR and what follows it
        if (tf->iPos == tf->iLen) break;
        char c = tf->Raw[tf->iPos++];
        if (c == '\r' && tf->iPos < tf->iLen && tf->Raw[tf->iPos] == '\n') {
            c = '\n';
            tf->iPos++;
        }
        buf[n++] = c;
    }
    FindZero(tf);
    return n == 0 && tf->bError ? -1 : static_cast<ssize_t>(n);
}

TextFile* ReaderOf(FILE* fp) {
    STREAMS& t = Streams();
    const std::lock_guard<std::mutex> Lock(t.m);
    const auto it = t.Readers.find(fp);
    return it == t.Readers.end() ? nullptr : it->second;
}

void ForgetReader(TextFile* tf) {
    if (!tf->fp) return;
    STREAMS& t = Streams();
    const std::lock_guard<std::mutex> Lock(t.m);
    t.Readers.erase(tf->fp);
}

ssize_t TextWrite(void* cookie, const char* buf, size_t size) {
    TextFile* tf = static_cast<TextFile*>(cookie);
    // Room for a whole stdio buffer with its line ends doubled: one write for each.
    char out[2 * BUFSIZ];
    TEXTOUT Out(tf->fd, out, sizeof out);
    if (!Out.Put(buf, size) || !Out.Flush()) return -1;
    return static_cast<ssize_t>(size);
}

int TextClose(void* cookie) {
    TextFile* tf = static_cast<TextFile*>(cookie);
    ForgetReader(tf);
    int iResult = ::close(tf->fd);
    delete tf;
    return iResult;
}

// Linux opens a directory for reading; DOS refused it, and a reader would only see a read error.
bool IsDirectory(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& sPath) {
    struct stat st;
    return Lstat(sPath, st) == 0;
}

// Whether opening sPath for writing finds a file there (through a symbolic link too).
bool IsThere(const std::string& sPath) {
    struct stat st;
    return Stat(sPath, st) == 0;
}

// sPath, opened for writing, was made (bNew) or only written to.
void NoteWrite(const std::string& sPath, bool bNew) {
    if (bNew)
        NoteMade(sPath);
    else
        NoteWritten(sPath);
}

// A text stream over fd ('r' reading, else writing), which it closes; null on failure, fd closed.
FILE* TextStream(int fd, char cMode) {
    TextFile* tf = new TextFile(fd);
    cookie_io_functions_t io = {};
    io.read = cMode == 'r' ? TextRead : nullptr;
    io.write = cMode == 'r' ? nullptr : TextWrite;
    io.close = TextClose;
    // The descriptor appends by itself (O_APPEND), so the stream is opened for plain writing.
    FILE* fp = ::fopencookie(tf, cMode == 'r' ? "r" : "w", io);
    if (!fp) {
        TextClose(tf);
        return nullptr;
    }
    if (cMode == 'r') {
        std::setvbuf(fp, nullptr, _IONBF, 0);
        tf->fp = fp;
        const std::lock_guard<std::mutex> Lock(Streams().m);
        Streams().Readers[fp] = tf;
    }
    return fp;
}

FILE* OpenText(const std::string& sPath, char cMode) {
    int iFlags = O_RDONLY;
    if (cMode == 'w') iFlags = O_WRONLY | O_CREAT | O_TRUNC;
    if (cMode == 'a') iFlags = O_WRONLY | O_CREAT | O_APPEND;
    const bool bNew = cMode != 'r' && !IsThere(sPath);
    int fd = ::open(sPath.c_str(), iFlags | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (cMode != 'r') NoteWrite(sPath, bNew);
    if (IsDirectory(fd)) {
        ::close(fd);
        return nullptr;
    }
    return TextStream(fd, cMode);
}

FILE* OpenBinary(const std::string& sPath, const char* szMode) {
    const bool bWrites = std::strcmp(szMode, "rb") != 0; // "wb", "r+b"
    const bool bNew = bWrites && !IsThere(sPath);
    FILE* fp = ::fopen(sPath.c_str(), szMode);
    if (fp && bWrites) NoteWrite(sPath, bNew);
    if (fp && IsDirectory(fileno(fp))) {
        ::fclose(fp);
        return nullptr;
    }
    return fp;
}

// ---- case-insensitive path lookup ----

// Resolves the components of sPath (separators already '/') one by one; the first component
// that has no match and everything after it are kept as written.
std::string Resolve(const std::string& sPath) {
    std::string sOut;
    size_t i = 0;
    if (!sPath.empty() && sPath[0] == '/') {
        sOut = "/";
        i = 1;
    }
    while (i <= sPath.size()) {
        size_t j = sPath.find('/', i);
        if (j == std::string::npos) j = sPath.size();
        std::string sComp = sPath.substr(i, j - i);
        if (!sComp.empty() && sComp != "." && sComp != ".." && !Exists(sOut + sComp)) {
            std::string sMatch = MatchInDir(sOut, sComp);
            if (sMatch.empty()) return sOut + sPath.substr(i);
            sComp = sMatch;
        }
        sOut += sComp;
        if (j < sPath.size()) sOut += '/';
        i = j + 1;
    }
    return sOut;
}

// ---- files written whole ----

// The file that writing to szPath writes: through a symbolic link to its target, as opening
// for writing does, so that putting a new file in place keeps the link.
std::string WriteTarget(const char* szPath) {
    const std::string sPath = OsPath(szPath);
    struct stat st;
    if (Lstat(sPath, st) != 0 || !S_ISLNK(st.st_mode)) return sPath;
    char* szReal = ::realpath(sPath.c_str(), nullptr);
    if (!szReal) return sPath;
    const std::string sReal(szReal);
    std::free(szReal);
    return sReal;
}

// Opening sTarget for writing would be refused: a directory, or a file without write permission.
// Only a regular file is replaced: a directory can't be, and a FIFO or a device is no output.
// errno says why not.
bool Unwritable(const std::string& sTarget) {
    struct stat st;
    if (Stat(sTarget, st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return true;
    }
    return Access(sTarget, W_OK) != 0;
}

// The template of a temporary name beside sTarget: ".NAME.XXXXXX", NAME cut between characters
// where the whole would not be a valid file name.
std::string TempTemplate(const std::string& sTarget) {
    const size_t iName = sTarget.rfind('/') + 1; // 0 without a directory
    const char* szName = sTarget.c_str() + iName;
    const size_t iMax = NAME_MAX - std::strlen("..XXXXXX");
    size_t n = 0;
    while (szName[n] && n + JCharLen(szName + n) <= iMax)
        n += JCharLen(szName + n);
    return sTarget.substr(0, iName) + "." + std::string(szName, n) + ".XXXXXX";
}

// Fills the template's XXXXXX with fresh letters until Make(name) makes a file of that name
// (Make's result: -1 with errno EEXIST asks for another name).
template <class MAKE> int WithFreshName(char* szTemplate, MAKE Make) {
    static const char szLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static uint64_t iState = [] {
        uint64_t iSeed = 0;
        if (::getrandom(&iSeed, sizeof iSeed, GRND_NONBLOCK) != sizeof iSeed)
            iSeed = static_cast<uint64_t>(::time(nullptr)) * 1000003u ^ ::getpid();
        return iSeed | 1;
    }();
    char* npX = szTemplate + std::strlen(szTemplate) - std::strlen("XXXXXX");
    for (int iTry = 0; iTry < 100; iTry++) {
        for (int i = 0; i < 6; i++) {
            iState ^= iState << 13; // xorshift: O_EXCL makes a name guessed by another harmless
            iState ^= iState >> 7;
            iState ^= iState << 17;
            npX[i] = szLetters[iState % (sizeof szLetters - 1)];
        }
        const int r = Make(static_cast<const char*>(szTemplate));
        if (r >= 0 || errno != EEXIST) return r;
    }
    return -1;
}

// Makes the file as mkostemp does, but with the mode a new file gets (0666 less the umask)
// rather than 0600, so that no second call has to change it.
int MakeTemp(char* szTemplate) {
    return WithFreshName(szTemplate, [](const char* szName) {
        return ::open(szName, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    });
}

// A descriptor of a file without a name is named through its link in /proc.
bool ProcFdLinks() {
    static const bool bProcFd = ::access("/proc/self/fd", X_OK) == 0;
    return bProcFd;
}

int OpenUnnamed(const std::string& sTarget) {
    if (!ProcFdLinks()) return -1;
    const size_t iSlash = sTarget.rfind('/');
    const std::string sDir = iSlash == std::string::npos ? "."
                             : iSlash == 0               ? "/"
                                                         : sTarget.substr(0, iSlash);
    return ::open(sDir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

int LinkUnnamed(int fd, const char* szName) {
    const std::string sProc = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, sProc.c_str(), AT_FDCWD, szName, AT_SYMLINK_FOLLOW);
}

// The stream of a new temporary file; the descriptor is closed when none can be made.
FILE* TempStream(int fd, bool bText) {
    FILE* fp = bText ? TextStream(fd, 'w') : ::fdopen(fd, "wb");
    if (!fp && !bText) ::close(fd);
    return fp;
}

// fp out of the registers, as it is closed.
UNNAMED Unregister(FILE* fp) {
    STREAMS& t = Streams();
    const std::lock_guard<std::mutex> Lock(t.m);
    t.Open.erase(fp);
    auto it = t.Unnamed.find(fp);
    if (it == t.Unnamed.end()) return UNNAMED{-1, std::string()};
    UNNAMED u = it->second;
    t.Unnamed.erase(it);
    return u;
}

// The file without a name that fp writes; fd -1 for none.
UNNAMED UnnamedOf(FILE* fp) {
    STREAMS& t = Streams();
    const std::lock_guard<std::mutex> Lock(t.m);
    auto it = t.Unnamed.find(fp);
    return it == t.Unnamed.end() ? UNNAMED{-1, std::string()} : it->second;
}

// Whether fp's bytes all reached its file.
bool Flushed(FILE* fp) {
    return std::fflush(fp) == 0 && !std::ferror(fp);
}

} // namespace

std::string SlashPath(const char* szPath) {
    std::string sPath;
    for (const char* p = szPath; *p; ++p) {
        if (IsLead(static_cast<unsigned char>(*p)) && p[1]) {
            sPath += *p++;
            sPath += *p;
            continue;
        }
        sPath += *p == '\\' ? '/' : *p;
    }
    return sPath;
}

std::string OsPath(const char* szPath) {
    const std::string sPath = SlashPath(szPath);
    struct stat st;
    if (sPath.empty() || Stat(sPath, st) == 0) return sPath;
    return Resolve(sPath);
}

bool InOtherCase(const char* szPath) {
    const std::string sGiven = SlashPath(szPath);
    const std::string sFound = OsPath(szPath);
    const auto Name = [](const std::string& s) { return s.substr(s.rfind('/') + 1); };
    return Name(sFound) != Name(sGiven);
}

FILE* fopen(const char* szPath, const char* szMode) {
    FILE* fp = nullptr;
    if (!std::strcmp(szMode, "rt") || !std::strcmp(szMode, "wt") || !std::strcmp(szMode, "at"))
        fp = OpenText(OsPath(szPath), szMode[0]);
    else if (!std::strcmp(szMode, "rb") || !std::strcmp(szMode, "wb") ||
             !std::strcmp(szMode, "r+b"))
        fp = OpenBinary(OsPath(szPath), szMode);
    if (fp) Register(fp, std::string());
    return fp;
}

FILE* OpenTemp(const char* szPath, const char* szMode) {
    const bool bText = !std::strcmp(szMode, "wt");
    if (!bText && std::strcmp(szMode, "wb")) return nullptr;
    const std::string sTarget = WriteTarget(szPath);
    if (Unwritable(sTarget)) return nullptr;
    struct stat st;
    if (Stat(sTarget, st) != 0) {
        if (const int fd = OpenUnnamed(sTarget); fd >= 0) {
            FILE* fp = TempStream(fd, bText);
            if (!fp) return nullptr;
            Register(fp, std::string());
            const std::lock_guard<std::mutex> Lock(Streams().m);
            Streams().Unnamed.emplace(fp, UNNAMED{fd, sTarget});
            return fp;
        }
    }
    TEMPSLOT* npSlot = TakeTempSlot(TempTemplate(sTarget));
    const int fd = MakeTemp(npSlot->szName);
    const std::string sTemp = NameOf(*npSlot);
    if (fd < 0) {
        GiveTempSlot(sTemp);
        return nullptr;
    }
    NoteMade(sTemp);
    FILE* fp = TempStream(fd, bText);
    if (!fp) {
        ::unlink(sTemp.c_str());
        NoteRemoved(sTemp);
        GiveTempSlot(sTemp);
        return nullptr;
    }
    Register(fp, sTemp);
    return fp;
}

int CommitTemp(FILE* fp, const char* szPath) {
    const UNNAMED u = UnnamedOf(fp);
    if (u.fd >= 0 && Flushed(fp)) {
        const std::string sTarget = WriteTarget(szPath);
        if (LinkUnnamed(u.fd, sTarget.c_str()) == 0) {
            Unregister(fp);
            NoteMade(sTarget);
            if (::fclose(fp) == 0) return 0;
            ::unlink(sTarget.c_str());
            NoteRemoved(sTarget);
            return -1;
        }
        // Made meanwhile by another run: replaced by rename, as an output that was there.
    }
    std::string sTemp;
    if (SealTemp(fp, sTemp) != 0) return -1;
    return PlaceTemp(sTemp, szPath);
}

int SealTemp(FILE* fp, std::string& sTemp) {
    TempOf(fp, sTemp);
    const UNNAMED u = Unregister(fp);
    if (u.fd >= 0 && Flushed(fp)) {
        TEMPSLOT* npSlot = TakeTempSlot(TempTemplate(u.sTarget));
        const int iLink = WithFreshName(
            npSlot->szName, [&](const char* szName) { return LinkUnnamed(u.fd, szName); });
        sTemp = NameOf(*npSlot);
        if (iLink != 0) {
            GiveTempSlot(sTemp);
            sTemp.clear();
        } else {
            NoteMade(sTemp);
        }
    }
    if (::fclose(fp) == 0 && !sTemp.empty()) return 0;
    DropTemp(sTemp);
    return -1;
}

int PlaceTemp(const std::string& sTemp, const char* szPath) {
    const std::string sTarget = WriteTarget(szPath);
    if (::rename(sTemp.c_str(), sTarget.c_str()) == 0) {
        NoteRemoved(sTemp);
        NoteMade(sTarget);
        GiveTempSlot(sTemp);
        return 0;
    }
    DropTemp(sTemp);
    return -1;
}

void DropTemp(const std::string& sTemp) {
    if (sTemp.empty()) return;
    ::unlink(sTemp.c_str());
    NoteRemoved(sTemp);
    GiveTempSlot(sTemp);
}

std::string NewTarget(const char* szPath) {
    std::string sTarget = WriteTarget(szPath);
    struct stat st;
    if (!ProcFdLinks() || Stat(sTarget, st) == 0 || errno != ENOENT) return std::string();
    return sTarget;
}

bool MakeNewText(const std::string& sTarget, std::string_view sText) {
    const int fd = OpenUnnamed(sTarget);
    if (fd < 0) return false;
    std::vector<char> Buf(2 * sText.size() + 2); // room for every byte as CR LF: one write
    TEXTOUT Out(fd, Buf.data(), Buf.size());
    const bool bMade = Out.Put(sText) && Out.Flush() && LinkUnnamed(fd, sTarget.c_str()) == 0;
    const int iErrno = errno;
    if (::close(fd) == 0 || !bMade) {
        errno = iErrno;
        return bMade;
    }
    const int iCloseErrno = errno;
    ::unlink(sTarget.c_str());
    errno = iCloseErrno;
    return false;
}

int WriteWhole(const char* szPath, const std::string& sText) {
    FILE* fp = OpenTemp(szPath, "wb");
    if (!fp) return -1;
    if (std::fwrite(sText.data(), 1, sText.size(), fp) != sText.size()) {
        dos::fclose(fp); // removes the temporary file
        return -1;
    }
    return CommitTemp(fp, szPath);
}

int OpenRead(const char* szPath, struct stat& st, bool bAnyKind) {
    const int fd = ::open(OsPath(szPath).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int iErrno = 0;
    if (::fstat(fd, &st) != 0)
        iErrno = errno;
    else if (S_ISDIR(st.st_mode))
        iErrno = EISDIR;
    else if (!S_ISREG(st.st_mode) && !bAnyKind)
        iErrno = ENOTREGULAR;
    else if (!S_ISREG(st.st_mode) && ::fcntl(fd, F_SETFL, 0) != 0) // a pipe is waited for
        iErrno = errno;
    if (iErrno == 0) return fd;
    ::close(fd);
    errno = iErrno;
    return -1;
}

bool ReadWhole(const char* szPath, std::string& sText, bool bAnyKind) {
    struct stat st;
    const int fd = OpenRead(szPath, st, bAnyKind);
    if (fd < 0) return false;
    // A regular file is read straight into place and taken as it stood at the fstat, without a
    // last read to see its end; a pipe or device is read until it says it has ended.
    const size_t iSize = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
    const size_t iStart = sText.size();
    sText.resize(iStart + iSize);
    size_t iGot = 0;
    ssize_t r = 0;
    while (iGot < iSize && (r = ReadSome(fd, &sText[iStart + iGot], iSize - iGot)) > 0)
        iGot += static_cast<size_t>(r);
    sText.resize(iStart + iGot);
    char Buf[65536];
    if (iSize == 0)
        while ((r = ReadSome(fd, Buf, sizeof Buf)) > 0)
            sText.append(Buf, static_cast<size_t>(r));
    const int iErrno = errno;
    ::close(fd);
    errno = iErrno;
    return r >= 0;
}

int DateFile(const std::string& sPath, const timespec& tMtime) {
    const timespec Times[2] = {{0, UTIME_OMIT}, tMtime};
    const int iResult = ::utimensat(AT_FDCWD, sPath.c_str(), Times, 0);
    NoteWritten(sPath);
    return iResult;
}

int fclose(FILE* fp) {
    std::string sTemp;
    {
        STREAMS& t = Streams();
        const std::lock_guard<std::mutex> Lock(t.m);
        const auto it = t.Open.find(fp);
        if (it == t.Open.end()) return ::fclose(fp);
        sTemp = it->second.sTemp;
        t.Open.erase(it);
    }
    return CloseRegistered(fp, sTemp);
}

int fcloseall() {
    std::vector<std::pair<FILE*, std::string>> Mine;
    {
        STREAMS& t = Streams();
        const std::lock_guard<std::mutex> Lock(t.m);
        for (auto it = t.Open.begin(); it != t.Open.end();) {
            if (it->second.Owner != std::this_thread::get_id()) {
                ++it;
                continue;
            }
            Mine.emplace_back(it->first, it->second.sTemp);
            it = t.Open.erase(it);
        }
    }
    int iCount = 0;
    bool bFailed = false;
    for (const auto& [fp, sTemp] : Mine) {
        if (CloseRegistered(fp, sTemp) != 0) bFailed = true;
        ++iCount;
    }
    return bFailed ? -1 : iCount;
}

bool IsOpen(FILE* fp) {
    STREAMS& t = Streams();
    const std::lock_guard<std::mutex> Lock(t.m);
    return t.Open.count(fp) != 0;
}

namespace {

// The next line of tf for a buffer of iSize bytes: false when there is none (the end of the
// file, or a read error), as for fgets. iTake raw bytes make iOut bytes of the line: a CR LF
// among them takes one raw byte more.
bool NextLine(TextFile* tf, int iSize, size_t& iTake, size_t& iOut) {
    const size_t iMax = static_cast<size_t>(iSize) - 1; // bytes of the line at most
    if (tf->iLen - tf->iPos <= iMax) Refill(tf, iMax + 1);
    const size_t iAvail = tf->iLen - tf->iPos;
    if (iAvail == 0 || tf->bError) return false;
    const char* np = tf->Raw + tf->iPos;
    iTake = iOut = std::min(iAvail, iMax);
    if (const void* npLf = std::memchr(np, '\n', std::min(iAvail, iMax + 1))) {
        const size_t k = static_cast<size_t>(static_cast<const char*>(npLf) - np);
        if (k > 0 && np[k - 1] == '\r') {
            iTake = k + 1;
            iOut = k;
        } else if (k < iMax) {
            iTake = iOut = k + 1;
        }
    }
    return true;
}

// Takes the iTake raw bytes of the line.
void TakeLine(TextFile* tf, size_t iTake) {
    tf->iPos += iTake;
    if (tf->iZero < tf->iPos) FindZero(tf);
}

// A reading text stream that takes lines of iSize bytes, or null: then fgets reads the same
// text (a longer line than Raw holds at once is left to it).
TextFile* LineReader(FILE* fp, int iSize) {
    TextFile* tf = ReaderOf(fp);
    return tf && static_cast<size_t>(iSize) <= sizeof tf->Raw / 2 ? tf : nullptr;
}

} // namespace

int ReadTextLine(FILE* fp, char* szBuf, int iSize, size_t& iText) {
    TextFile* tf = LineReader(fp, iSize);
    if (!tf) return -1;
    size_t iTake, iOut;
    if (!NextLine(tf, iSize, iTake, iOut)) return 0;
    std::memcpy(szBuf, tf->Raw + tf->iPos, iOut);
    if (iTake > iOut) szBuf[iOut - 1] = '\n';
    szBuf[iOut] = '\0';
    iText = std::min(iOut, tf->iZero - tf->iPos);
    TakeLine(tf, iTake);
    return 1;
}

int remove(const char* szPath) {
    const std::string sPath = OsPath(szPath);
    const int iResult = ::remove(sPath.c_str());
    if (iResult == 0) NoteRemoved(sPath);
    return iResult;
}

void RemoveTempFiles() {
    for (TEMPSLOT* p = npTempSlots; p; p = p->npNext)
        if (p->bUsed) ::unlink(p->szName);
}

} // namespace dos
