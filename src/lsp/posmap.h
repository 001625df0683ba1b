// Where the places of a translated text lie in its source. The translation keeps lines one for
// one; within a line the columns shift, as a Japanese word becomes a longer or shorter ASCII
// name, full-width text half-width and a comment moves. COLUMNMAP is what one line's shift is;
// LINEMAP holds one for each line of a translated file and is what the server asks. Today
// AlignLine works the columns out from the two lines and the name pairs; a map that the
// translation gives for each line would take its place there alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lsp/names.h"

namespace lsp {

// Pairs of byte offsets (UTF-8) of a source line and its translated line that stand for the
// same place, increasing on both sides. Between two pairs the text is the same on both sides
// as far as the shorter side reaches; what lies beyond maps to the next pair's start.
class COLUMNMAP {
  public:
    // The place after a step of iSrc source bytes that became iOut output bytes, bSame when
    // they are the same text (such steps are kept as one).
    void Step(size_t iSrc, size_t iOut, bool bSame);
    size_t ToOutput(size_t iSrc) const { return Map(iSrc, false); }
    size_t ToSource(size_t iOut) const { return Map(iOut, true); }
    size_t Anchors() const { return Pairs.size(); }

  private:
    size_t Map(size_t iFrom, bool bBack) const;
    std::vector<std::pair<uint32_t, uint32_t>> Pairs{{0, 0}}; // (source, output)
    bool bLastSame = false;
};

// The columns of the translated line sOut against its source line sSrc (both UTF-8): equal
// characters, a Japanese word of Names against its ASCII name, a full-width character against
// its half-width form (two characters for a voiced kana), blanks that a moved comment gained or
// lost; any other step takes a character of each side.
COLUMNMAP AlignLine(std::string_view sSrc, std::string_view sOut, const NAMES& Names);

struct POS {
    size_t iLine = 0;
    size_t iByte = 0; // in the line's UTF-8
};

// A translated text against its source, both UTF-8, line for line.
class LINEMAP {
  public:
    LINEMAP() = default;
    LINEMAP(const std::string& sSource, const std::string& sOutput, const NAMES& Names);
    POS ToOutput(POS Pos) const;
    POS ToSource(POS Pos) const;
    size_t Lines() const { return Columns.size(); }

  private:
    std::vector<COLUMNMAP> Columns;
};

} // namespace lsp
