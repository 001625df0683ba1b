#include "driver/namemap.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <string_view>
#include <unistd.h>

#include "dictionary/dic.h"
#include "driver/logplace.h"
#include "foundation/charconv.h"
#include "foundation/dosfile.h"
#include "foundation/jctype.h"
#include "message/diag.h"

namespace {

const char kHeader[] = "kind\tjapanese\tascii\tdeclared";

// Bytes of the Shift JIS character at s[i], within s.
size_t CharAt(std::string_view s, size_t i) {
    return static_cast<size_t>(JCharLen(s.data() + i, s.size() - i));
}

void AppendEscaped(std::string_view s, std::string& sOut) {
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : s) {
        sOut += "\\x";
        sOut += kHex[c >> 4];
        sOut += kHex[c & 0xF];
    }
}

// Shift JIS (CP932) to UTF-8, a character at a time, so that one that does not convert costs
// only its own bytes. A code of the run's table stands for the character the source had.
class TOUTF8 {
  public:
    explicit TOUTF8(const charconv::GAIJI* _npGaiji)
        : npGaiji(_npGaiji), cd(iconv_open("UTF-8", "CP932")) {}
    ~TOUTF8() {
        if (IsOpen()) iconv_close(cd);
    }
    TOUTF8(const TOUTF8&) = delete;
    TOUTF8& operator=(const TOUTF8&) = delete;
    bool IsOpen() const { return cd != reinterpret_cast<iconv_t>(-1); }

    // s in UTF-8 onto sOut. A control byte, and each byte of a character that does not convert,
    // goes as \xNN: visible, and a field never holds a tab or a line end.
    void Append(std::string_view s, std::string& sOut) {
        for (size_t i = 0; i < s.size();) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            const size_t n = CharAt(s, i);
            if (c >= 0x20 && c < 0x7F)
                sOut += static_cast<char>(c);
            else if (c < 0x80 ||
                     (!AppendGiven(s.substr(i, n), sOut) && !Convert(s.substr(i, n), sOut)))
                AppendEscaped(s.substr(i, n), sOut);
            i += n;
        }
    }

  private:
    // A code that the table gave out, as its character; false for any other.
    bool AppendGiven(std::string_view s, std::string& sOut) const {
        if (!npGaiji || s.size() != 2) return false;
        const unsigned char cLead = static_cast<unsigned char>(s[0]);
        const unsigned char cTrail = static_cast<unsigned char>(s[1]);
        if (!npGaiji->GetChar(static_cast<unsigned short>(cLead << 8 | cTrail))) return false;
        std::string sChar;
        charconv::SjisToUtf8(s.data(), s.size(), sChar, npGaiji);
        sOut += sChar;
        return true;
    }
    bool Convert(std::string_view s, std::string& sOut) {
        char szOut[8];
        char* np = const_cast<char*>(s.data());
        size_t n = s.size();
        char* o = szOut;
        size_t nOut = sizeof szOut;
        if (iconv(cd, &np, &n, &o, &nOut) == static_cast<size_t>(-1) || n != 0) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            return false;
        }
        sOut.append(szOut, static_cast<size_t>(o - szOut));
        return true;
    }

    const charconv::GAIJI* npGaiji;
    iconv_t cd;
};

// The fields of a record: the Japanese name up to the first comma, the ASCII name up to the
// next; the comment is the rest up to the line end, since a file name may hold a comma.
struct RECFIELDS {
    std::string_view sJapanese;
    std::string_view sAscii;
    std::string_view sComment;
};

// The first comma of s from i at a character boundary, or s.size().
size_t FindComma(std::string_view s, size_t i) {
    while (i < s.size() && s[i] != ',')
        i += CharAt(s, i);
    return i;
}

