/*
 * Loads a text whole, converts it to Shift JIS if asked, and passes it once through TEXTRULE into
 * one buffer, from which Next cuts views without copying. A new load rewinds to the start.
 */
#include "foundation/linereader.h"

#include <algorithm>

#include "foundation/charconv.h"
#include "foundation/dosfile.h"

int LINEREADER::SendFileName(const char* _szFile, charconv::CHARSET* npCharset) {
    std::string sRaw;
    // A failed read leaves an earlier text and its position as they were.
    if (!dos::ReadWhole(_szFile, sRaw)) return -1;
    return SendText(sRaw, npCharset);
}

int LINEREADER::SendText(const std::string& sBytes, charconv::CHARSET* npCharset) {
    sText.clear();
    iAt = 0;
    bCut = false;
    iConvStatus = iConvLine = 0;
    std::string sSjis;
    const std::string* npText = &sBytes;
    if (npCharset && npCharset->GetName() == charconv::kShiftJis) {
        // The configuration is read before any source: none of its codes can have been given.
        npCharset->GetGaiji().SendSjis(sBytes.data(), sBytes.size());
    } else if (npCharset) {
        iConvStatus = npCharset->ToSjis(sBytes.data(), sBytes.size(), sSjis, iConvLine);
        // sText is already empty here, so Next gives false at once.
        if (iConvStatus != 0) return -4;
        npText = &sSjis;
    }
    sText.reserve(npText->size());
    TEXTRULE Rule(false);
    const auto Text = [&](const char* p, size_t n) { sText.append(p, n); };
    const auto End = [&](bool) { sText += '\n'; };
    bCut = !Rule.Take(npText->data(), npText->size(), Text, End);
    // A CR as the last byte, or just before a Ctrl-Z, is still pending and would be lost without
    // this.
    Rule.Finish(Text, End);
    return 0;
}

bool LINEREADER::Next(std::string_view& sLine) {
    if (iAt == sText.size()) return false;
    const size_t iLf = sText.find('\n', iAt);
    size_t iEnd = iLf == std::string::npos ? sText.size() : iLf + 1;
    // With iMax 3, "abcdef\n" comes as "abc", "def", "\n".
    if (iMax) iEnd = std::min(iEnd, iAt + iMax);
    sLine = std::string_view(sText).substr(iAt, iEnd - iAt);
    iAt = iEnd;
    return true;
}
