#include "driver/logplace.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/charconv.h"
#include "foundation/dosfile.h"
#include "foundation/jctype.h"

namespace {

// The column after ch, which begins at column iColumn (from 0), as a compiler counts columns.
int After(char32_t ch, int iColumn) {
    return ch == '\t' ? iColumn + charconv::TABSTOP - iColumn % charconv::TABSTOP
                      : iColumn + charconv::DisplayWidth(ch);
}

// The column (from 1) of byte iByte of the UTF-8 line.
int ColumnOfByte(std::string_view sLine, size_t iByte) {
    int iColumn = 0;
    for (size_t i = 0, n = 0; i < iByte && i < sLine.size(); i += n)
        iColumn = After(charconv::Utf8CodePoint(sLine, i, n), iColumn);
    return iColumn + 1;
}

// A text's lines without their line ends.
std::vector<std::string> LinesOf(const std::string& sText) {
    std::vector<std::string> Lines;
    for (size_t i = 0; i < sText.size();) {
        const size_t iLf = std::min(sText.find('\n', i), sText.size());
        size_t iEnd = iLf;
        if (iEnd > i && sText[iEnd - 1] == '\r') --iEnd;
        Lines.push_back(sText.substr(i, iEnd - i));
        i = iLf + 1;
    }
    return Lines;
}

// s in UTF-8: as it is where bUtf8, else from Shift JIS.
std::string Utf8Of(std::string_view s, bool bUtf8) {
    if (bUtf8) return std::string(s);
    std::string sOut;
    charconv::SjisToUtf8(s.data(), s.size(), sOut, nullptr);
    return sOut;
}

// How many columns GCC shows a byte that begins no UTF-8 character in: as it is, one; in the
// lines it quotes under a message about such bytes, escaped as "<xx>".
constexpr int ESCAPED = 4;

// The columns that GCC counts for each start of a line it quotes, the first n bytes at n: a
// UTF-8 character by its display width, a tab to the next stop, any other byte (a Shift JIS one)
// one column, or iOther where the quote shows it escaped; a start that cuts a UTF-8 character
// counts its bytes so far as other bytes.
std::vector<int> CompilerColumns(std::string_view sLine, int iOther) {
    std::vector<int> Columns(sLine.size() + 1, 0);
    int iColumns = 0;
    for (size_t i = 0; i < sLine.size();) {
        const unsigned char c = static_cast<unsigned char>(sLine[i]);
        size_t m = 1;
        if (charconv::Utf8Len(sLine.data() + i, sLine.size() - i) > 0) {
            const int iStart = iColumns;
            iColumns = After(charconv::Utf8CodePoint(sLine, i, m), iColumns);
            for (size_t j = 1; j < m; ++j)
                Columns[i + j] = iStart + static_cast<int>(j) * iOther;
        } else if (c == '\t') {
            iColumns = After(c, iColumns);
        } else {
            iColumns += c < 0x80 ? 1 : iOther;
        }
        i += m;
        Columns[i] = iColumns;
    }
    return Columns;
}

// Whether GCC's quote sQuoted of sLine shows the bytes that begin no UTF-8 character escaped:
// the first of them stands as "<xx>".
bool EscapedQuote(std::string_view sQuoted, std::string_view sLine) {
    for (size_t i = 0; i < sLine.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(sLine[i]);
        if (c < 0x80) continue;
        const int iUtf8 = charconv::Utf8Len(sLine.data() + i, sLine.size() - i);
        if (iUtf8 > 0) {
            i += static_cast<size_t>(iUtf8) - 1;
            continue;
        }
        static const char kHex[] = "0123456789abcdef";
        const char szEscape[] = {'<', kHex[c >> 4], kHex[c & 15], '>', '\0'};
        return sQuoted.find(szEscape) != std::string_view::npos;
    }
    return false;
}

// The byte (from 0) of the translated line that a compiler shows at iColumn of the source line
// it quotes. GCC gives byte k the column that the line's first k + 1 bytes reach in a message's
// place, and puts its caret one column after the first k bytes. Where a character of the source
// line covers several bytes, several give one column: a place is the last of them, a caret the
// first. Past the line's end each column is a byte of its own. Columns: the line's, as
// CompilerColumns counts them.
size_t CompilerByte(const std::vector<int>& Columns, int iColumn, bool bCaret) {
    const size_t iSize = Columns.size() - 1;
    const int iLimit = bCaret ? iColumn - 1 : iColumn;
    const int iEnd = Columns.back();
    if (iLimit > iEnd) return iSize + static_cast<size_t>(iLimit - iEnd) - (bCaret ? 0 : 1);
    if (bCaret) {
        size_t n = 0;
        while (n < iSize && Columns[n] < iLimit)
            ++n;
        // A column inside a byte shown in several (escaped) is that byte's.
        return n > 0 && Columns[n] > iLimit ? n - 1 : n;
    }
    size_t nLast = 0;
    for (size_t n = 1; n <= iSize; ++n)
        if (Columns[n] <= iLimit) nLast = n;
    return nLast == 0 ? 0 : nLast - 1;
}

// Where the character of sLine that holds byte iByte begins, or with bUp where it ends unless
// iByte begins it (the line's end for a byte past it).
size_t CharBoundary(std::string_view sLine, size_t iByte, bool bUtf8, bool bUp) {
    size_t i = 0;
    while (i < sLine.size()) {
        const size_t n = bUtf8 ? charconv::Utf8CharLen(static_cast<unsigned char>(sLine[i]))
                               : static_cast<size_t>(JCharLen(sLine.data() + i, sLine.size() - i));
        if (i + n > iByte) return bUp && i < iByte ? i + n : i;
        i += n;
    }
    return sLine.size();
}

// Whether something stands at i of a line of labels (from 1), apart from what stands before it.
bool StandsApart(std::string_view sMarks, size_t i) {
    return i < sMarks.size() && sMarks[i] != ' ' && sMarks[i - 1] == ' ';
}

// Where the marks of a line under a quoted one begin, after its gutter ("      | "); npos for a
// line without one.
size_t MarksStart(std::string_view sLine) {
    const size_t iBar = sLine.find_first_not_of(' ');
    if (iBar == std::string_view::npos || sLine.compare(iBar, 2, "| ") != 0)
        return std::string_view::npos;
    return iBar + 2;
}

std::string RealPath(const std::string& sPath) {
    char* sz = ::realpath(dos::OsPath(sPath.c_str()).c_str(), nullptr);
    if (!sz) return std::string();
    std::string s(sz);
    std::free(sz);
    return s;
}

// The digits of s from i: their value, and where they end in i; false for none.
bool Number(std::string_view s, size_t& i, int& iValue) {
    const size_t iStart = i;
    iValue = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && iValue < 100000000; ++i)
        iValue = iValue * 10 + (s[i] - '0');
    return i > iStart;
}