// False for a record without a comma: no pair.
bool SplitRec(std::string_view s, RECFIELDS& Fields) {
    // The line end, where it is no trail byte; a lead byte that took it keeps it in the field.
    for (size_t i = 0; i < s.size(); i += CharAt(s, i)) {
        if (s[i] != '\n') continue;
        s = s.substr(0, i);
        break;
    }
    const size_t iComma = FindComma(s, 0);
    if (iComma == s.size()) return false;
    const size_t iSecond = FindComma(s, iComma + 1);
    Fields.sJapanese = s.substr(0, iComma);
    Fields.sAscii = s.substr(iComma + 1, iSecond - iComma - 1);
    Fields.sComment = iSecond < s.size() ? s.substr(iSecond + 1) : std::string_view();
    return true;
}

// A declared record's comment "FILE(LINE)" as FILE:LINE, the last '(' opening the line number,
// so that a directory may hold parentheses. A comment of another form (a type record's comment
// holds 39 bytes, so a long file name loses its end) goes as it stands.
void AppendPlace(std::string_view sComment, TOUTF8& Conv, std::string& sOut) {
    size_t iOpen = std::string_view::npos;
    for (size_t i = 0; i < sComment.size(); i += CharAt(sComment, i))
        if (sComment[i] == '(') iOpen = i;
    const bool bPlace = iOpen != std::string_view::npos && iOpen + 2 < sComment.size() &&
                        sComment.back() == ')' &&
                        sComment.find_first_not_of("0123456789", iOpen + 1) == sComment.size() - 1;
    if (!bPlace) {
        Conv.Append(sComment, sOut);
        return;
    }
    Conv.Append(sComment.substr(0, iOpen), sOut);
    sOut += ':';
    sOut.append(sComment.substr(iOpen + 1, sComment.size() - iOpen - 2));
}

// A line for each pair of Dic; false when a record could not be read.
bool AppendDic(JC_DIC& Dic, int iConst, const char* szKind, TOUTF8& Conv, std::string& sMap) {
    std::vector<NAMEPAIR> Pairs;
    if (!NamePairs(Dic, iConst, Pairs)) return false;
    for (const NAMEPAIR& Pair : Pairs) {
        sMap += Pair.bConst ? "constant" : szKind;
        sMap += '\t';
        Conv.Append(Pair.sJapanese, sMap);
        sMap += '\t';
        Conv.Append(Pair.sAscii, sMap);
        sMap += '\t';
        if (!Pair.bConst) AppendPlace(Pair.sPlace, Conv, sMap);
        sMap += '\n';
    }
    return true;
}

bool IsIdentStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsIdent(unsigned char c) {
    return IsIdentStart(c) || IsDigit(c);
}

// A sign after it goes on with a number, as in 1e-5 and 0x1p+3.
bool IsExponent(unsigned char c) {
    return c == 'e' || c == 'E' || c == 'p' || c == 'P';
}

bool IsIdentifier(const std::string& s) {
    if (s.empty() || !IsIdentStart(static_cast<unsigned char>(s[0]))) return false;
    for (unsigned char c : s)
        if (!IsIdent(c)) return false;
    return true;
}

// The fields of a line of a map, cut at tabs.
std::vector<std::string_view> SplitTabs(std::string_view sLine) {
    std::vector<std::string_view> Fields;
    for (;;) {
        const size_t iTab = sLine.find('\t');
        Fields.push_back(sLine.substr(0, iTab));
        if (iTab == std::string_view::npos) return Fields;
        sLine.remove_prefix(iTab + 1);
    }
}

// The bytes of the character that s begins (its first byte 0x80 or above), or 0 while more bytes
// may belong to it: UTF-8, else a Shift JIS lead byte with its partner, else the byte alone.
size_t MultiLen(std::string_view s) {
    const int iUtf8 = charconv::Utf8Len(s.data(), s.size());
    if (iUtf8 >= 0) return static_cast<size_t>(iUtf8);
    if (!IsLead(static_cast<unsigned char>(s[0]))) return 1;
    return s.size() >= 2 ? 2 : 0;
}

} // namespace

