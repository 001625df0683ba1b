/*
 * Converts whole texts between the project's charset and UTF-8 with iconv. The constructor settles
 * the charset's name once, and both directions then run the same loop with the two names swapped.
 */
#include "lsp/textcode.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

#include "foundation/charconv.h"

namespace lsp {

TEXTCODE::TEXTCODE(const std::string& sCharset) {
    std::string sCanonical;
    // An empty or unaccepted charset name falls back to CP932, as Shift JIS itself does.
    if (sCharset.empty() || !charconv::AcceptCharset(sCharset.c_str(), sCanonical) ||
        sCanonical == charconv::kShiftJis)
        sName = "CP932";
    else
        sName = sCanonical == charconv::kUtf8 ? "UTF-8" : sCanonical;
}

bool TEXTCODE::ToUtf8(const std::string& sIn, std::string& sOut, int& iBadLine) const {
    return Convert("UTF-8", sName.c_str(), sIn, sOut, iBadLine);
}

bool TEXTCODE::FromUtf8(const std::string& sIn, std::string& sOut, int& iBadLine) const {
    return Convert(sName.c_str(), "UTF-8", sIn, sOut, iBadLine);
}

bool TEXTCODE::Convert(const char* szTo, const char* szFrom, const std::string& sIn,
                       std::string& sOut, int& iBadLine) const {
    sOut.clear();
    iBadLine = 0;
    // UTF-8 to UTF-8 still goes through iconv, which checks that it is UTF-8.
    iconv_t cd = iconv_open(szTo, szFrom);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        iBadLine = 1;
        return false;
    }
    char* pIn = const_cast<char*>(sIn.data());
    size_t nIn = sIn.size();
    // The minimum of 64 bytes leaves room for a character even when the input is a byte or two, so
    // each pass can advance.
    std::string sBuf(std::max<size_t>(64, sIn.size() * 2), '\0');
    bool bOk = true;
    while (nIn > 0) {
        char* pOut = &sBuf[0];
        size_t nOut = sBuf.size();
        const size_t r = iconv(cd, &pIn, &nIn, &pOut, &nOut);
        // Appended before the result is checked: a full buffer or a bad character still leaves
        // converted bytes to keep.
        sOut.append(sBuf.data(), sBuf.size() - nOut);
        if (r != static_cast<size_t>(-1)) break;
        // The buffer was full; iconv has moved pIn and nIn on, so the next pass resumes there.
        if (errno == E2BIG) continue;
        bOk = false;
        const size_t iAt = static_cast<size_t>(pIn - sIn.data());
        iBadLine = 1 + static_cast<int>(std::count(sIn.begin(), sIn.begin() + iAt, '\n'));
        break;
    }
    iconv_close(cd);
    return bOk;
}

} // namespace lsp