// The ':' that ends "FILE:LINE:COLUMN" at the start of sLine, with the line and the column.
size_t LocationEnd(std::string_view sLine, size_t& iFileEnd, int& iLine, int& iColumn) {
    for (size_t i = sLine.find(':'); i != std::string_view::npos; i = sLine.find(':', i + 1)) {
        size_t j = i + 1;
        if (!Number(sLine, j, iLine) || j == sLine.size() || sLine[j] != ':') continue;
        size_t k = j + 1;
        if (!Number(sLine, k, iColumn) || k == sLine.size() || sLine[k] != ':') continue;
        iFileEnd = i;
        return k;
    }
    return std::string_view::npos;
}

// The place of a quoted line's text: after " NNN | " whose number is iLine; npos if none.
size_t QuotedText(std::string_view sLine, int iLine) {
    size_t i = sLine.find_first_not_of(' ');
    int iNumber = 0;
    if (i == std::string_view::npos || !Number(sLine, i, iNumber) || iNumber != iLine) {
        return std::string_view::npos;
    }
    return sLine.compare(i, 3, " | ") == 0 ? i + 3 : std::string_view::npos;
}

} // namespace

LOGPLACES::LOGPLACES(const NAMEMAP& _Map) : Map(_Map) {
    for (const TRANSLATED& f : Map.GetFiles()) {
        const std::string sReal = RealPath(f.sSource);
        if (!sReal.empty()) Outputs.emplace(sReal, f.sOutput);
    }
}

