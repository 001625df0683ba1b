// Positions in text as the protocol counts them: lines from 0, and a column counted in the code
// units of the position encoding the client and the server agreed on (UTF-16 unless another was
// negotiated). Inside the server every column is a byte offset into the line's UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lsp {

enum class ENCODING { utf8, utf16, utf32 };

// The protocol's name of an encoding ("utf-16"), and the encoding of a name: false for one the
// server does not know.
const char* EncodingName(ENCODING eEnc);
bool EncodingOf(const std::string& sName, ENCODING& eEnc);

// The byte offset in sLine (UTF-8, without its line end) of the column iUnits counted in eEnc:
// past the end the line's length, inside a character that character's start.
size_t ByteOfColumn(std::string_view sLine, long iUnits, ENCODING eEnc);
// The column, counted in eEnc, of the byte offset iByte (past the end: the line's length).
long ColumnOfByte(std::string_view sLine, size_t iByte, ENCODING eEnc);

// A text cut into lines at LF, CR LF and a lone CR, as the protocol cuts it.
class LINES {
  public:
    explicit LINES(std::string_view _sText);
    size_t Count() const { return Starts.size(); }
    // Line i without its line end; empty past the last line.
    std::string_view Line(size_t i) const;
    // The offset in the text of byte iByte of line i (clamped to the line).
    size_t Offset(size_t i, size_t iByte) const;

  private:
    std::string_view sText;
    std::vector<size_t> Starts; // where each line begins
    std::vector<size_t> Ends;   // where its line end begins
};

} // namespace lsp
