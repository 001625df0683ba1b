// NAMES: the name pairs of a translation, both ways: the Japanese name of an ASCII identifier,
// for the text of every answer (messages, hover, signatures, symbols), and the ASCII names that
// each Japanese word may have become, for the columns of a translated line.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "driver/namemap.h"
#include "library/sovra.h"
#include "translation/colmap.h"

namespace lsp {

class NAMES {
  public:
    NAMES();
    explicit NAMES(const std::vector<sovra::Name>& Names);

    // The Japanese name of the ASCII identifier sAscii; null where the map has none or several
    // Japanese names share it.
    const std::string* GetJapanese(const std::string& sAscii) const;
    // sText (UTF-8) with every whole ASCII identifier that the map names replaced by its
    // Japanese name, as sovra --restore-names replaces them.
    std::string Restore(std::string_view sText) const;
    // The pairs by the first character of their Japanese names, for the columns of a line.
    const WORDPAIRS& GetPairs() const { return Pairs; }

  private:
    NAMEMAP Map;
    WORDPAIRS Pairs;
};

} // namespace lsp