bool NamePairs(JC_DIC& Dic, int iConst, std::vector<NAMEPAIR>& Pairs) {
    std::string sRec;
    for (int i = 0; i < Dic.GetEntrySum(); i++) {
        if (Dic.GetRec(sRec, i) != 0) return false;
        RECFIELDS Fields;
        if (!SplitRec(sRec, Fields) || Fields.sJapanese.empty() || Fields.sAscii.empty()) continue;
        Pairs.push_back({i < iConst, std::string(Fields.sJapanese), std::string(Fields.sAscii),
                         std::string(Fields.sComment)});
    }
    return true;
}

int WriteNameMap(const char* szPath, JC_DIC& KataDic, int iKataConst, JC_DIC& HensuDic,
                 int iHensuConst, const std::vector<TRANSLATED>& Files,
                 const charconv::GAIJI* npGaiji) {
    TOUTF8 Conv(npGaiji);
    std::string sMap = std::string(kHeader) + "\n";
    const bool bMade = Conv.IsOpen() && AppendDic(KataDic, iKataConst, "type", Conv, sMap) &&
                       AppendDic(HensuDic, iHensuConst, "variable", Conv, sMap);
    for (const TRANSLATED& f : Files) {
        sMap += "file\t";
        Conv.Append(f.sSource, sMap);
        sMap += '\t';
        Conv.Append(f.sOutput, sMap);
        sMap += "\t\n";
    }
    if (bMade && dos::WriteWhole(szPath, sMap) == 0) return 0;
    KataDic.GetMsg().Report(M_NAMEMAP, {szPath}, {}, Reason(errno));
    return -1;
}

int NAMEMAP::SendText(const std::string& sText) {
    std::string_view sRest(sText);
    for (int iLine = 1; !sRest.empty(); iLine++) {
        const size_t iEnd = sRest.find('\n');
        std::string_view sLine = sRest.substr(0, iEnd);
        sRest.remove_prefix(iEnd == std::string_view::npos ? sRest.size() : iEnd + 1);
        if (!sLine.empty() && sLine.back() == '\r') sLine.remove_suffix(1);
        if (iLine == 1) {
            if (sLine != kHeader) return 1;
            continue;
        }
        const std::vector<std::string_view> Fields = SplitTabs(sLine);
        if (Fields.size() != 4) return iLine;
        if (Fields[0] == "file") {
            Files.push_back({std::string(Fields[1]), std::string(Fields[2])});
            continue;
        }
        const std::string sAscii(Fields[2]);
        const std::string sJapanese(Fields[1]);
        // Only an identifier can be met in a text; an empty name would take one away.
        if (sJapanese.empty() || !IsIdentifier(sAscii)) continue;
        std::vector<std::string>& Japanese = Names[sAscii];
        if (std::find(Japanese.begin(), Japanese.end(), sJapanese) == Japanese.end())
            Japanese.push_back(sJapanese);
        Pairs.Add(sJapanese, sAscii);
        iLongest = std::max(iLongest, sAscii.size());
    }
    return sText.empty() ? 1 : 0;
}

const std::string* NAMEMAP::GetJapanese(const std::string& sAscii, bool& bShared) const {
    auto it = Names.find(sAscii);
    bShared = it != Names.end() && it->second.size() > 1;
    return it == Names.end() || bShared ? nullptr : &it->second[0];
}

std::string NAMEMAP::GetSharers(const std::string& sAscii) const {
    std::string s;
    auto it = Names.find(sAscii);
    if (it == Names.end()) return s;
    for (const std::string& sJapanese : it->second)
        s += (s.empty() ? "" : ", ") + sJapanese;
    return s;
}

void RESTORER::SendText(const char* p, size_t n, std::string& sText) {
    for (size_t i = 0; i < n; i++)
        Feed(static_cast<unsigned char>(p[i]), sText);
}

void RESTORER::End(std::string& sText) {
    // Bytes of a character that waits are all 0x80 or above: no identifier among them.
    if (eMode == WORD) EndWord(sText);
    if (eMode == MULTI) sText += sHeld;
    sHeld.clear();
    eMode = TEXT;
}

