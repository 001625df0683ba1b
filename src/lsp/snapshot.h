// SNAPSHOT: one translated file as clangd was given it, with the source it came from: both
// texts in UTF-8, their lines, the column maps and the name pairs of the run, for one version
// of the source. Answers map back through the snapshot their request was asked against, so
// that an answer to an older version lands where that version's text stood.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lsp/jsonrpc.h"
#include "lsp/names.h"
#include "lsp/posmap.h"
#include "lsp/textpos.h"

namespace lsp {

class SNAPSHOT {
  public:
    SNAPSHOT(std::string _sSourcePath, std::string _sSource, std::string _sOutputPath,
             std::string _sOutput, std::shared_ptr<const NAMES> _Names, long _iVersion);
    SNAPSHOT(const SNAPSHOT&) = delete;
    SNAPSHOT& operator=(const SNAPSHOT&) = delete;

    // A protocol position ({line, character} in eEnc) of one side on the other.
    json ToOutput(const json& Pos, ENCODING eEnc) const;
    json ToSource(const json& Pos, ENCODING eEnc) const;
    // A range ({start, end}) of the output in the source.
    json RangeToSource(const json& Range, ENCODING eEnc) const;
    // The protocol position of byte iByte of source line iLine.
    json SourcePos(size_t iLine, size_t iByte, ENCODING eEnc) const;

    const std::string sSourcePath, sSourceUri, sOutputPath, sOutputUri;
    const std::string sSource, sOutput;
    const LINES Src, Out;
    const std::shared_ptr<const NAMES> Names;
    const LINEMAP Map;
    const long iVersion;

  private:
    static json Convert(const json& Pos, const LINES& From, const LINES& To, ENCODING eEnc,
                        const std::function<POS(POS)>& Fn);
};

// The translated files that clangd reads or has open, by the URI of the output.
class VIEWS {
  public:
    void Put(std::shared_ptr<const SNAPSHOT> Snap) { ByUri[Snap->sOutputUri] = std::move(Snap); }
    void Drop(const std::string& sOutputUri) { ByUri.erase(sOutputUri); }
    std::shared_ptr<const SNAPSHOT> Find(const std::string& sOutputUri) const;
    const std::map<std::string, std::shared_ptr<const SNAPSHOT>>& All() const { return ByUri; }

  private:
    std::map<std::string, std::shared_ptr<const SNAPSHOT>> ByUri;
};

} // namespace lsp
