// Where the places of a translated text lie in its source: LINEMAP holds a COLUMNMAP for each
// line of a translated file and is what the server asks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lsp/names.h"
#include "translation/colmap.h"

namespace lsp {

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