std::vector<std::string> RESTORER::TakeShared() {
    std::vector<std::string> Shared;
    Shared.swap(NewShared);
    return Shared;
}

void RESTORER::Feed(unsigned char c, std::string& sText) {
    if (eMode == MULTI) {
        sHeld += static_cast<char>(c);
        SettleMulti(sText);
        return;
    }
    if (eMode == WORD && IsIdent(c)) {
        HoldWord(c, sText);
        return;
    }
    if (eMode == WORD) EndWord(sText);
    const MODE eNext = eMode == TEXT ? TEXT : RunGoesOn(c);
    if (eNext != TEXT) {
        sText += static_cast<char>(c);
        cLast = c;
        eMode = eNext;
        return;
    }
    eMode = TEXT;
    Start(c, sText);
}

RESTORER::MODE RESTORER::RunGoesOn(unsigned char c) const {
    switch (eMode) {
    case RUN:
        return IsIdent(c) ? RUN : TEXT;
    case NUMBER:
        if (IsIdent(c) || c == '.' || ((c == '+' || c == '-') && IsExponent(cLast))) return NUMBER;
        return c == '\'' ? NUMQUOTE : TEXT;
    case NUMQUOTE:
        return IsIdent(c) ? NUMBER : TEXT;
    default:
        return TEXT;
    }
}

void RESTORER::HoldWord(unsigned char c, std::string& sText) {
    if (sHeld.size() < Map.GetLongest()) {
        sHeld += static_cast<char>(c);
        return;
    }
    // Longer than any name of the map: it stays as it is, however long it grows.
    sText += sHeld;
    sHeld.clear();
    sText += static_cast<char>(c);
    eMode = RUN;
}

void RESTORER::Start(unsigned char c, std::string& sText) {
    if (IsIdentStart(c)) {
        sHeld.assign(1, static_cast<char>(c));
        eMode = WORD;
    } else if (IsDigit(c)) {
        sText += static_cast<char>(c);
        cLast = c;
        eMode = NUMBER;
    } else if (c >= 0x80) {
        sHeld.assign(1, static_cast<char>(c));
        eMode = MULTI;
        SettleMulti(sText);
    } else {
        sText += static_cast<char>(c);
    }
}

void RESTORER::EndWord(std::string& sText) {
    bool bShared = false;
    const std::string* pJapanese = Map.GetJapanese(sHeld, bShared);
    sText += pJapanese ? *pJapanese : sHeld;
    if (bShared && Noted.insert(sHeld).second) NewShared.push_back(sHeld);
    sHeld.clear();
    eMode = TEXT;
}

// The held bytes that make a character go out; the ones after it are read again, as they may
// begin an identifier.
void RESTORER::SettleMulti(std::string& sText) {
    const size_t n = MultiLen(sHeld);
    if (n == 0) return;
    const std::string sAfter = sHeld.substr(n);
    sText.append(sHeld, 0, n);
    sHeld.clear();
    eMode = TEXT;
    for (unsigned char c : sAfter)
        Feed(c, sText);
}

namespace {

constexpr size_t CHUNK = 65536;

void ReportErrno(MSGOUT& Msg, const char* szName) {
    Msg.Report(M_SYSERR, {szName}, {std::strerror(errno)});
}

// Reads and reports a map; false when it is none.
bool LoadMap(MSGOUT& Msg, const char* szMap, NAMEMAP& Map) {
    std::string sText;
    if (!dos::ReadWhole(szMap, sText, true)) {
        ReportErrno(Msg, szMap);
        return false;
    }
    const int iBad = Map.SendText(sText);
    if (iBad == 1) Msg.Report(M_NOTAMAP, {szMap});
    if (iBad > 1) Msg.Report(M_MAPLINE, {szMap, iBad});
    return iBad == 0;
}

// One run of the filter: the map, the places, the restorer and what waits to be written.
struct FILTER {
    const char* szMap;
    const NAMEMAP& Map;
    LOGPLACES Places;
    RESTORER Restorer;
    int fdOut;
    MSGOUT& Msg;
    std::string sText;
    std::string sPartial; // a line not ended yet
    std::string sPlaced;