const LOGPLACES::TEXTS* LOGPLACES::Texts(const std::string& sFile) {
    const std::string sReal = RealPath(sFile);
    const auto itOutput = Outputs.find(sReal);
    if (itOutput == Outputs.end()) return nullptr;
    auto it = Read.find(sReal);
    if (it == Read.end()) {
        std::string sSource, sOutput;
        TEXTS Texts;
        if (dos::ReadWhole(sFile.c_str(), sSource) &&
            dos::ReadWhole(itOutput->second.c_str(), sOutput)) {
            Texts.bUtf8 = charconv::LooksLikeUtf8(sSource.data(), sSource.size());
            Texts.Source = LinesOf(sSource);
            Texts.Output = LinesOf(sOutput);
            // A line marker stands before the source's first line.
            if (!Texts.Output.empty() && Texts.Output[0].compare(0, 9, "#line 1 \"") == 0)
                Texts.Output.erase(Texts.Output.begin());
            for (const std::string& sLine : Texts.Source)
                Texts.SourceUtf8.push_back(Utf8Of(sLine, Texts.bUtf8));
            for (const std::string& sLine : Texts.Output)
                Texts.OutputUtf8.push_back(Utf8Of(sLine, Texts.bUtf8));
        }
        it = Read.emplace(sReal, std::move(Texts)).first;
    }
    return &it->second;
}

bool LOGPLACES::PlaceLocation(std::string_view sLine, std::string& sOut) {
    size_t iFileEnd = 0;
    int iColumn = 0;
    const size_t iEnd = LocationEnd(sLine, iFileEnd, iLine, iColumn);
    if (iEnd == std::string_view::npos) return false;
    // A place that can't be placed is no place for the lines after it either.
    eStep = NONE;
    npTexts = Texts(std::string(sLine.substr(0, iFileEnd)));
    if (!npTexts || iLine < 1 || static_cast<size_t>(iLine) > npTexts->Source.size() ||
        static_cast<size_t>(iLine) > npTexts->Output.size())
        return false;
    iAt = static_cast<size_t>(iLine) - 1;
    Columns = AlignLine(npTexts->SourceUtf8[iAt], npTexts->OutputUtf8[iAt], Map.GetPairs());
    sOut.assign(sLine.substr(0, iFileEnd + 1));
    sOut += std::to_string(iLine) + ":" + std::to_string(SourceColumn(iColumn, false));
    sOut.append(sLine.substr(iEnd));
    eStep = LOCATED;
    return true;
}

int LOGPLACES::SourceColumn(int iColumn, bool bCaret, bool bEnd) const {
    // The translated line's byte, where it stands in UTF-8, then the source's place of it. A byte
    // inside a character (of a word left untranslated, whose bytes GCC calls stray one by one)
    // stands where its character does, or after it for the end of a range.
    const std::string& sOutput = npTexts->Output[iAt];
    const std::vector<int> Placed =
        bCaret ? std::vector<int>() : CompilerColumns(npTexts->Source[iAt], 1);
    const size_t iByte = CharBoundary(
        sOutput, CompilerByte(bCaret ? Shown : Placed, iColumn, bCaret), npTexts->bUtf8, bEnd);
    const size_t iUtf8 = Utf8Of(sOutput.substr(0, iByte), npTexts->bUtf8).size();
    const std::string& sSource = npTexts->SourceUtf8[iAt];
    return ColumnOfByte(sSource, Columns.ToSource(iUtf8));
}

bool LOGPLACES::PlaceQuoted(std::string_view sLine, std::string& sOut) {
    if (eStep != LOCATED) return false;
    const size_t iText = QuotedText(sLine, iLine);
    if (iText == std::string_view::npos) return false;
    sOut.assign(sLine.substr(0, iText));
    sOut += npTexts->SourceUtf8[iAt];
    Shown = CompilerColumns(npTexts->Source[iAt],
                            EscapedQuote(sLine.substr(iText), npTexts->Source[iAt]) ? ESCAPED : 1);
    eStep = QUOTED;
    return true;
}

