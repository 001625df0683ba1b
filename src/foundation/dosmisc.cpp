// The small DOS runtime services on Linux.
#include "foundation/dosmisc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "foundation/buflen.h"
#include "foundation/dosfile.h"
#include "foundation/fsmemo.h"

namespace dos {

namespace {

// OsPath matches letter case loosely, so a file "tmp1.$$$" also makes "TMP1.$$$" count as taken.
bool NameExists(const char* szName) {
    struct stat st;
    return Stat(OsPath(szName), st) == 0;
}

int ReadByte() {
    // Unsigned, so that byte 0xFF comes back as 255 and can't be mistaken for EOF.
    unsigned char c;
    ssize_t r;
    do {
        r = ::read(0, &c, 1);
    } while (r < 0 && errno == EINTR);
    return r == 1 ? c : EOF;
}

} // namespace

char* TMPNAMES::tmpnam(char*) {
    do {
        // The counter advances on each call even if the caller never creates the file, so one
        // object doesn't repeat a name.
        std::snprintf(szName, sizeof szName, "TMP%d.$$$", ++iCounter);
    } while (NameExists(szName));
    return szName;
}

char* getenv(const char* name) {
    return std::getenv(name);
}

int getch() {
    std::fflush(stdout);
    termios tOld;
    if (!::isatty(0) || ::tcgetattr(0, &tOld) != 0) return ReadByte();
    termios tRaw = tOld;
    // Without ICANON a key arrives at once instead of after Enter; ISIG stays as it was, so Ctrl-C
    // can still raise its signal.
    tRaw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    tRaw.c_cc[VMIN] = 1;
    tRaw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &tRaw);
    int c = ReadByte();
    ::tcsetattr(0, TCSANOW, &tOld);
    return c;
}

void exit(int status) {
    std::fflush(stdout);
    // Closed here rather than left to the C library, which flushes open streams but never
    // closes them.
    fcloseall();
    std::exit(status);
}

char* itoa(int value, char* buf, int radix) {
    if (radix < 2 || radix > 36) {
        buf[0] = '\0';
        return buf;
    }
    // Other radixes show the bits as DOS did: a negative value as its unsigned form.
    const bool bNeg = radix == 10 && value < 0;
    unsigned int u = static_cast<unsigned int>(value);
    // Negated as unsigned because -INT_MIN overflows an int.
    if (bNeg) u = 0u - u;
    // Radix 2 needs the most digits, one per bit; sign and terminator go straight to buf.
    char szRev[sizeof(int) * 8];
    int n = 0;
    // Digits come out lowest first, and the body runs once even for 0: -255 in radix 16 gathers
    // "10ffffff", copied back as "ffffff01".
    do {
        szRev[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[u % static_cast<unsigned>(radix)];
        u /= static_cast<unsigned>(radix);
    } while (u);
    char* p = buf;
    if (bNeg) *p++ = '-';
    while (n)
        *p++ = szRev[--n];
    *p = '\0';
    return buf;
}

char* strupr(char* s) {
    for (char* p = s; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return s;
}

std::string ExePath(const char* argv0) {
    char szPath[PATHBUF];
    ssize_t n = ::readlink("/proc/self/exe", szPath, sizeof szPath - 1);
    // readlink adds no terminator, so the length comes from its result.
    if (n > 0) return std::string(szPath, static_cast<size_t>(n));
    if (!argv0) return std::string();
    if (::realpath(argv0, szPath)) return szPath;
    return argv0;
}

} // namespace dos