    // A line of the text, placed, then with its names restored unless it is a source's own.
    void Line(std::string_view sLine, std::string_view sEnd) {
        bool bVerbatim = false;
        Places.Place(sLine, sPlaced, bVerbatim);
        if (bVerbatim) {
            Restorer.End(sText);
            sText += sPlaced;
        } else {
            Restorer.SendText(sPlaced.data(), sPlaced.size(), sText);
        }
        Restorer.SendText(sEnd.data(), sEnd.size(), sText);
    }
    // The n bytes at p: each line that ends in them.
    void Take(const char* p, size_t n) {
        for (size_t i = 0; i < n;) {
            const void* npLf = std::memchr(p + i, '\n', n - i);
            const size_t iLf = npLf ? static_cast<size_t>(static_cast<const char*>(npLf) - p) : n;
            sPartial.append(p + i, iLf - i);
            i = iLf;
            if (i == n) break;
            ++i;
            const bool bCr = !sPartial.empty() && sPartial.back() == '\r';
            Line(std::string_view(sPartial).substr(0, sPartial.size() - bCr), bCr ? "\r\n" : "\n");
            sPartial.clear();
        }
    }
    // The end of a text: its last line, without a line end.
    void End() {
        if (!sPartial.empty()) Line(sPartial, "");
        sPartial.clear();
        Restorer.End(sText);
    }

    // Writes the text settled so far, then the notes of shared names it met; false with a
    // message when the output could not be written.
    bool Flush() {
        const bool bWritten = dos::WriteAll(fdOut, sText.data(), sText.size());
        sText.clear();
        for (const std::string& sAscii : Restorer.TakeShared())
            Msg.Report(M_SHARED, {szMap}, {sAscii, Map.GetSharers(sAscii)});
        if (!bWritten) ReportErrno(Msg, "standard output");
        return bWritten;
    }
};

// 0; 1 when fd could not be read to its end (reported); -1 when the output failed (reported).
int FilterFd(FILTER& Filter, int fd, const char* szName) {
    char Buf[CHUNK];
    ssize_t r;
    while ((r = dos::ReadSome(fd, Buf, sizeof Buf)) > 0) {
        Filter.Take(Buf, static_cast<size_t>(r));
        if (!Filter.Flush()) return -1;
    }
    const int iErrno = errno;
    Filter.End();
    if (!Filter.Flush()) return -1;
    if (r == 0) return 0;
    errno = iErrno;
    ReportErrno(Filter.Msg, szName);
    return 1;
}

// A FILE operand: standard input for "-"; 0, 1 or -1 as FilterFd.
int FilterFile(FILTER& Filter, const char* szFile) {
    if (std::strcmp(szFile, "-") == 0) return FilterFd(Filter, STDIN_FILENO, "standard input");
    const int fd = ::open(dos::OsPath(szFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ReportErrno(Filter.Msg, szFile);
        return 1;
    }
    const int iResult = FilterFd(Filter, fd, szFile);
    ::close(fd);
    return iResult;
}

} // namespace

int RestoreNames(const char* szMap, const std::vector<const char*>& Files, int fdOut, MSGOUT& Msg) {
    NAMEMAP Map;
    if (!LoadMap(Msg, szMap, Map)) return 1;
    FILTER Filter{szMap, Map, LOGPLACES(Map), RESTORER(Map), fdOut, Msg, {}, {}, {}};
    int iStatus = 0;
    for (const char* szFile : Files) {
        const int iResult = FilterFile(Filter, szFile);
        if (iResult < 0) return 1;
        if (iResult > 0) iStatus = 1;
    }
    return iStatus;
}
