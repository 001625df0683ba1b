/*
 * Rewrites clangd's JSON answers so that an editor sees the source and its Japanese names instead
 * of the translated file. Each Map function checks the answer's shape, then hands text fields to
 * RestoreField, ranges to MapRange and places in other files to MapLocation. ANSWERMAP supplies
 * the snapshot and names for these steps. Where either is null, or a field is absent or of another
 * shape, that part stays as clangd sent it.
 */
#include "lsp/answers.h"

#include <cctype>

namespace lsp {
namespace {

// Text restored in place: a string, or the value of a MarkupContent or MarkedString.
void RestoreText(json& Text, const NAMES* npNames) {
    // Without names the text stays as it came.
    if (!npNames) return;
    if (Text.is_string()) {
        Text = npNames->Restore(Text.get<std::string>());
    } else if (Text.is_object() && Text.contains("value") && Text["value"].is_string()) {
        Text["value"] = npNames->Restore(Text["value"].get<std::string>());
    } else if (Text.is_array()) {
        // Hover contents may be a list of such parts, so each is restored in turn. Numbers and
        // other values match no branch and stay.
        for (json& Part : Text)
            RestoreText(Part, npNames);
    }
}

// The contains test also keeps the field from being created: operator[] on a json object that can
// be changed adds a missing key with a null value.
void RestoreField(json& Obj, const char* szKey, const NAMES* npNames) {
    if (Obj.is_object() && Obj.contains(szKey)) RestoreText(Obj[szKey], npNames);
}

// A null snapshot means the range is in a file that is no translation, and its range already fits.
void MapRange(json& Obj, const char* szKey, const SNAPSHOT* npSnap, ENCODING eEnc) {
    if (npSnap && Obj.is_object() && Obj.contains(szKey))
        Obj[szKey] = npSnap->RangeToSource(Obj[szKey], eEnc);
}

// The identifier that a completion's text begins with.
std::string LeadingIdentifier(const std::string& s) {
    // Leading blanks are skipped, then letters, digits and underscores taken: "  get_x(int)"
    // starts at 2, stops at 7 and gives "get_x". Text that begins otherwise gives an empty string.
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    size_t j = i;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
        ++j;
    return s.substr(i, j - i);
}

// Turns one item round in a fixed order: the ASCII name is found first, while the text still holds
// it, and only then are the texts restored. Edit is null when the caller has no source range to
// give.
void MapItem(json& Item, const ANSWERMAP& Map, const json& Edit) {
    const NAMES* npNames = Map.npDoc ? Map.npDoc->Names.get() : nullptr;
    // The inserted text is the textEdit's newText if there is one, else insertText, else the
    // label.
    std::string sNew = Item.value("insertText", Item.value("label", ""));
    if (Item.contains("textEdit") && Item["textEdit"].is_object())
        sNew = Item["textEdit"].value("newText", sNew);
    // filterText is preferred as the place to find the name, with the inserted text as the
    // fallback.
    const std::string sAscii = LeadingIdentifier(Item.value("filterText", sNew));
    const std::string* npJapanese = npNames ? npNames->GetJapanese(sAscii) : nullptr;
    if (npNames) sNew = npNames->Restore(sNew);
    Item.erase("additionalTextEdits"); // an #include for the translated file: none in the source
    // The item's own range, if it had one, is replaced by Edit. insertText goes, so that the
    // textEdit alone says what is inserted.
    if (!Edit.is_null()) {
        Item["textEdit"] = {{"range", Edit}, {"newText", sNew}};
        Item.erase("insertText");
    } else if (Item.contains("insertText")) {
        Item["insertText"] = sNew;
    }
    RestoreField(Item, "label", npNames);
    RestoreField(Item, "documentation", npNames);
    // The editor matches what was typed against filterText, so it must be the Japanese name. The
    // ASCII name takes over detail, and the old detail moves to labelDetails: for a name count
    // with detail "int", detail becomes "count" and the description "int".
    if (npJapanese) {
        // Read before detail is overwritten below.
        const std::string sDetail = npNames->Restore(Item.value("detail", ""));
        Item["filterText"] = *npJapanese;
        Item["detail"] = sAscii;
        if (!sDetail.empty()) Item["labelDetails"] = {{"description", sDetail}};
    } else {
        RestoreField(Item, "detail", npNames);
    }
}

// Serves both shapes of the protocol: a DocumentSymbol with ranges and nested children, and a flat
// SymbolInformation with a location. Children are mapped by recursion.
void MapDocumentSymbol(json& Sym, const ANSWERMAP& Map) {
    const NAMES* npNames = Map.npDoc ? Map.npDoc->Names.get() : nullptr;
    RestoreField(Sym, "name", npNames);
    RestoreField(Sym, "detail", npNames);
    RestoreField(Sym, "containerName", npNames);
    MapRange(Sym, "range", Map.npDoc, Map.eEnc);
    MapRange(Sym, "selectionRange", Map.npDoc, Map.eEnc);
    if (Sym.contains("location")) MapLocation(Sym["location"], Map);
    if (Sym.contains("children") && Sym["children"].is_array())
        for (json& Child : Sym["children"])
            MapDocumentSymbol(Child, Map);
}

} // namespace

// The request's snapshot is tried before the views, which may hold another one for the same
// output. The pointer owns nothing, so the snapshot must stay held elsewhere while it is used.
const SNAPSHOT* ANSWERMAP::Find(const std::string& sUri) const {
    if (npDoc && npDoc->sOutputUri == sUri) return npDoc;
    return Views.Find(sUri).get();
}

// With a document, sUri is not looked at: its names serve for text about other files too.
const NAMES* ANSWERMAP::NamesFor(const std::string& sUri) const {
    if (npDoc) return npDoc->Names.get();
    const SNAPSHOT* npSnap = Find(sUri);
    return npSnap ? npSnap->Names.get() : nullptr;
}

void MapLocation(json& Loc, const ANSWERMAP& Map) {
    if (!Loc.is_object()) return;
    // targetUri marks a LocationLink; a plain Location has uri.
    const char* szUri = Loc.contains("targetUri") ? "targetUri" : "uri";
    if (Loc.contains(szUri) && Loc[szUri].is_string()) {
        // A URI without a snapshot, such as a system header's, keeps its URI and ranges.
        if (const SNAPSHOT* npSnap = Map.Find(Loc[szUri].get<std::string>())) {
            Loc[szUri] = npSnap->sSourceUri;
            MapRange(Loc, "range", npSnap, Map.eEnc);
            MapRange(Loc, "targetRange", npSnap, Map.eEnc);
            MapRange(Loc, "targetSelectionRange", npSnap, Map.eEnc);
        }
    }
    // This range lies in the document asked about, not in the target, so it goes through npDoc
    // even where the target is no translation.
    MapRange(Loc, "originSelectionRange", Map.npDoc, Map.eEnc);
}

// A single location and a null result both take the second branch; MapLocation leaves null alone.
void MapLocations(json& Result, const ANSWERMAP& Map) {
    if (Result.is_array()) {
        for (json& Loc : Result)
            MapLocation(Loc, Map);
    } else {
        MapLocation(Result, Map);
    }
}

void MapHover(json& Result, const ANSWERMAP& Map) {
    if (!Result.is_object()) return;
    RestoreField(Result, "contents", Map.npDoc ? Map.npDoc->Names.get() : nullptr);
    MapRange(Result, "range", Map.npDoc, Map.eEnc);
}

void MapSignatureHelp(json& Result, const ANSWERMAP& Map) {
    if (!Result.is_object() || !Result.contains("signatures")) return;
    const NAMES* npNames = Map.npDoc ? Map.npDoc->Names.get() : nullptr;
    for (json& Sig : Result["signatures"]) {
        RestoreField(Sig, "label", npNames);
        RestoreField(Sig, "documentation", npNames);
        if (Sig.contains("parameters") && Sig["parameters"].is_array())
            for (json& Param : Sig["parameters"]) {
                RestoreField(Param, "label", npNames);
                RestoreField(Param, "documentation", npNames);
            }
    }
}

void MapDocumentSymbols(json& Result, const ANSWERMAP& Map) {
    if (!Result.is_array()) return;
    for (json& Sym : Result)
        MapDocumentSymbol(Sym, Map);
}

void MapWorkspaceSymbols(json& Result, const ANSWERMAP& Map) {
    if (!Result.is_array()) return;
    for (json& Sym : Result) {
        // Taken before MapLocation puts the source's URI in its place, since the names are looked
        // up by the output's URI.
        const std::string sUri =
            Sym.contains("location") ? Sym["location"].value("uri", "") : std::string();
        const NAMES* npNames = Map.NamesFor(sUri);
        RestoreField(Sym, "name", npNames);
        RestoreField(Sym, "containerName", npNames);
        if (Sym.contains("location")) MapLocation(Sym["location"], Map);
    }
}

// The answer is either a bare array of items or an object that holds them under items; anything
// else is left alone.
void MapCompletion(json& Result, const ANSWERMAP& Map, const json& Edit) {
    json* npItems = Result.is_array() ? &Result : nullptr;
    if (Result.is_object() && Result.contains("items")) npItems = &Result["items"];
    if (!npItems || !npItems->is_array()) return;
    for (json& Item : *npItems)
        MapItem(Item, Map, Edit);
}

std::string SourcePaths(std::string sText, const ANSWERMAP& Map) {
    // The notes that clangd folds into a message name translated files by their place in the
    // cache; their lines are the sources' lines.
    for (const auto& [sUri, Snap] : Map.Views.All()) {
        // The search goes on behind the text put in, so a source path that contains the output
        // path is not replaced again without end. A match at 10 with a source path of 12 bytes
        // resumes at 22.
        for (size_t i = 0; (i = sText.find(Snap->sOutputPath, i)) != std::string::npos;) {
            sText.replace(i, Snap->sOutputPath.size(), Snap->sSourcePath);
            i += Snap->sSourcePath.size();
        }
    }
    return sText;
}

// Works on a copy of each diagnostic, so the input stays as clangd sent it. Input that is not an
// array gives an empty array.
json MapDiagnostics(const json& Diagnostics, const ANSWERMAP& Map) {
    json Out = json::array();
    if (!Diagnostics.is_array()) return Out;
    const NAMES* npNames = Map.npDoc ? Map.npDoc->Names.get() : nullptr;
    for (json d : Diagnostics) {
        MapRange(d, "range", Map.npDoc, Map.eEnc);
        // Paths go before names: a name restored inside an output path would keep SourcePaths from
        // finding it.
        if (d.contains("message") && d["message"].is_string())
            d["message"] = SourcePaths(d["message"].get<std::string>(), Map);
        RestoreField(d, "message", npNames);
        d.erase("codeActions"); // edits of the translated text
        if (d.contains("relatedInformation") && d["relatedInformation"].is_array())
            for (json& Info : d["relatedInformation"]) {
                RestoreField(Info, "message", npNames);
                // Related places may be in other files, so each is looked up by its own URI.
                if (Info.contains("location")) MapLocation(Info["location"], Map);
            }
        Out.push_back(std::move(d));
    }
    return Out;
}

} // namespace lsp
