#include "lsp/translator.h"

#include <algorithm>
#include <sstream>

#include "lsp/textcode.h"

namespace lsp {
namespace {

// What a translation needs of the run around it.
struct RUNSTATE {
    const DOCUMENT& Doc;
    const DOCS& Docs;
    const PROJECT& Project;
    const VIEWS& Views;
    TEXTCODE Code;
    std::string sDir; // the run's directory: the document's
};

// The text of a file as the editor sees it: its open document, else the disk's in the
// project's charset.
std::string SourceText(const RUNSTATE& St, const std::string& sPath) {
    if (const DOCUMENT* d = St.Docs.FindPath(sPath)) return d->sText;
    std::string sBytes, sText;
    int iBad = 0;
    if (!ReadFile(sPath, sBytes)) return "";
    if (!St.Code.ToUtf8(sBytes, sText, iBad)) return sBytes;
    return sText;
}

// The translated text in UTF-8, as clangd reads it.
std::string OutputText(const RUNSTATE& St, const std::string& sBytes) {
    std::string sText;
    int iBad = 0;
    return St.Code.ToUtf8(sBytes, sText, iBad) ? sText : sBytes;
}

// The name a header's output gets where the header is itself the document: as an include line
// of it names it (util.jhp gives util.hpp).
std::string HeaderOutputName(const std::string& sPath) {
    std::string sName = BaseName(sPath);
    sName = sName.substr(0, sName.size() - 4);
    std::transform(sName.begin(), sName.end(), sName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return DirName(sPath) + "/" + sName + ".hpp";
}

std::string PathIn(const std::string& sDir, const std::string& sName) {
    return AbsolutePath(!sName.empty() && sName[0] == '/' ? sName : sDir + "/" + sName);
}

// The first of n occurrences of sWord in sLine at or after iFrom; npos where there is none.
size_t FindWord(std::string_view sLine, const std::string& sWord, size_t iFrom) {
    return sWord.empty() ? std::string_view::npos : sLine.find(sWord, iFrom);
}

// The message without its place: the GNU form after "warning: " or "error: ", else the text.
std::string MessageText(const sovra::Message& m) {
    std::string s = m.gnu.empty() ? m.text : m.gnu;
    for (const char* szKind : {": warning: ", ": error: ", ": note: "}) {
        const size_t i = s.find(szKind);
        if (i != std::string::npos) {
            s = s.substr(i + std::char_traits<char>::length(szKind));
            break;
        }
    }
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The text between the first cBegin and the cEnd after it (the last one with
// bLast); empty where there is none.
std::string Between(const std::string& s, char cBegin, char cEnd, bool bLast = false) {
    const size_t i = s.find(cBegin);
    if (i == std::string::npos) return "";
    const size_t j = bLast ? s.rfind(cEnd) : s.find(cEnd, i + 1);
    return j == std::string::npos || j <= i ? "" : s.substr(i + 1, j - i - 1);
}

// The line number of a place "FILE(LINE)" at the end of s, or 0.
int PlaceLine(const std::string& s, std::string* npFile = nullptr) {
    if (s.empty() || s.back() != ')') return 0;
    const size_t i = s.rfind('(');
    if (i == std::string::npos || i + 2 >= s.size()) return 0;
    const std::string sDigits = s.substr(i + 1, s.size() - i - 2);
    if (sDigits.find_first_not_of("0123456789") != std::string::npos || sDigits.size() > 9)
        return 0;
    if (npFile) *npFile = s.substr(0, i);
    return std::stoi(sDigits);
}

// The word a report is about: the quoted one of "undefined symbol 'W'" and the header of "header
// H not found" (the GNU forms, sText), the bracketed one of "Same Word [W] ...", and the Japanese
// name of the record of the report's line in "different word use same mean" (the program's own
// form, whose records are "W,ascii,FILE(LINE)", a line each).
std::string ReportWord(const sovra::Message& m, const std::string& sText) {
    static const char kHeader[] = "header ";
    if (m.id == "undefined-symbol") return Between(sText, '\'', '\'', true);
    if (m.id == "same-word") return Between(m.text, '[', ']');
    if (m.id == "header-not-found" && sText.rfind(kHeader, 0) == 0) {
        const size_t iEnd = sText.find(" not found");
        const size_t iStart = sizeof kHeader - 1;
        return iEnd == std::string::npos ? "" : sText.substr(iStart, iEnd - iStart);
    }
    if (m.id != "different-word") return "";
    std::string sWord;
    std::istringstream In(m.text);
    std::string sLine;
    std::getline(In, sLine);
    while (std::getline(In, sLine)) {
        sLine.erase(0, sLine.find_first_not_of(" \t"));
        const size_t iComma = sLine.find(',');
        if (iComma == std::string::npos) continue;
        sWord = sLine.substr(0, iComma);
        if (PlaceLine(sLine) == m.line) break;
    }
    return sWord;
}

// A report of the end-of-run check may name its places in its text alone, as "[FILE(LINE)]":
// the last one.
bool PlaceInText(const std::string& sText, std::string& sFile, int& iLine) {
    for (size_t iEnd = sText.rfind(")]"); iEnd != std::string::npos && iEnd > 0;
         iEnd = sText.rfind(")]", iEnd - 1)) {
        const size_t iStart = sText.rfind('[', iEnd);
        if (iStart == std::string::npos) return false;
        iLine = PlaceLine(sText.substr(iStart + 1, iEnd + 1 - iStart - 1), &sFile);
        if (iLine > 0) return true;
    }
    return false;
}

// A file's text and its lines, read once for all the reports on it.
struct TEXTLINES {
    explicit TEXTLINES(std::string _sText) : sText(std::move(_sText)), Lines(sText) {}
    const std::string sText;
    const LINES Lines;
};

// The reports of the run's messages; each on its word where the line shows it, the n-th report
// of a word on a line on its n-th occurrence.
void AddReports(const RUNSTATE& St, const std::vector<sovra::Message>& Messages, TRANSLATED& Out) {
    // Where the next search of a word on a line starts.
    std::map<std::tuple<std::string, int, std::string>, size_t> Seen;
    std::map<std::string, std::unique_ptr<TEXTLINES>> Texts;
    for (const sovra::Message& m : Messages) {
        if (m.severity != sovra::Severity::warning && m.severity != sovra::Severity::error)
            continue;
        REPORT Rep;
        Rep.sCode = m.id;
        Rep.iSeverity = m.severity == sovra::Severity::error ? 1 : 2;
        Rep.sMessage = MessageText(m);
        std::string sFile = m.file;
        int iLine = m.line;
        if (iLine <= 0 && !PlaceInText(m.text, sFile, iLine)) {
            sFile = St.Doc.sPath;
            iLine = 1;
        }
        Rep.sPath = PathIn(St.sDir, sFile.empty() ? St.Doc.sPath : sFile);
        Rep.iLine = static_cast<size_t>(std::max(iLine, 1) - 1);
        std::unique_ptr<TEXTLINES>& Text = Texts[Rep.sPath];
        if (!Text) Text = std::make_unique<TEXTLINES>(SourceText(St, Rep.sPath));
        const std::string_view sLine = Text->Lines.Line(Rep.iLine);
        const std::string sWord = ReportWord(m, Rep.sMessage);
        size_t& iFrom = Seen[{Rep.sPath, iLine, sWord}];
        const size_t iAt = FindWord(sLine, sWord, iFrom);
        if (iAt != std::string_view::npos) {
            Rep.iStart = iAt;
            Rep.iEnd = iAt + sWord.size();
            iFrom = Rep.iEnd;
        } else {
            Rep.iStart = 0;
            Rep.iEnd = sLine.size();
        }
        Rep.sLineText = sLine;
        Out.Reports.push_back(std::move(Rep));
    }
}

// A snapshot of the output at sCache from the source sPath: the earlier one where neither text
// changed.
std::shared_ptr<const SNAPSHOT> Snapshot(const RUNSTATE& St, const std::string& sPath,
                                         std::string sSource, const std::string& sCache,
                                         std::string sOutput,
                                         const std::shared_ptr<const NAMES>& Names, long iVersion) {
    const std::shared_ptr<const SNAPSHOT> Old = St.Views.Find(UriOfPath(sCache));
    if (Old && iVersion == 0 && Old->sSource == sSource && Old->sOutput == sOutput &&
        Old->sSourcePath == sPath)
        return Old;
    return std::make_shared<const SNAPSHOT>(sPath, std::move(sSource), sCache, std::move(sOutput),
                                            Names, iVersion);
}

// The editor's text of every open document of the translation, in the project's charset; false
// with a report where the document itself has a character the charset does not hold.
bool GivenFiles(const RUNSTATE& St, std::vector<sovra::File>& Files, TRANSLATED& Out) {
    for (const auto& [sUri, d] : St.Docs.All()) {
        if (d.sPath.empty() || !(IsJapaneseSource(d.sPath) || IsJapaneseHeader(d.sPath))) continue;
        sovra::File f;
        f.name = d.sPath;
        int iBad = 0;
        if (St.Code.FromUtf8(d.sText, f.bytes, iBad)) {
            Files.push_back(std::move(f));
        } else if (&d == &St.Doc || d.sPath == St.Doc.sPath) {
            REPORT Rep;
            Rep.sPath = d.sPath;
            Rep.iLine = static_cast<size_t>(iBad - 1);
            Rep.sLineText = LINES(d.sText).Line(Rep.iLine);
            Rep.iEnd = Rep.sLineText.size();
            Rep.iSeverity = 1;
            Rep.sCode = "not-in-charset";
            Rep.sMessage = "a character of this line has no form in " + St.Code.GetName() +
                           ", the project's charset: the file is not translated";
            Out.Reports.push_back(std::move(Rep));
            return false;
        }
    }
    return true;
}

} // namespace

TRANSLATED TranslateDocument(const DOCUMENT& Doc, const DOCS& Docs, const PROJECT& Project,
                             const VIEWS& Views) {
    RUNSTATE St{Doc, Docs, Project, Views, TEXTCODE(Project.GetCharset()), DirName(Doc.sPath)};
    TRANSLATED Out;
    std::vector<sovra::File> Files;
    if (!GivenFiles(St, Files, Out)) return Out;
    // A run in its source's directory, as the CMake function runs it: //INCLUDE= directories and
    // the names of the files given are relative to it. The server's own paths are all absolute.
    sovra::Options Opt = Project.GetOptions();
    Opt.directory = St.sDir;
    const sovra::Result Res = sovra::Translate(BaseName(Doc.sPath), Files, Opt);
    AddReports(St, Res.messages, Out);
    const auto Names = std::make_shared<const NAMES>(Res.names);
    std::vector<std::string> IncludeDirs;
    std::string sMainCache;
    for (const sovra::Output& o : Res.outputs) {
        const std::string sSource = PathIn(St.sDir, o.source);
        const bool bMain = sSource == Doc.sPath;
        const std::string sOutPath = bMain && IsJapaneseHeader(sSource) ? HeaderOutputName(sSource)
                                                                        : PathIn(St.sDir, o.name);
        const std::string sCache = Project.CachePath(sOutPath);
        std::string sText = OutputText(St, o.bytes);
        if (bMain) {
            Out.Main =
                Snapshot(St, sSource, Doc.sText, sCache, std::move(sText), Names, Doc.iVersion);
            sMainCache = sCache;
            continue;
        }
        Out.HeaderSources.insert(sSource);
        auto Snap =
            Snapshot(St, sSource, SourceText(St, sSource), sCache, std::move(sText), Names, 0);
        // An unchanged header's file is left alone: clangd reads it again only when it changed.
        if (Snap != St.Views.Find(Snap->sOutputUri)) Project.WriteCache(sCache, Snap->sOutput);
        const std::string sIncDir = DirName(sCache);
        if (std::find(IncludeDirs.begin(), IncludeDirs.end(), sIncDir) == IncludeDirs.end())
            IncludeDirs.push_back(sIncDir);
        Out.Headers.push_back(std::move(Snap));
    }
    if (Out.Main) {
        const std::string sOutPath = Out.Main->sOutputPath.substr(Project.GetCacheDir().size());
        Out.Command = Project.CompileCommand(sOutPath, sMainCache, IncludeDirs);
    }
    return Out;
}

json DiagnosticOf(const REPORT& Rep, ENCODING eEnc) {
    const std::string_view sLine = Rep.sLineText;
    const json Start = {{"line", Rep.iLine}, {"character", ColumnOfByte(sLine, Rep.iStart, eEnc)}};
    const json End = {{"line", Rep.iLine}, {"character", ColumnOfByte(sLine, Rep.iEnd, eEnc)}};
    return {{"range", {{"start", Start}, {"end", End}}},
            {"severity", Rep.iSeverity},
            {"code", Rep.sCode},
            {"source", "sovra"},
            {"message", Rep.sMessage}};
}

} // namespace lsp
