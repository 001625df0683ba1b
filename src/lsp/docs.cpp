/*
 * Keeps the text of open documents in step with the editor's changes and converts between file
 * URIs and paths. A change goes through DOCS::Change, which finds the document by its URI and
 * applies the entries in order through ApplyChange; that turns line and column positions into byte
 * offsets before it replaces anything. A document must have been opened before it can be changed,
 * and only the map in DOCS owns the texts.
 */
#include "lsp/docs.h"

#include <cctype>
#include <strings.h>

namespace lsp {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // -1 marks a character that is no hex digit, so callers can test and convert with the same
    // function: 'B' becomes 'b' and gives 11, 'g' gives -1.
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The byte offset in sText of a protocol position; false for a position that is none.
bool OffsetOf(const std::string& sText, const LINES& Lines, const json& Pos, ENCODING eEnc,
              size_t& iOffset) {
    if (!Pos.is_object() || !Pos.value("line", json()).is_number_integer() ||
        !Pos.value("character", json()).is_number_integer())
        return false;
    const long iLine = Pos["line"].get<long>();
    const long iColumn = Pos["character"].get<long>();
    if (iLine < 0 || iColumn < 0) return false;
    // A line past the end means the end of the text, so a range reaching beyond the last line
    // still replaces everything up to it.
    if (static_cast<size_t>(iLine) >= Lines.Count()) {
        iOffset = sText.size();
        return true;
    }
    const std::string_view sLine = Lines.Line(static_cast<size_t>(iLine));
    iOffset = Lines.Offset(static_cast<size_t>(iLine), ByteOfColumn(sLine, iColumn, eEnc));
    return true;
}

} // namespace

std::string PathOfUri(const std::string& sUri) {
    static const char kScheme[] = "file://";
    if (sUri.compare(0, sizeof kScheme - 1, kScheme) != 0) return "";
    std::string sPath;
    for (size_t i = sizeof kScheme - 1; i < sUri.size(); ++i) {
        // Both digits must exist and be hex, otherwise the '%' is kept as it stands. For "%2F" the
        // byte is 2 * 16 + 15 = 47, a '/'. Decoding happens once: "%2520" gives "%20".
        if (sUri[i] == '%' && i + 2 < sUri.size() && HexValue(sUri[i + 1]) >= 0 &&
            HexValue(sUri[i + 2]) >= 0) {
            sPath += static_cast<char>(HexValue(sUri[i + 1]) * 16 + HexValue(sUri[i + 2]));
            i += 2;
        } else {
            sPath += sUri[i];
        }
    }
    return sPath.empty() || sPath[0] != '/' ? "" : sPath;
}

std::string UriOfPath(const std::string& sPath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string sUri = "file://";
    // Unsigned, since a UTF-8 byte above 127 must shift to an index from 0 to 15 below; a space
    // (0x20) becomes "%20".
    for (unsigned char c : sPath) {
        // What RFC 3986 leaves unreserved, and the separators of a path, stand as they are;
        // bytes of UTF-8 are escaped, as editors and clangd write them.
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            sUri += static_cast<char>(c);
        } else {
            sUri += '%';
            sUri += kHex[c >> 4];
            sUri += kHex[c & 15];
        }
    }
    return sUri;
}

bool ApplyChange(std::string& sText, const json& Change, ENCODING eEnc) {
    if (!Change.is_object() || !Change.value("text", json()).is_string()) return false;
    const std::string& sNew = Change["text"].get_ref<const std::string&>();
    const auto itRange = Change.find("range");
    if (itRange == Change.end() || itRange->is_null()) {
        sText = sNew;
        return true;
    }
    if (!itRange->is_object() || !itRange->contains("start") || !itRange->contains("end"))
        return false;
    // The line table is built anew for each entry, because every entry's positions refer to the
    // text the previous one left.
    const LINES Lines(sText);
    size_t iStart = 0, iEnd = 0;
    if (!OffsetOf(sText, Lines, (*itRange)["start"], eEnc, iStart) ||
        !OffsetOf(sText, Lines, (*itRange)["end"], eEnc, iEnd) || iEnd < iStart)
        return false;
    // Both offsets were taken before the text moved: "abcdef" with 2 to 4 replaced by "X" becomes
    // "abXef".
    sText.replace(iStart, iEnd - iStart, sNew);
    return true;
}

DOCUMENT& DOCS::Open(const json& Item) {
    const std::string sUri = Item.value("uri", "");
    // Opening a URI again reuses its entry and overwrites every field. The reference stays valid
    // until the entry is erased, since map nodes don't move.
    DOCUMENT& Doc = Docs[sUri];
    Doc.sUri = sUri;
    Doc.sPath = PathOfUri(sUri);
    Doc.sLanguage = Item.value("languageId", "");
    Doc.iVersion = Item.value("version", 0L);
    Doc.sText = Item.value("text", "");
    return Doc;
}

DOCUMENT* DOCS::Change(const json& Params, ENCODING eEnc) {
    const json Id = Params.value("textDocument", json::object());
    DOCUMENT* npDoc = Find(Id.value("uri", ""));
    const json Changes = Params.value("contentChanges", json());
    if (!npDoc || !Changes.is_array()) return nullptr;
    for (const json& Change : Changes)
        if (!ApplyChange(npDoc->sText, Change, eEnc)) return nullptr;
    // Reached only when every entry applied; without a version from the editor the old one is
    // counted up.
    npDoc->iVersion = Id.value("version", npDoc->iVersion + 1);
    return npDoc;
}

DOCUMENT* DOCS::Find(const std::string& sUri) {
    const auto it = Docs.find(sUri);
    return it == Docs.end() ? nullptr : &it->second;
}

const DOCUMENT* DOCS::FindPath(const std::string& sPath) const {
    // The map is keyed by URI, so a path takes a walk through it. Documents without a path are
    // passed over, so an empty sPath matches none.
    for (const auto& [sUri, Doc] : Docs)
        if (!Doc.sPath.empty() && strcasecmp(Doc.sPath.c_str(), sPath.c_str()) == 0) return &Doc;
    return nullptr;
}

} // namespace lsp
