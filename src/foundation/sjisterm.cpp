#include "foundation/sjisterm.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include "foundation/dosfile.h"
#include "foundation/jctype.h"

namespace sjisterm {
namespace {

struct Converter {
    iconv_t cd;
    int fd;
    char cPending; // a lead byte whose trail byte comes with the next write
    bool bPending;
};

// Converts one complete run of characters; a byte that is no Shift JIS character goes out as
// it is, so nothing printed is lost.
bool Emit(Converter& c, const char* p, size_t n) {
    char out[4096];
    while (n > 0) {
        char* in = const_cast<char*>(p);
        char* o = out;
        size_t nOut = sizeof out;
        size_t r = iconv(c.cd, &in, &n, &o, &nOut);
        if (!dos::WriteAll(c.fd, out, static_cast<size_t>(o - out))) return false;
        p = in;
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            size_t nBad = (n >= 2 && IsLead(static_cast<unsigned char>(*p))) ? 2 : 1;
            if (!dos::WriteAll(c.fd, p, nBad)) return false;
            p += nBad;
            n -= nBad;
        }
    }
    return true;
}

// Length of the part of buf that ends on a character boundary.
size_t Complete(const char* buf, size_t n) {
    size_t i = 0;
    while (i < n) {
        if (!IsLead(static_cast<unsigned char>(buf[i]))) {
            ++i;
            continue;
        }
        if (i + 1 == n) return i;
        i += 2;
    }
    return n;
}

ssize_t CookieWrite(void* cookie, const char* buf, size_t size) {
    Converter& c = *static_cast<Converter*>(cookie);
    size_t iUsed = 0;
    if (c.bPending && size > 0) {
        char pair[2] = {c.cPending, buf[0]};
        c.bPending = false;
        if (!Emit(c, pair, 2)) return -1;
        iUsed = 1;
    }
    size_t nDone = Complete(buf + iUsed, size - iUsed);
    if (!Emit(c, buf + iUsed, nDone)) return -1;
    if (iUsed + nDone < size) {
        c.cPending = buf[size - 1];
        c.bPending = true;
    }
    return static_cast<ssize_t>(size);
}

int CookieClose(void* cookie) {
    Converter& c = *static_cast<Converter*>(cookie);
    bool bOk = !c.bPending || dos::WriteAll(c.fd, &c.cPending, 1);
    iconv_close(c.cd);
    return bOk ? 0 : EOF;
}

// Lives as long as the program: standard output is never closed before it ends.
Converter g_Converter;

} // namespace

bool ConvertStdoutForTerminal() {
    if (!isatty(STDOUT_FILENO)) return false;
    if (!std::setlocale(LC_CTYPE, "")) return false;
    bool bUtf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    if (!bUtf8) return false;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    cookie_io_functions_t io = {nullptr, CookieWrite, nullptr, CookieClose};
    g_Converter = Converter{cd, STDOUT_FILENO, 0, false};
    FILE* fp = fopencookie(&g_Converter, "w", io);
    if (!fp) {
        iconv_close(cd);
        return false;
    }
    std::fflush(stdout);
    setvbuf(fp, nullptr, _IOLBF, BUFSIZ);
    stdout = fp;
    return true;
}

} // namespace sjisterm
