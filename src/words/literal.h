// String and character literals of a line, for --keep-literals: with it they are left as they
// stand, and neither a word nor a comment marker inside one counts. Without it (the default) no
// part of the program knows literals.
//
// A literal is what the compiler takes as one: "...", '...', with the prefixes u8, u, U and L,
// and the raw strings R"delim(...)delim" (uR, UR, LR, u8R), its prefix and quotes included. A
// backslash takes the character after it with it, a raw string ends only at )delim", and a '
// within a number (1'000) is a digit separator. Only ASCII quotes open one: a full-width ” is
// text, brought to half width as before. Each line is read by itself, as comments are: a literal
// that the line does not close (a raw string over several lines, a backslash before the line end)
// runs to the end of the line, and the next line is program text again.
#pragma once

#include <string>

// The literals of one line's program text, one after another from its start, walked by the
// scanning rule (a lead byte takes the next byte with it, so a trail byte 0x5C escapes nothing).
// The program text ends at the first "//" or "/*" outside double-byte characters and literals,
// or at the newline or terminator that ends the line.
class LITSCAN {
  public:
    explicit LITSCAN(const char* _szLine) : szLine(_szLine) {}
    // The next literal: true, with its bytes from GetBegin() up to GetEnd() (past its closing
    // quote, or at the line end where it has none). false once the program text ends: both are
    // then its end, the offset of the comment marker, the newline or the terminator.
    bool Next();
    int GetBegin() const { return iBegin; }
    int GetEnd() const { return iEnd; }

  private:
    int PrefixAt(int iWord, int iQuote, bool& bRaw) const;
    int LineEndFrom(int i) const;
    int EndOfQuoted(int iQuote) const;
    int EndOfRaw(int iQuote) const;

    const char* szLine;
    int iBegin = 0;
    int iEnd = 0;
};

// _szLine with the bytes of every literal of its program text turned into tabs, which always
// separate words and begin no comment: the same words and comment, at the same offsets, as if no
// literal stood there. _szLine itself when it holds no quote; otherwise the copy in sCopy.
const char* BlankLiterals(const char* _szLine, std::string& sCopy);
