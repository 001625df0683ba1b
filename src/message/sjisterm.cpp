#include "message/sjisterm.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <unistd.h>

#include "foundation/charconv.h"
#include "foundation/dosfile.h"
#include "foundation/jctype.h"

namespace sjisterm {
namespace {

struct Converter {
    const charconv::GAIJI* npGaiji;
    int fd;
    char cPending; // a lead byte whose trail byte comes with the next write
    bool bPending;
};

// Converts one complete run of characters.
bool Emit(Converter& c, const char* p, size_t n) {
    std::string sUtf8;
    charconv::SjisToUtf8(p, n, sUtf8, c.npGaiji);
    return dos::WriteAll(c.fd, sUtf8.data(), sUtf8.size());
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
    return !c.bPending || dos::WriteAll(c.fd, &c.cPending, 1) ? 0 : EOF;
}

// Lives as long as the program: standard output is never closed before it ends.
Converter g_Converter;

} // namespace

bool ConvertStdout(const charconv::GAIJI* npGaiji) {
    cookie_io_functions_t io = {nullptr, CookieWrite, nullptr, CookieClose};
    g_Converter = Converter{npGaiji, STDOUT_FILENO, 0, false};
    FILE* fp = fopencookie(&g_Converter, "w", io);
    if (!fp) return false;
    std::fflush(stdout);
    // Buffered as the C library buffers standard output itself: by lines only on a terminal.
    setvbuf(fp, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    stdout = fp;
    return true;
}

bool ConvertStdoutForTerminal(const charconv::GAIJI* npGaiji) {
    if (!isatty(STDOUT_FILENO)) return false;
    if (!std::setlocale(LC_CTYPE, "")) return false;
    bool bUtf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return bUtf8 && ConvertStdout(npGaiji);
}

} // namespace sjisterm
