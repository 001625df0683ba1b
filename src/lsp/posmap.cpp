/*
 * Builds one column map for each line pair of a source and its translation, and answers position
 * queries from them. Line numbers pass unchanged; only the byte within the line is converted.
 */
#include "lsp/posmap.h"

#include <algorithm>

#include "foundation/charconv.h"
#include "lsp/textpos.h"

namespace lsp {

LINEMAP::LINEMAP(const std::string& sSource, const std::string& sOutput, const NAMES& Names) {
    const LINES Src(sSource), Out(sOutput);
    // The longer text sets the count, so every line of either has a map.
    const size_t nLines = std::max(Src.Count(), Out.Count());
    Columns.reserve(nLines);
    for (size_t i = 0; i < nLines; ++i)
        Columns.push_back(AlignLine(Src.Line(i), Out.Line(i), Names.GetPairs()));
}

POS LINEMAP::ToOutput(POS Pos) const {
    // A line beyond the maps keeps its position as given.
    if (Pos.iLine < Columns.size()) Pos.iByte = Columns[Pos.iLine].ToOutput(Pos.iByte);
    return Pos;
}

POS LINEMAP::ToSource(POS Pos) const {
    if (Pos.iLine < Columns.size()) Pos.iByte = Columns[Pos.iLine].ToSource(Pos.iByte);
    return Pos;
}

} // namespace lsp
