// What the language server's tests share: name pairs as a translation gives them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "library/sovra.h"
#include "lsp/names.h"

namespace lsptest {

// The pairs (Japanese, ASCII) as a run's names.
inline lsp::NAMES Names(const std::vector<std::pair<std::string, std::string>>& Pairs) {
    std::vector<sovra::Name> v;
    for (const auto& [sJapanese, sAscii] : Pairs) {
        sovra::Name n;
        n.japanese = sJapanese;
        n.ascii = sAscii;
        v.push_back(n);
    }
    return lsp::NAMES(v);
}

} // namespace lsptest
