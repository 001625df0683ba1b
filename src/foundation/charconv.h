// Sources in other charsets: their bytes become the program's Shift JIS (CP932) at read and
// come back exactly at write; messages in UTF-8; the locale's choice of a message charset; the
// hint for a UTF-8 file read as Shift JIS.
#pragma once

#include <cstddef>
#include <iconv.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace charconv {

// Canonical names: the program's own charset, whose text passes untouched, and UTF-8.
extern const char kShiftJis[]; // "SHIFT_JIS"
extern const char kUtf8[];     // "UTF-8"

// Whether files may be read in the charset szName, with its canonical name in sCanonical:
// kShiftJis for shift_jis, sjis, cp932 (also shift-jis, ms932, windows-31j), kUtf8 for utf-8 and
// utf8, in any letter case; the name in capitals for any other charset that glibc's iconv
// converts to and from Unicode. False for an empty or unknown name and for iconv's suffixes
// ("//TRANSLIT", "//IGNORE"), which would lose text.
bool AcceptCharset(const char* szName, std::string& sCanonical);

// 外字 (gaiji): the characters of one run that have no Shift JIS form of their own, each given
// a code of the user-defined area (0xF040-0xF9FC: lead 0xF0-0xF9, trail 0x40-0x7E, 0x80-0xFC)
// at its first appearance. A character has a form only when it converts back to itself, so
// the one-way mappings of the CP932 tables (U+301C, U+2212, U+00A2, U+00A3, U+00AC, U+2014,
// U+00A5, ...) are given codes too, and so are U+E000-U+E757, whose CP932 form is this area.
// One table serves every file of a run, so a header and its includer agree.
class GAIJI {
  public:
    static constexpr int kCodes = 1880; // 10 lead bytes of 188 trail bytes

    // The code of ch, given at its first call; -1 when every code is taken.
    int SendChar(char32_t ch);
    // The character of a code given out, or 0 for any other code.
    char32_t GetChar(unsigned short wCode) const;
    // Shift JIS text read without conversion (a configuration file): each code of the area in
    // it keeps its CP932 character (U+E000 + its place), so no other character is given that
    // code. Call it before the converted files; -1 when a code of the text was already given
    // to another character, 0 otherwise.
    int SendSjis(const char* p, size_t n);

  private:
    unsigned short Keep(int iPlace, char32_t ch);

    char32_t aChar[kCodes] = {}; // by place in the area; 0 while free
    std::unordered_map<char32_t, unsigned short> mapCode;
    int iNext = 0; // no free place before it
};

// Conversion between one charset and the program's Shift JIS, for whole files of a run (a
// piece could end inside a character): bytes as they lie on disk, before the line ends and
// Ctrl-Z of DOS text mode are seen to. Line numbers count from 1; a line ends at LF, CR LF or a
// lone CR. The first conversion builds the CP932 tables from glibc's iconv (under 1 ms).
class CHARSET {
  public:
    // Shift JIS until Open.
    explicit CHARSET(GAIJI& _gaiji);
    ~CHARSET();
    CHARSET(const CHARSET&) = delete;
    CHARSET& operator=(const CHARSET&) = delete;

    // Takes the charset szName as AcceptCharset accepts it; false, the charset unchanged,
    // when it is refused.
    bool Open(const char* szName);
    // The canonical name.
    const std::string& GetName() const { return sName; }
    // The table of the run that the conversions give codes from.
    GAIJI& GetGaiji() const { return gaiji; }

