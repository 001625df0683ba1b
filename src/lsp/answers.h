// clangd's answers in the source's terms: places of translated files in their sources (the
// snapshot the request was asked against for its own document, the views for the others), and
// ASCII names in text as the Japanese names of the name pairs.
#pragma once

#include <memory>

#include "lsp/jsonrpc.h"
#include "lsp/snapshot.h"

namespace lsp {

struct ANSWERMAP {
    const SNAPSHOT* npDoc; // the request's document, or null
    const VIEWS& Views;
    ENCODING eEnc;
    // The snapshot of the output URI sUri, or null for a file that is no translation.
    const SNAPSHOT* Find(const std::string& sUri) const;
    // The names to restore text with: the document's, else those of the snapshot of sUri.
    const NAMES* NamesFor(const std::string& sUri) const;
};

// A Location ({uri, range}) or LocationLink, in place.
void MapLocation(json& Loc, const ANSWERMAP& Map);
// The result of each request, in place.
void MapLocations(json& Result, const ANSWERMAP& Map);
void MapHover(json& Result, const ANSWERMAP& Map);
void MapSignatureHelp(json& Result, const ANSWERMAP& Map);
void MapDocumentSymbols(json& Result, const ANSWERMAP& Map);
void MapWorkspaceSymbols(json& Result, const ANSWERMAP& Map);
// Completion: each item offered by its Japanese name where the map has one (inserted, shown and
// matched so), the ASCII name as its detail; Edit: the source's range the item replaces.
void MapCompletion(json& Result, const ANSWERMAP& Map, const json& Edit);
// sText with the paths of translated files in the cache as their sources' paths.
std::string SourcePaths(std::string sText, const ANSWERMAP& Map);
// clangd's diagnostics of the document's output, in the source's terms.
json MapDiagnostics(const json& Diagnostics, const ANSWERMAP& Map);

} // namespace lsp