// The marks under the quoted line (a caret, ranges of '~') at the source's columns; a line of
// other marks (a fix-it's text) goes as it came.
bool LOGPLACES::PlaceCaret(std::string_view sLine, std::string& sOut) {
    if (eStep != QUOTED) return false;
    eStep = NONE;
    const size_t iMarks = MarksStart(sLine);
    if (iMarks == std::string_view::npos) return false;
    const std::string_view sMarks = sLine.substr(iMarks);
    if (sMarks.find_first_not_of(" ^~") != std::string_view::npos) return false;
    std::string sPlaced;
    // A caret stays where a range of the same character meets it.
    const auto Put = [&](int iFrom, int iTo, char c) {
        if (sPlaced.size() < static_cast<size_t>(iTo - 1)) sPlaced.resize(iTo - 1, ' ');
        for (int k = iFrom; k < iTo; ++k)
            if (sPlaced[static_cast<size_t>(k - 1)] != '^') sPlaced[static_cast<size_t>(k - 1)] = c;
    };
    for (size_t i = 0; i < sMarks.size();) {
        const char c = sMarks[i];
        const size_t iRun = std::min(sMarks.find_first_not_of(c, i), sMarks.size());
        if (c != ' ') {
            const int iFrom = SourceColumn(static_cast<int>(i) + 1, true);
            const int iTo =
                std::max(SourceColumn(static_cast<int>(iRun) + 1, true, true), iFrom + 1);
            Put(iFrom, c == '^' ? iFrom + 1 : iTo, c);
        }
        i = iRun;
    }
    sOut.assign(sLine.substr(0, iMarks));
    sOut += sPlaced;
    eStep = MARKED;
    Labels.clear();
    return true;
}

// The lines under the marks that label their ranges (GCC's operand types): bars down from the
// first column of each range, then each label's text from that column, the rightmost first, the
// others' bars going on beside them. A text has its names restored here, before it is placed,
// since names change its width; it stands at least a column after the text before it.
bool LOGPLACES::PlaceLabels(std::string_view sLine, std::string& sOut) {
    if (eStep != MARKED) return false;
    const size_t iMarks = MarksStart(sLine);
    if (iMarks == std::string_view::npos) return false;
    const std::string_view sMarks = sLine.substr(iMarks);
    if (Labels.empty()) {
        // The first line is all bars: where the labels stand.
        if (sMarks.find('|') == std::string_view::npos ||
            sMarks.find_first_not_of(" |") != std::string_view::npos)
            return false;
        for (size_t i = 0; i < sMarks.size(); ++i)
            if (sMarks[i] == '|') Labels.push_back(i);
    }
    std::string sPlaced;
    for (size_t k = 0; k < Labels.size();) {
        const size_t iFrom = Labels[k];
        size_t kNext = k + 1;
        if (iFrom >= sMarks.size() || sMarks[iFrom] == ' ') {
            k = kNext;
            continue;
        }
        // A text goes on to the next label whose text or bar stands apart from it.
        while (kNext < Labels.size() && !StandsApart(sMarks, Labels[kNext]))
            ++kNext;
        std::string_view sText =
            sMarks.substr(iFrom, (kNext < Labels.size() ? Labels[kNext] : sMarks.size()) - iFrom);
        sText.remove_suffix(sText.size() - (sText.find_last_not_of(' ') + 1));
        RESTORER Restorer(Map);
        std::string sShown;
        Restorer.SendText(sText.data(), sText.size(), sShown);
        Restorer.End(sShown);
        const int iWidth = ColumnOfByte(sPlaced, sPlaced.size()) - 1;
        const int iAt = std::max(SourceColumn(static_cast<int>(iFrom) + 1, true) - 1,
                                 sPlaced.empty() ? 0 : iWidth + 1);
        sPlaced.append(static_cast<size_t>(iAt - iWidth), ' ');
        sPlaced += sShown;
        k = kNext;
    }
    sOut.assign(sLine.substr(0, iMarks));
    sOut += sPlaced;
    return true;
}

void LOGPLACES::Place(std::string_view sLine, std::string& sOut, bool& bVerbatim) {
    bVerbatim = false;
    if (PlaceLocation(sLine, sOut)) return;
    if (PlaceQuoted(sLine, sOut) || PlaceCaret(sLine, sOut) || PlaceLabels(sLine, sOut)) {
        bVerbatim = true;
        return;
    }
    eStep = NONE;
    sOut.assign(sLine);
}
