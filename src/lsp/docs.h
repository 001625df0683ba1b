// The documents the editor has open: their text as the editor holds it, unsaved edits and all,
// kept up to date from the changes it sends (whole texts or ranges).
#pragma once

#include <map>
#include <string>

#include "lsp/jsonrpc.h"
#include "lsp/textpos.h"

namespace lsp {

struct DOCUMENT {
    std::string sUri;
    std::string sPath; // the file the URI names; empty for one that names none
    std::string sLanguage;
    long iVersion = 0;
    std::string sText; // UTF-8
};

// The path of a file: URI ("file:///a/b%20c" gives "/a/b c"), or empty for another scheme; and
// the URI of a path.
std::string PathOfUri(const std::string& sUri);
std::string UriOfPath(const std::string& sPath);

// Applies one entry of contentChanges to sText: a range, in eEnc's columns, replaced by its
// text, or the whole text where there is no range. False for a change that is no such entry.
bool ApplyChange(std::string& sText, const json& Change, ENCODING eEnc);

class DOCS {
  public:
    // The document of a didOpen's textDocument item.
    DOCUMENT& Open(const json& Item);
    // The changes of a didChange; null for a document not open or a change that is none.
    DOCUMENT* Change(const json& Params, ENCODING eEnc);
    void Close(const std::string& sUri) { Docs.erase(sUri); }
    DOCUMENT* Find(const std::string& sUri);
    // The open document of the file sPath, matched as the translation matches paths (ASCII
    // letters in any case); null where none is open.
    const DOCUMENT* FindPath(const std::string& sPath) const;
    const std::map<std::string, DOCUMENT>& All() const { return Docs; }

  private:
    std::map<std::string, DOCUMENT> Docs; // by URI
};

} // namespace lsp