    // The bytes of a file, p[0, n), as Shift JIS in sSjis: each character in its CP932 code,
    // or in the code the table gives it when it has no form of its own (an emoji, 𠮷, a byte
    // order mark, which then stands first in line 1). Shift JIS passes untouched, whatever its
    // bytes. 0; -1 at iLine bytes not valid in the charset (for UTF-8: truncated, overlong, a
    // surrogate, beyond U+10FFFF); -2 at iLine a character that found the area full; -3 (a
    // charset other than Shift JIS and UTF-8) the text would not be written back as these
    // bytes, first at iLine (a stateful charset, one whose decoder takes a byte order mark).
    // sSjis is complete only after 0.
    int ToSjis(const char* p, size_t n, std::string& sSjis, int& iLine);
    // Shift JIS text back into the charset, in sOut: for text that ToSjis gave, the bytes it
    // read; other text as CP932 reads it (half-width kana as U+FF61-U+FF9F, a code of the area
    // that was not given out as U+E000 + its place). 0; -1 at iLine of the text a byte that is
    // no Shift JIS character (a lone lead byte, 0x80, 0xA0, 0xFD-0xFF, an unassigned code) or
    // a character the charset cannot hold: nothing is to be written then, since any output
    // would lose it.
    int FromSjis(const char* p, size_t n, std::string& sOut, int& iLine);

  private:
    enum KIND { SJIS, UTF8, OTHER };
    int Decode(const char* p, size_t n, std::string& sSjis, int& iLine);
    int AppendSjis(const wchar_t* pWide, size_t nWide, std::string& sSjis);
    bool Encode(const wchar_t* pWide, size_t nWide, std::string& sOut, size_t& iBad);
    int Verify(const char* p, size_t n, const std::string& sSjis, int& iLine);
    void Close();

    GAIJI& gaiji;
    KIND kind = SJIS;
    std::string sName;
    iconv_t cdIn;  // charset to wchar_t
    iconv_t cdOut; // wchar_t to charset
    std::vector<wchar_t> aWide;
    std::vector<char> aBytes;
};

// Shift JIS message text in UTF-8, in sOut. A byte that is no Shift JIS character is kept as it
// is (with the byte after it when it is a lead byte), so nothing printed is lost; a code that
// npGaiji gave out shows its character.
void SjisToUtf8(const char* p, size_t n, std::string& sOut, const GAIJI* npGaiji);

// Where GCC's display columns put a tab's next stop: every 8 columns.
constexpr int TABSTOP = 8;
// The columns that ch takes as GCC counts display columns: 2 for East Asian width Wide or
// Fullwidth, else 1.
int DisplayWidth(char32_t ch);
// The column, from 1, at which the character at byte iByte of the Shift JIS text p[0, n) is
// shown, as GCC counts display columns: a character of East Asian width Wide or Fullwidth
// takes 2 (kanji, kana, full-width forms; not Greek, Cyrillic or box drawing, ambiguous in
// width, nor half-width kana), a tab goes on to the next column of 8, any other byte takes 1.
// A code that npGaiji gave out counts as its character. The count may start at a character
// whose column is known, byte iFrom at column iFromColumn, rather than at the text's start.
int DisplayColumn(const char* p, size_t n, size_t iByte, const GAIJI* npGaiji, size_t iFrom = 0,
                  int iFromColumn = 1);

// The message charset of "auto": UTF-8 when the first of LC_ALL, LC_CTYPE and LANG that is set
// and not empty names a UTF-8 codeset ("ja_JP.UTF-8", "C.utf8"); Shift JIS otherwise (C, POSIX,
// unset, a Shift JIS locale). Null stands for unset.
bool LocaleIsUtf8(const char* szLcAll, const char* szLcCtype, const char* szLang);
// The same from the environment.
bool LocaleIsUtf8();

// p[0, n) is valid UTF-8 and holds a multi-byte character: a file that is no Shift JIS, whatever
// its bytes would be as Shift JIS pairs.
bool LooksLikeUtf8(const char* p, size_t n);

// The length in bytes of the UTF-8 character that begins with the byte c (1 for a byte that
// begins none, so that every byte is stepped over).
size_t Utf8CharLen(unsigned char c);
// The code point at s[i] (U+FFFD where the bytes are no UTF-8), its length in n.
char32_t Utf8CodePoint(std::string_view s, size_t i, size_t& n);

// The length of the well-formed UTF-8 character of more than one byte that p[0, n) begins
// (n > 0); 0 while p is the beginning of one but too short; -1 when p begins none.
int Utf8Len(const char* p, size_t n);

} // namespace charconv
