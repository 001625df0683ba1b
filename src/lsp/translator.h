// A document's translation for the editor: the library's run over the document (the editor's
// text of every open document, the disk's for the others), its outputs as snapshots in UTF-8,
// the headers' outputs in the cache for clangd, and the run's own reports as diagnostics on the
// words they name.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lsp/docs.h"
#include "lsp/project.h"
#include "lsp/snapshot.h"

namespace lsp {

// One of the run's reports, on a range of a source line (bytes of its UTF-8).
struct REPORT {
    std::string sPath; // the file it names, absolute
    size_t iLine = 0;
    size_t iStart = 0, iEnd = 0;
    int iSeverity = 2; // the protocol's: 1 error, 2 warning
    std::string sCode;
    std::string sMessage;
    std::string sLineText; // the line, for the columns of the range
};

struct TRANSLATED {
    // The document's own output; null where the document could not be translated (a character
    // its charset does not hold), which a report then says.
    std::shared_ptr<const SNAPSHOT> Main;
    std::vector<std::shared_ptr<const SNAPSHOT>> Headers; // the headers' outputs, in the cache
    std::vector<REPORT> Reports;
    std::set<std::string> HeaderSources; // the headers read, absolute
    json Command;                        // the compile command of the document's output
};

// Translates the open document Doc (a .JCP or .JHP) as version iVersion. Views: the snapshots
// of an earlier translation, reused for a header whose source and output did not change.
TRANSLATED TranslateDocument(const DOCUMENT& Doc, const DOCS& Docs, const PROJECT& Project,
                             const VIEWS& Views);

// The protocol's diagnostic of a report, its range in eEnc's columns.
json DiagnosticOf(const REPORT& Rep, ENCODING eEnc);

} // namespace lsp
