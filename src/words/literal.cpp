#include "words/literal.h"

#include <cstring>
#include <iterator>

#include "foundation/jctype.h"

namespace {

// The longest delimiter of a raw string.
constexpr int RAWDELIMLEN = 16;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A single-byte character of an identifier or a number.
bool IsWordByte(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A character of a raw string's delimiter: printable ASCII but the blank, parentheses and the
// backslash.
bool IsRawDelimByte(char c) {
    return c > ' ' && c < 0x7F && c != '(' && c != ')' && c != '\\';
}

// The prefixes of a literal: those of a character literal, then those of a raw string.
const char* const szPrefixes[] = {"u8", "u", "U", "L", "u8R", "uR", "UR", "LR", "R"};
constexpr int CHARPREFIXES = 4;

} // namespace

// The word (an identifier or a number) that ends where a literal's quote stands decides its
// prefix; a word that is no prefix, a number, or the suffix of the literal before it is not part
// of the literal.
bool LITSCAN::Next() {
    const int iStart = iEnd;
    int iWord = -1;         // where the word before i begins; -1 between words
    bool bNumber = false;   // that word is a number, which takes ', '.' and an exponent's sign
    bool bExponent = false; // the character before i is a number's e, E, p or P
    for (int i = iStart;;) {
        const char c = szLine[i];
        const char cNext = c ? szLine[i + 1] : '\0';
        if (c == '\0' || c == '\n' || (c == '/' && (cNext == '/' || cNext == '*'))) {
            iBegin = iEnd = i;
            return false;
        }
        if (c == '"' || (c == '\'' && !(bNumber && IsWordByte(cNext)))) {
            bool bRaw = false;
            // A word directly behind the previous literal is that literal's suffix.
            const bool bPrefix = iWord >= 0 && !bNumber && !(iStart > 0 && iWord == iStart);
            iBegin = bPrefix ? PrefixAt(iWord, i, bRaw) : i;
            iEnd = bRaw ? EndOfRaw(i) : EndOfQuoted(i);
            return true;
        }
        const int n = JCharLen(szLine + i);
        const bool bWordChar = n == 2 || IsWordByte(c);
        const bool bInWord = iWord >= 0 && (bWordChar || (bNumber && (c == '.' || c == '\'')) ||
                                            (bExponent && (c == '+' || c == '-')));
        if (!bInWord) {
            iWord = bWordChar || (c == '.' && IsDigit(cNext)) ? i : -1;
            bNumber = iWord >= 0 && (c == '.' || IsDigit(c));
        }
        bExponent = bNumber && n == 1 && std::strchr("eEpP", c);
        i += n;
    }
}

// Where the literal whose quote stands at iQuote begins: at the word from iWord when that word
// is one of its prefixes (bRaw then tells a raw string), else at the quote.
int LITSCAN::PrefixAt(int iWord, int iQuote, bool& bRaw) const {
    const size_t n = static_cast<size_t>(iQuote - iWord);
    const int iPrefixes =
        szLine[iQuote] == '"' ? static_cast<int>(std::size(szPrefixes)) : CHARPREFIXES;
    for (int k = 0; k < iPrefixes; ++k) {
        if (std::strlen(szPrefixes[k]) != n || std::strncmp(szLine + iWord, szPrefixes[k], n))
            continue;
        bRaw = szLine[iQuote - 1] == 'R';
        return iWord;
    }
    return iQuote;
}

// The line end from i (a character start) on: the first newline that begins a character, or the
// terminator.
int LITSCAN::LineEndFrom(int i) const {
    while (szLine[i] && szLine[i] != '\n')
        i += JCharLen(szLine + i);
    return i;
}

// A quoted literal ends after the quote that opened it; a backslash takes the character after it
// with it, the line end excepted.
int LITSCAN::EndOfQuoted(int iQuote) const {
    const char cQuote = szLine[iQuote];
    for (int i = iQuote + 1;;) {
        const char c = szLine[i];
        if (c == '\0' || c == '\n') return i;
        if (c == cQuote) return i + 1;
        if (c == '\\') {
            ++i;
            if (szLine[i] == '\0' || szLine[i] == '\n') return i;
        }
        i += JCharLen(szLine + i);
    }
}

// A raw string ends after the first )delim" that begins a character. Without a valid delimiter
// before its '(' it runs to the line end, as one without its end does.
int LITSCAN::EndOfRaw(int iQuote) const {
    const char* npDelim = szLine + iQuote + 1;
    int n = 0;
    while (n <= RAWDELIMLEN && IsRawDelimByte(npDelim[n]))
        ++n;
    if (n > RAWDELIMLEN || npDelim[n] != '(') return LineEndFrom(iQuote + 1);
    for (int i = iQuote + n + 2;; i += JCharLen(szLine + i)) {
        const char c = szLine[i];
        if (c == '\0' || c == '\n') return i;
        // strncmp stops at the terminator, and the quote is read only after n bytes matched.
        if (c == ')' && std::strncmp(szLine + i + 1, npDelim, n) == 0 && szLine[i + 1 + n] == '"')
            return i + n + 2;
    }
}

const char* BlankLiterals(const char* _szLine, std::string& sCopy) {
    if (!std::strpbrk(_szLine, "\"'")) return _szLine;
    sCopy.assign(_szLine);
    for (LITSCAN Scan(_szLine); Scan.Next();)
        std::memset(&sCopy[Scan.GetBegin()], '\t', Scan.GetEnd() - Scan.GetBegin());
    return sCopy.c_str();
}
