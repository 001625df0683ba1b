/*
 * Carries protocol positions between a source text and its translated output, and keeps the
 * snapshots that do so by output URI. A position goes from a column to a byte offset in its own
 * text, through the column map to a place in the other text, and back to a column there.
 */
#include "lsp/snapshot.h"

#include "lsp/docs.h"

namespace lsp {

// Members are built in the order the header declares them, so the texts must stay declared before
// Src, Out and Map. Src and Out view the strings held here rather than copies, and Names must not
// be null, as it is dereferenced for Map.
SNAPSHOT::SNAPSHOT(std::string _sSourcePath, std::string _sSource, std::string _sOutputPath,
                   std::string _sOutput, std::shared_ptr<const NAMES> _Names, long _iVersion)
    : sSourcePath(std::move(_sSourcePath)), sSourceUri(UriOfPath(sSourcePath)),
      sOutputPath(std::move(_sOutputPath)), sOutputUri(UriOfPath(sOutputPath)),
      sSource(std::move(_sSource)), sOutput(std::move(_sOutput)), Src(sSource), Out(sOutput),
      Names(std::move(_Names)), Map(sSource, sOutput, *Names), iVersion(_iVersion) {}

json SNAPSHOT::Convert(const json& Pos, const LINES& From, const LINES& To, ENCODING eEnc,
                       const std::function<POS(POS)>& Fn) {
    // A malformed position goes back unchanged instead of throwing.
    if (!Pos.is_object() || !Pos.value("line", json()).is_number_integer() ||
        !Pos.value("character", json()).is_number_integer())
        return Pos;
    const long iLine = Pos["line"].get<long>();
    if (iLine < 0) return Pos;
    const size_t i = static_cast<size_t>(iLine);
    // A line past the end reads as empty, and a negative column gives byte 0.
    const POS p = Fn({i, ByteOfColumn(From.Line(i), Pos["character"].get<long>(), eEnc)});
    return {{"line", p.iLine}, {"character", ColumnOfByte(To.Line(p.iLine), p.iByte, eEnc)}};
}

json SNAPSHOT::ToOutput(const json& Pos, ENCODING eEnc) const {
    return Convert(Pos, Src, Out, eEnc, [this](POS p) { return Map.ToOutput(p); });
}

json SNAPSHOT::ToSource(const json& Pos, ENCODING eEnc) const {
    return Convert(Pos, Out, Src, eEnc, [this](POS p) { return Map.ToSource(p); });
}

json SNAPSHOT::RangeToSource(const json& Range, ENCODING eEnc) const {
    if (!Range.is_object()) return Range;
    json r = Range;
    // Each end is mapped on its own, and a missing one stays missing.
    if (r.contains("start")) r["start"] = ToSource(r["start"], eEnc);
    if (r.contains("end")) r["end"] = ToSource(r["end"], eEnc);
    return r;
}

json SNAPSHOT::SourcePos(size_t iLine, size_t iByte, ENCODING eEnc) const {
    return {{"line", iLine}, {"character", ColumnOfByte(Src.Line(iLine), iByte, eEnc)}};
}

std::shared_ptr<const SNAPSHOT> VIEWS::Find(const std::string& sOutputUri) const {
    const auto it = ByUri.find(sOutputUri);
    return it == ByUri.end() ? nullptr : it->second;
}

} // namespace lsp
