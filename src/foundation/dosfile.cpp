// DOS file modes on Linux: text streams translate line ends in a cookie stream over a file
// descriptor; binary streams are plain stdio. Every stream opened here is remembered until closed.
#include "foundation/dosfile.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "translation/jctype.h"

namespace dos {

namespace {

constexpr char CTRLZ = 0x1A;

std::unordered_set<FILE*>& Registry() {
    static std::unordered_set<FILE*> open;
    return open;
}

// ---- text streams ----

struct TextFile {
    int fd;
    int iCarry;     // a raw byte read ahead past a chunk's final CR, or -1
    bool bCtrlZEnd; // a Ctrl-Z was met: the file has ended for good
};

ssize_t ReadRetry(int fd, char* p, size_t n) {
    ssize_t r;
    do {
        r = ::read(fd, p, n);
    } while (r < 0 && errno == EINTR);
    return r;
}

// Translates buf[0..n) in place: CR LF becomes LF, Ctrl-Z ends the file. A CR that ends the
// chunk is paired with one byte read ahead, so a CR LF split across two reads is still one LF.
ssize_t TranslateIn(TextFile* tf, char* buf, size_t n) {
    size_t out = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = buf[i];
        if (c == CTRLZ) {
            tf->bCtrlZEnd = true;
            break;
        }
        if (c == '\r') {
            if (i + 1 < n) {
                if (buf[i + 1] == '\n') {
                    c = '\n';
                    ++i;
                }
            } else {
                char cNext;
                ssize_t r = ReadRetry(tf->fd, &cNext, 1);
                if (r < 0) return -1;
                if (r == 1 && cNext == '\n') c = '\n';
                if (r == 1 && cNext != '\n') tf->iCarry = static_cast<unsigned char>(cNext);
            }
        }
        buf[out++] = c;
    }
    return static_cast<ssize_t>(out);
}

ssize_t TextRead(void* cookie, char* buf, size_t size) {
    TextFile* tf = static_cast<TextFile*>(cookie);
    if (tf->bCtrlZEnd || size == 0) return 0;
    size_t n = 0;
    if (tf->iCarry >= 0) {
        buf[n++] = static_cast<char>(tf->iCarry);
        tf->iCarry = -1;
    }
    if (n < size) {
        ssize_t r = ReadRetry(tf->fd, buf + n, size - n);
        if (r < 0) return -1;
        n += static_cast<size_t>(r);
    }
    return TranslateIn(tf, buf, n);
}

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

ssize_t TextWrite(void* cookie, const char* buf, size_t size) {
    TextFile* tf = static_cast<TextFile*>(cookie);
    char out[8192];
    size_t n = 0;
    for (size_t i = 0; i < size; ++i) {
        if (n + 2 > sizeof out) {
            if (!WriteAll(tf->fd, out, n)) return -1;
            n = 0;
        }
        if (buf[i] == '\n') out[n++] = '\r';
        out[n++] = buf[i];
    }
    if (!WriteAll(tf->fd, out, n)) return -1;
    return static_cast<ssize_t>(size);
}

int TextClose(void* cookie) {
    TextFile* tf = static_cast<TextFile*>(cookie);
    int iResult = ::close(tf->fd);
    delete tf;
    return iResult;
}

// Linux opens a directory for reading; DOS refused it, and a reader would only see a read error.
bool IsDirectory(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

FILE* OpenText(const std::string& sPath, char cMode) {
    int iFlags = O_RDONLY;
    if (cMode == 'w') iFlags = O_WRONLY | O_CREAT | O_TRUNC;
    if (cMode == 'a') iFlags = O_WRONLY | O_CREAT | O_APPEND;
    int fd = ::open(sPath.c_str(), iFlags | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (IsDirectory(fd)) {
        ::close(fd);
        return nullptr;
    }
    TextFile* tf = new TextFile{fd, -1, false};
    cookie_io_functions_t io = {};
    io.read = cMode == 'r' ? TextRead : nullptr;
    io.write = cMode == 'r' ? nullptr : TextWrite;
    io.close = TextClose;
    // The descriptor appends by itself (O_APPEND), so the stream is opened for plain writing.
    FILE* fp = ::fopencookie(tf, cMode == 'r' ? "r" : "w", io);
    if (!fp) TextClose(tf);
    return fp;
}

FILE* OpenBinary(const std::string& sPath, const char* szMode) {
    FILE* fp = ::fopen(sPath.c_str(), szMode);
    if (fp && IsDirectory(fileno(fp))) {
        ::fclose(fp);
        return nullptr;
    }
    return fp;
}

// ---- case-insensitive path lookup ----

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Equal but for the case of ASCII letters outside double-byte characters.
bool SameIgnoringCase(const char* a, const char* b) {
    while (*a && *b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (IsLead(ca)) {
            if (ca != cb || a[1] != b[1]) return false;
            if (!a[1]) return true;
            a += 2;
            b += 2;
            continue;
        }
        if (FoldAscii(ca) != FoldAscii(cb)) return false;
        ++a;
        ++b;
    }
    return *a == *b;
}

bool Exists(const std::string& sPath) {
    struct stat st;
    return ::lstat(sPath.c_str(), &st) == 0;
}

// The entry of directory sDir that names sName ignoring case, the first in byte order (an exact
// match was already ruled out by the caller); empty when there is none.
std::string MatchInDir(const std::string& sDir, const std::string& sName) {
    DIR* d = ::opendir(sDir.empty() ? "." : sDir.c_str());
    if (!d) return std::string();
    std::string sBest;
    while (const dirent* e = ::readdir(d)) {
        if (!SameIgnoringCase(e->d_name, sName.c_str())) continue;
        if (sBest.empty() || std::strcmp(e->d_name, sBest.c_str()) < 0) sBest = e->d_name;
    }
    ::closedir(d);
    return sBest;
}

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

} // namespace

std::string OsPath(const char* szPath) {
    std::string sPath;
    for (const char* p = szPath; *p; ++p) {
        if (IsLead(static_cast<unsigned char>(*p)) && p[1]) {
            sPath += *p++;
            sPath += *p;
            continue;
        }
        sPath += *p == '\\' ? '/' : *p;
    }
    struct stat st;
    if (sPath.empty() || ::stat(sPath.c_str(), &st) == 0) return sPath;
    return Resolve(sPath);
}

FILE* fopen(const char* szPath, const char* szMode) {
    FILE* fp = nullptr;
    if (!std::strcmp(szMode, "rt") || !std::strcmp(szMode, "wt") || !std::strcmp(szMode, "at"))
        fp = OpenText(OsPath(szPath), szMode[0]);
    else if (!std::strcmp(szMode, "rb") || !std::strcmp(szMode, "wb") ||
             !std::strcmp(szMode, "r+b"))
        fp = OpenBinary(OsPath(szPath), szMode);
    if (fp) Registry().insert(fp);
    return fp;
}

int fclose(FILE* fp) {
    Registry().erase(fp);
    return ::fclose(fp);
}

int fcloseall() {
    std::unordered_set<FILE*> open;
    open.swap(Registry());
    int iCount = 0;
    bool bFailed = false;
    for (FILE* fp : open) {
        if (::fclose(fp) != 0) bFailed = true;
        ++iCount;
    }
    return bFailed ? -1 : iCount;
}

bool IsOpen(FILE* fp) {
    return Registry().count(fp) != 0;
}

int remove(const char* szPath) {
    return ::remove(OsPath(szPath).c_str());
}

} // namespace dos
