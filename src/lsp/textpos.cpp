/*
 * Converts between protocol columns and byte offsets in a UTF-8 line, and cuts a text into such
 * lines. Both conversions walk the line character by character, adding up the code units each one
 * takes in the encoding.
 */
#include "lsp/textpos.h"

#include <algorithm>

#include "foundation/charconv.h"

namespace lsp {

const char* EncodingName(ENCODING eEnc) {
    switch (eEnc) {
    case ENCODING::utf8:
        return "utf-8";
    case ENCODING::utf32:
        return "utf-32";
    default:
        return "utf-16";
    }
}

// An unknown name leaves eEnc as it was.
bool EncodingOf(const std::string& sName, ENCODING& eEnc) {
    for (ENCODING e : {ENCODING::utf8, ENCODING::utf16, ENCODING::utf32})
        if (sName == EncodingName(e)) {
            eEnc = e;
            return true;
        }
    return false;
}

namespace {

// The code units of eEnc that the character of n UTF-8 bytes takes.
long Units(size_t n, ENCODING eEnc) {
    if (eEnc == ENCODING::utf8) return static_cast<long>(n);
    // Characters of four UTF-8 bytes lie above U+FFFF and take a surrogate pair in UTF-16.
    if (eEnc == ENCODING::utf16) return n == 4 ? 2 : 1;
    return 1;
}

} // namespace

size_t ByteOfColumn(std::string_view sLine, long iUnits, ENCODING eEnc) {
    size_t i = 0;
    while (i < sLine.size() && iUnits > 0) {
        // The length is cut to what remains, so a truncated last character can't carry i past the
        // end.
        const size_t n =
            std::min(charconv::Utf8CharLen(static_cast<unsigned char>(sLine[i])), sLine.size() - i);
        const long u = Units(n, eEnc);
        // UTF-16 column 1 before a four-byte character falls inside its pair, so the offset stays
        // at its start.
        if (u > iUnits) break;
        iUnits -= u;
        i += n;
    }
    return i;
}

long ColumnOfByte(std::string_view sLine, size_t iByte, ENCODING eEnc) {
    iByte = std::min(iByte, sLine.size());
    if (eEnc == ENCODING::utf8) return static_cast<long>(iByte);
    long iUnits = 0;
    size_t i = 0;
    // An offset inside a character counts all of it: with one byte and then a three-byte
    // character, byte 2 gives UTF-16 column 2.
    while (i < iByte) {
        const size_t n =
            std::min(charconv::Utf8CharLen(static_cast<unsigned char>(sLine[i])), sLine.size() - i);
        iUnits += Units(n, eEnc);
        i += n;
    }
    return iUnits;
}

// Only a view is kept, so the text must outlive this object. "a\r\nb" gives starts 0 and 3, ends 1
// and 4.
LINES::LINES(std::string_view _sText) : sText(_sText) {
    size_t iStart = 0;
    for (size_t i = 0; i < sText.size(); ++i) {
        if (sText[i] != '\n' && sText[i] != '\r') continue;
        Starts.push_back(iStart);
        Ends.push_back(i);
        if (sText[i] == '\r' && i + 1 < sText.size() && sText[i + 1] == '\n') ++i;
        iStart = i + 1;
    }
    // The last line has no line end to close it; an empty text thus has one line, and "a\n" two.
    Starts.push_back(iStart);
    Ends.push_back(sText.size());
}

std::string_view LINES::Line(size_t i) const {
    if (i >= Starts.size()) return {};
    return sText.substr(Starts[i], Ends[i] - Starts[i]);
}

size_t LINES::Offset(size_t i, size_t iByte) const {
    if (i >= Starts.size()) return sText.size();
    return Starts[i] + std::min(iByte, Ends[i] - Starts[i]);
}

} // namespace lsp
