// sovra lsp [OPTION]...: the language server, on standard input and output.
#pragma once

#include <string>
#include <vector>

namespace lsp {

// Args: what follows "lsp" on the command line. The exit status.
int LspMain(const std::vector<std::string>& Args);

} // namespace lsp
