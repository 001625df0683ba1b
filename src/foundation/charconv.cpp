#include "foundation/charconv.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/jctype.h"

namespace charconv {

const char kShiftJis[] = "SHIFT_JIS";
const char kUtf8[] = "UTF-8";

namespace {

// glibc's WCHAR_T is UCS-4 in the machine's byte order: one step from and to every charset.
static_assert(sizeof(wchar_t) == 4, "wchar_t holds any character");
const char kWide[] = "WCHAR_T";
const char kCp932[] = "CP932";
const iconv_t kNoConv = reinterpret_cast<iconv_t>(-1);

// Neither a code (0xFF leads nothing) nor a character of CP932.
constexpr unsigned short kNone = 0xFFFF;
// Stands for a byte that is no character; no character is that large.
constexpr char32_t kNoChar = 0xFFFFFFFF;

// CP932 as glibc's iconv reads and writes it, for the characters that make the round trip.
struct CP932 {
    unsigned short aEnc[0x10000]; // BMP character -> the code that reads back as it
    char16_t aDec[0x10000];       // single byte or lead * 256 + trail -> its character
};

// The codes that may be characters: every byte that leads nothing, every lead byte with every
// valid trail byte.
std::vector<unsigned short> CandidateCodes() {
    std::vector<unsigned short> aCodes;
    for (int c = 0; c < 0x100; ++c) {
        if (!IsLead(static_cast<unsigned char>(c))) {
            aCodes.push_back(static_cast<unsigned short>(c));
            continue;
        }
        for (int t = 0; t < 0x100; ++t)
            if (IsTrail(static_cast<unsigned char>(t)))
                aCodes.push_back(static_cast<unsigned short>(c << 8 | t));
    }
    return aCodes;
}

void AppendCode(unsigned short wCode, std::string& s) {
    if (wCode > 0xFF) s += static_cast<char>(wCode >> 8);
    s += static_cast<char>(wCode);
}

// The characters of aCodes, kNoChar where a code is none: one iconv call for each run of
// valid codes, since every code reads as one character.
std::vector<char32_t> DecodeEach(const std::vector<unsigned short>& aCodes) {
    std::vector<char32_t> aChars(aCodes.size(), kNoChar);
    iconv_t cd = iconv_open(kWide, kCp932);
    if (cd == kNoConv) return aChars;
    std::string sBytes;
    std::vector<size_t> aAt; // where each code's bytes begin
    for (unsigned short w : aCodes) {
        aAt.push_back(sBytes.size());
        AppendCode(w, sBytes);
    }
    std::vector<wchar_t> aWide(aCodes.size());
    for (size_t i = 0; i < aCodes.size();) {
        char* npIn = &sBytes[aAt[i]];
        size_t nIn = sBytes.size() - aAt[i];
        char* npOut = reinterpret_cast<char*>(&aWide[i]);
        size_t nOut = (aWide.size() - i) * sizeof(wchar_t);
        size_t r = iconv(cd, &npIn, &nIn, &npOut, &nOut);
        size_t iEnd = static_cast<size_t>(reinterpret_cast<wchar_t*>(npOut) - aWide.data());
        for (; i < iEnd; ++i)
            aChars[i] = static_cast<char32_t>(aWide[i]);
        if (r == static_cast<size_t>(-1)) ++i; // the code at i is none
    }
    iconv_close(cd);
    return aChars;
}

// The code each of aChars (kNoChar for none) is written as, kNone where it is none: one iconv
// call for each run of characters it writes, since a code begins with a lead byte or is one
// byte.
std::vector<unsigned short> EncodeEach(const std::vector<char32_t>& aChars) {
    std::vector<unsigned short> aCodes(aChars.size(), kNone);
    iconv_t cd = iconv_open(kCp932, kWide);
    if (cd == kNoConv) return aCodes;
    std::vector<wchar_t> aWide;
    std::vector<size_t> aFrom; // the index in aChars of each of aWide
    for (size_t i = 0; i < aChars.size(); ++i)
        if (aChars[i] != kNoChar) {
            aWide.push_back(static_cast<wchar_t>(aChars[i]));
            aFrom.push_back(i);
        }
    std::vector<unsigned char> aOut(2 * aWide.size());
    for (size_t k = 0; k < aWide.size();) {
        char* npIn = reinterpret_cast<char*>(&aWide[k]);
        size_t nIn = (aWide.size() - k) * sizeof(wchar_t);
        char* npOut = reinterpret_cast<char*>(aOut.data());
        size_t nOut = aOut.size();
        size_t r = iconv(cd, &npIn, &nIn, &npOut, &nOut);
        const size_t iDone = static_cast<size_t>(reinterpret_cast<wchar_t*>(npIn) - aWide.data());
        for (const unsigned char* np = aOut.data(); k < iDone; ++k) {
            aCodes[aFrom[k]] = IsLead(*np) ? static_cast<unsigned short>(np[0] << 8 | np[1]) : *np;
            np += IsLead(*np) ? 2 : 1;
        }
        if (r == static_cast<size_t>(-1)) ++k; // the character at k has no code
    }
    iconv_close(cd);
    return aCodes;
}

int AreaPlace(unsigned short wCode) {
    int iLead = wCode >> 8, iTrail = wCode & 0xFF;
    if (iLead < 0xF0 || iLead > 0xF9 || !IsTrail(static_cast<unsigned char>(iTrail))) return -1;
    return (iLead - 0xF0) * 188 + iTrail - 0x40 - (iTrail > 0x7F);
}

unsigned short AreaCode(int iPlace) {
    int iTrail = iPlace % 188;
    return static_cast<unsigned short>((0xF0 + iPlace / 188) << 8 |
                                       (0x40 + iTrail + (iTrail >= 63)));
}

// The character of a code as aDec holds it: none beyond the BMP, which CP932 reads nothing in.
char16_t DecEntry(char32_t ch) {
    return ch > 0xFFFF ? kNone : static_cast<char16_t>(ch);
}

void Build(CP932& t) {
    std::fill(std::begin(t.aEnc), std::end(t.aEnc), kNone);
    std::fill(std::begin(t.aDec), std::end(t.aDec), kNone);
    const std::vector<unsigned short> aCodes = CandidateCodes();
    const std::vector<char32_t> aChars = DecodeEach(aCodes);
    const std::vector<unsigned short> aBack = EncodeEach(aChars);
    for (size_t i = 0; i < aCodes.size(); ++i) {
        t.aDec[aCodes[i]] = DecEntry(aChars[i]);
        if (t.aDec[aCodes[i]] == kNone) continue;
        // The area is the table's: its CP932 characters U+E000-U+E757 get codes like any other.
        if (aBack[i] == aCodes[i] && AreaPlace(aCodes[i]) < 0) t.aEnc[aChars[i]] = aCodes[i];
    }
}

// Set once the whole table is built, which the decoder then answers from.
std::atomic<bool> bBuilt{false};

// Built at its first use, once for the process, whatever threads ask at once.
const CP932& Cp932() {
    static const CP932* npTable = [] {
        CP932* np = new CP932();
        Build(*np);
        bBuilt = true;
        return np;
    }();
    return *npTable;
}

// Not yet asked for (DECODER); no character of CP932 either, U+FFFE being none of Unicode's.
constexpr char16_t kUnasked = 0xFFFE;

// The characters of the codes for reading Shift JIS, each decoded when it is first asked for:
// a run that only writes its messages in UTF-8 decodes the few codes they hold, not the whole
// table, which took a millisecond at every start. Once the whole table is built, from it. A code
// asked before is a plain load; only a first ask takes the lock that iconv's state needs.
class DECODER {
  public:
    DECODER() : cd(iconv_open(kWide, kCp932)) {
        for (auto& w : aDec)
            w.store(kUnasked, std::memory_order_relaxed);
    }
    char16_t Get(unsigned short wCode) {
        if (bBuilt) return Cp932().aDec[wCode];
        const char16_t w = aDec[wCode].load(std::memory_order_acquire);
        if (w != kUnasked) return w;
        const std::lock_guard<std::mutex> Lock(m);
        const char16_t wNew = DecodeOne(wCode);
        aDec[wCode].store(wNew, std::memory_order_release);
        return wNew;
    }

  private:
    // As Build decodes the code: kNone for no candidate code, and where iconv reads none.
    char16_t DecodeOne(unsigned short wCode) const {
        const unsigned char c = static_cast<unsigned char>(wCode >> 8);
        if (wCode > 0xFF && (!IsLead(c) || !IsTrail(static_cast<unsigned char>(wCode))))
            return kNone;
        if (wCode <= 0xFF && IsLead(static_cast<unsigned char>(wCode))) return kNone;
        if (cd == kNoConv) return kNone;
        std::string sCode;
        AppendCode(wCode, sCode);
        char* npIn = &sCode[0];
        size_t nIn = sCode.size();
        wchar_t w;
        char* npOut = reinterpret_cast<char*>(&w);
        size_t nOut = sizeof w;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &npIn, &nIn, &npOut, &nOut) == static_cast<size_t>(-1) || nIn != 0)
            return kNone;
        return DecEntry(static_cast<char32_t>(w));
    }

    std::mutex m;
    iconv_t cd;
    std::atomic<char16_t> aDec[0x10000];
};

DECODER& Decoder() {
    static DECODER* npDecoder = new DECODER(); // for the life of the process
    return *npDecoder;
}

// The character of the code at p[i] (i < n), kNoChar for a byte that is no character, its
// bytes in iLen: 2 for a lead byte with a byte after it, else 1.
char32_t CharAt(const char* p, size_t n, size_t i, int& iLen, const GAIJI* npGaiji) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    unsigned short wCode = c;
    iLen = 1;
    if (IsLead(c)) {
        if (i + 1 == n) return kNoChar;
        wCode = static_cast<unsigned short>(c << 8 | static_cast<unsigned char>(p[i + 1]));
        iLen = 2;
    }
    if (npGaiji) {
        char32_t ch = npGaiji->GetChar(wCode);
        if (ch) return ch;
    }
    const char16_t w = Decoder().Get(wCode);
    return w == kNone ? kNoChar : w;
}

// The line in which text p[0, n) ends: 1 + its line ends. No trail byte is below 0x40, so a
// CR or LF byte is always a character of its own.
int LineAt(const char* p, size_t n) {
    int iLine = 1;
    for (size_t i = 0; i < n; ++i)
        if (p[i] == '\r' || (p[i] == '\n' && (i == 0 || p[i - 1] != '\r'))) ++iLine;
    return iLine;
}

int LineAt(const std::string& s) {
    return LineAt(s.data(), s.size());
}

// iconv into sOut, through aBuf as often as it fills; with null npIn the closing shift
// sequence of a stateful charset. 0, or the errno of the stop (npIn then at the character).
int Pump(iconv_t cd, char** npIn, size_t* nIn, std::vector<char>& aBuf, std::string& sOut) {
    for (;;) {
        char* npOut = aBuf.data();
        size_t nOut = aBuf.size();
        size_t r = iconv(cd, npIn, nIn, &npOut, &nOut);
        int iErr = errno;
        sOut.append(aBuf.data(), static_cast<size_t>(npOut - aBuf.data()));
        if (r != static_cast<size_t>(-1)) return 0;
        if (iErr != E2BIG) return iErr;
    }
}

void AppendUtf8(char32_t ch, std::string& s) {
    if (ch < 0x80) {
        s += static_cast<char>(ch);
        return;
    }
    if (ch < 0x800) {
        s += static_cast<char>(0xC0 | ch >> 6);
    } else {
        if (ch < 0x10000) {
            s += static_cast<char>(0xE0 | ch >> 12);
        } else {
            s += static_cast<char>(0xF0 | ch >> 18);
            s += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
        }
        s += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    }
    s += static_cast<char>(0x80 | (ch & 0x3F));
}

// A Unicode scalar value: glibc reads UTF-8 sequences beyond U+10FFFF as well.
bool IsUnicode(char32_t ch) {
    return ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
}

// Reads p[0, n) through cd a piece at a time into aWide and hands each piece to
// Take(pWide, nWide), which gives 0 to go on or a status that stops the reading: 0 at the end,
// Take's status, or -1 at bytes that cd cannot read (the pieces before them taken).
template <class TAKE>
int ReadWide(iconv_t cd, const char* p, size_t n, std::vector<wchar_t>& aWide, TAKE Take) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* npIn = const_cast<char*>(p);
    for (;;) {
        char* npOut = reinterpret_cast<char*>(aWide.data());
        size_t nOut = aWide.size() * sizeof(wchar_t);
        size_t r = iconv(cd, &npIn, &n, &npOut, &nOut);
        int iErr = errno;
        int iResult = Take(aWide.data(),
                           static_cast<size_t>(reinterpret_cast<wchar_t*>(npOut) - aWide.data()));
        if (iResult != 0) return iResult;
        if (r != static_cast<size_t>(-1)) return 0;
        if (iErr != E2BIG) return -1;
    }
}

// The first byte above ASCII in p[0, n), or p + n. Every source read as Shift JIS is searched:
// a block is tested whole first, eight bytes at a time in a loop without an early exit, which
// the compiler vectorizes.
const char* FirstHigh(const char* p, size_t n) {
    constexpr size_t BLOCK = 256;
    const char* npEnd = p + n;
    for (; static_cast<size_t>(npEnd - p) >= BLOCK; p += BLOCK) {
        uint64_t dwAll = 0;
        for (size_t i = 0; i < BLOCK; i += 8) {
            uint64_t dwWord;
            std::memcpy(&dwWord, p + i, 8);
            dwAll |= dwWord;
        }
        if (dwAll & 0x8080808080808080u) break;
    }
    return std::find_if(p, npEnd, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Valid as UTF-8 input is: what glibc's iconv reads without error, as Unicode.
bool IsUtf8(const char* p, size_t n) {
    iconv_t cd = iconv_open(kWide, kUtf8);
    if (cd == kNoConv) return false;
    std::vector<wchar_t> aWide(8192);
    int iResult = ReadWide(cd, p, n, aWide, [](const wchar_t* pWide, size_t nWide) {
        return std::all_of(pWide, pWide + nWide,
                           [](wchar_t w) { return IsUnicode(static_cast<char32_t>(w)); })
                   ? 0
                   : -1;
    });
    iconv_close(cd);
    return iResult == 0;
}

// Letters in small, '-' and '_' left out: "Shift_JIS" and "shift-jis" alike.
std::string Folded(const char* szName, const char* szEnd) {
    std::string s;
    for (const char* np = szName; np != szEnd; ++np)
        if (*np != '-' && *np != '_')
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(*np)));
    return s;
}

// The canonical name of szName, not yet asked of iconv; false for names never accepted.
bool CanonicalName(const char* szName, std::string& sCanonical) {
    const std::string sFolded = Folded(szName, szName + std::strlen(szName));
    for (const char* sz : {"shiftjis", "sjis", "cp932", "ms932", "windows31j"})
        if (sFolded == sz) {
            sCanonical = kShiftJis;
            return true;
        }
    if (sFolded.empty() || std::strchr(szName, '/')) return false;
    if (sFolded == "utf8") {
        sCanonical = kUtf8;
        return true;
    }
    sCanonical = szName;
    for (char& c : sCanonical)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
}

// Both directions between sName and wchar_t; false, nothing open, when either is missing or
// glibc has no CP932 for the program's side.
bool OpenPair(const std::string& sName, iconv_t& cdIn, iconv_t& cdOut) {
    cdIn = iconv_open(kWide, sName.c_str());
    cdOut = iconv_open(sName.c_str(), kWide);
    if (cdIn != kNoConv && cdOut != kNoConv && Cp932().aEnc[0x41] == 0x41) // 'A'
        return true;
    if (cdIn != kNoConv) iconv_close(cdIn);
    if (cdOut != kNoConv) iconv_close(cdOut);
    return false;
}

} // namespace

bool AcceptCharset(const char* szName, std::string& sCanonical) {
    std::string sName;
    if (!CanonicalName(szName, sName)) return false;
    iconv_t cdIn, cdOut;
    if (sName != kShiftJis) {
        if (!OpenPair(sName, cdIn, cdOut)) return false;
        iconv_close(cdIn);
        iconv_close(cdOut);
    }
    sCanonical = sName;
    return true;
}

unsigned short GAIJI::Keep(int iPlace, char32_t ch) {
    aChar[iPlace] = ch;
    unsigned short wCode = AreaCode(iPlace);
    mapCode.emplace(ch, wCode);
    return wCode;
}

int GAIJI::SendChar(char32_t ch) {
    auto it = mapCode.find(ch);
    if (it != mapCode.end()) return it->second;
    while (iNext < kCodes && aChar[iNext])
        ++iNext;
    if (iNext == kCodes) return -1;
    return Keep(iNext, ch);
}

char32_t GAIJI::GetChar(unsigned short wCode) const {
    int iPlace = AreaPlace(wCode);
    return iPlace < 0 ? 0 : aChar[iPlace];
}

int GAIJI::SendSjis(const char* p, size_t n) {
    for (size_t i = 0; i + 1 < n; ++i) {
        if (!IsLead(static_cast<unsigned char>(p[i]))) continue;
        int iPlace = AreaPlace(static_cast<unsigned short>(static_cast<unsigned char>(p[i]) << 8 |
                                                           static_cast<unsigned char>(p[i + 1])));
        ++i;
        if (iPlace < 0) continue;
        const char32_t ch = 0xE000 + static_cast<char32_t>(iPlace);
        if (aChar[iPlace] == ch) continue;
        if (aChar[iPlace]) return -1;
        Keep(iPlace, ch);
    }
    return 0;
}

CHARSET::CHARSET(GAIJI& _gaiji)
    : gaiji(_gaiji), sName(kShiftJis), cdIn(kNoConv), cdOut(kNoConv), aWide(8192),
      aBytes(2 * aWide.size()) {}

CHARSET::~CHARSET() {
    Close();
}

void CHARSET::Close() {
    if (cdIn != kNoConv) iconv_close(cdIn);
    if (cdOut != kNoConv) iconv_close(cdOut);
    cdIn = cdOut = kNoConv;
}

bool CHARSET::Open(const char* szName) {
    std::string sCanonical;
    if (!CanonicalName(szName, sCanonical)) return false;
    iconv_t cdNewIn = kNoConv, cdNewOut = kNoConv;
    if (sCanonical != kShiftJis && !OpenPair(sCanonical, cdNewIn, cdNewOut)) return false;
    Close();
    cdIn = cdNewIn;
    cdOut = cdNewOut;
    sName = sCanonical;
    kind = sName == kShiftJis ? SJIS : sName == kUtf8 ? UTF8 : OTHER;
    return true;
}

int CHARSET::ToSjis(const char* p, size_t n, std::string& sSjis, int& iLine) {
    if (kind == SJIS) {
        sSjis.assign(p, n);
        return 0;
    }
    int iResult = Decode(p, n, sSjis, iLine);
    // UTF-8 has one form for each character, so its round trip is exact by construction.
    if (iResult != 0 || kind == UTF8) return iResult;
    return Verify(p, n, sSjis, iLine);
}

// Whole runs through iconv; only the characters without a form of their own look further.
int CHARSET::Decode(const char* p, size_t n, std::string& sSjis, int& iLine) {
    sSjis.clear();
    int iResult = ReadWide(cdIn, p, n, aWide, [&](const wchar_t* pWide, size_t nWide) {
        return AppendSjis(pWide, nWide, sSjis);
    });
    if (iResult != 0) iLine = LineAt(sSjis);
    return iResult;
}

// Appends the characters before the first that finds no code: 0, or -1 when that one is no
// Unicode character, -2 when the area is full.
int CHARSET::AppendSjis(const wchar_t* pWide, size_t nWide, std::string& sSjis) {
    const CP932& t = Cp932();
    char* np = aBytes.data();
    int iResult = 0;
    for (size_t i = 0; i < nWide; ++i) {
        const char32_t ch = static_cast<char32_t>(pWide[i]);
        int iCode = ch <= 0xFFFF ? t.aEnc[ch] : kNone;
        if (iCode == kNone) {
            if (!IsUnicode(ch)) {
                iResult = -1;
                break;
            }
            iCode = gaiji.SendChar(ch);
        }
        if (iCode < 0) {
            iResult = -2;
            break;
        }
        if (iCode > 0xFF) *np++ = static_cast<char>(iCode >> 8);
        *np++ = static_cast<char>(iCode);
    }
    sSjis.append(aBytes.data(), static_cast<size_t>(np - aBytes.data()));
    return iResult;
}

// A charset may read two byte sequences as one text (a stateful one, one whose decoder takes a
// byte order mark, one with two codes for a character): such a file would not come back.
int CHARSET::Verify(const char* p, size_t n, const std::string& sSjis, int& iLine) {
    std::string sBack;
    if (FromSjis(sSjis.data(), sSjis.size(), sBack, iLine) != 0) return -3;
    const size_t iDiff = static_cast<size_t>(
        std::mismatch(p, p + n, sBack.data(), sBack.data() + sBack.size()).first - p);
    if (iDiff == n && sBack.size() == n) return 0;
    std::string sBefore;
    if (Decode(p, iDiff, sBefore, iLine) == 0) iLine = LineAt(sBefore);
    return -3;
}

int CHARSET::FromSjis(const char* p, size_t n, std::string& sOut, int& iLine) {
    sOut.clear();
    if (kind == SJIS) {
        sOut.assign(p, n);
        return 0;
    }
    iconv(cdOut, nullptr, nullptr, nullptr, nullptr);
    for (size_t i = 0; i < n;) {
        const size_t iPiece = i;
        size_t nWide = 0;
        for (; i < n && nWide < aWide.size(); ++nWide) {
            int iLen;
            const char32_t ch = CharAt(p, n, i, iLen, &gaiji);
            if (ch == kNoChar) {
                iLine = LineAt(p, i);
                return -1;
            }
            aWide[nWide] = static_cast<wchar_t>(ch);
            i += static_cast<size_t>(iLen);
        }
        size_t iBad;
        if (!Encode(aWide.data(), nWide, sOut, iBad)) {
            size_t iAt = iPiece;
            for (size_t k = 0; k < iBad; ++k)
                iAt += IsLead(static_cast<unsigned char>(p[iAt])) ? 2 : 1;
            iLine = LineAt(p, iAt);
            return -1;
        }
    }
    Pump(cdOut, nullptr, nullptr, aBytes, sOut); // a stateful charset's return to its start
    return 0;
}

// Appends pWide[0, nWide) in the charset; false when it cannot hold one, the first such at
// iBad.
bool CHARSET::Encode(const wchar_t* pWide, size_t nWide, std::string& sOut, size_t& iBad) {
    char* npIn = reinterpret_cast<char*>(const_cast<wchar_t*>(pWide));
    size_t nIn = nWide * sizeof(wchar_t);
    if (Pump(cdOut, &npIn, &nIn, aBytes, sOut) == 0) return true;
    iBad = static_cast<size_t>(reinterpret_cast<wchar_t*>(npIn) - pWide);
    return false;
}

void SjisToUtf8(const char* p, size_t n, std::string& sOut, const GAIJI* npGaiji) {
    sOut.clear();
    for (size_t i = 0; i < n;) {
        int iLen;
        const char32_t ch = CharAt(p, n, i, iLen, npGaiji);
        if (ch == kNoChar)
            sOut.append(p + i, static_cast<size_t>(iLen));
        else
            AppendUtf8(ch, sOut);
        i += static_cast<size_t>(iLen);
    }
}

bool LocaleIsUtf8(const char* szLcAll, const char* szLcCtype, const char* szLang) {
    for (const char* sz : {szLcAll, szLcCtype, szLang}) {
        if (!sz || !*sz) continue;
        const char* npSet = std::strchr(sz, '.');
        if (!npSet) return false;
        ++npSet;
        return Folded(npSet, npSet + std::strcspn(npSet, "@")) == "utf8";
    }
    return false;
}

namespace {

// The code points of East Asian width Wide or Fullwidth, as ranges.
constexpr char32_t kWideChars[][2] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F265}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E},
    {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E},
    {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4},
    {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// The Shift JIS codes (CP932) whose characters are not Wide or Fullwidth, nor any character,
// as ranges in code order: worked out from CP932 and Unicode's East Asian Width, so that a
// column is counted without decoding the line.
constexpr unsigned short kNarrowCodes[][2] = {
    {0x814C, 0x814C}, {0x814E, 0x814E}, {0x815C, 0x815D}, {0x8161, 0x8161}, {0x8163, 0x8168},
    {0x817D, 0x8180}, {0x8182, 0x8182}, {0x8185, 0x818E}, {0x8198, 0x81A6}, {0x81A8, 0x81AB},
    {0x81AD, 0x81C9}, {0x81CB, 0x824E}, {0x8259, 0x825F}, {0x827A, 0x8280}, {0x829B, 0x829E},
    {0x82F2, 0x82FC}, {0x8397, 0x875E}, {0x8776, 0x877D}, {0x8782, 0x8782}, {0x8784, 0x8784},
    {0x8790, 0x889E}, {0x9873, 0x989E}, {0xEAA5, 0xECFC}, {0xEEED, 0xEEF8}, {0xEF40, 0xFA53},
    {0xFA59, 0xFA5B}, {0xFC4C, 0xFCFC},
};

// Counted for the characters before every report's word: found in a few steps, not a walk over
// the table.
int SjisWidth(unsigned short wCode) {
    const auto* npAfter =
        std::upper_bound(std::begin(kNarrowCodes), std::end(kNarrowCodes), wCode,
                         [](unsigned short w, const unsigned short(&r)[2]) { return w < r[0]; });
    return npAfter != std::begin(kNarrowCodes) && wCode <= npAfter[-1][1] ? 1 : 2;
}

} // namespace

int DisplayWidth(char32_t ch) {
    for (const auto& r : kWideChars) {
        if (ch < r[0]) return 1;
        if (ch <= r[1]) return 2;
    }
    return 1;
}

int DisplayColumn(const char* p, size_t n, size_t iByte, const GAIJI* npGaiji, size_t iFrom,
                  int iFromColumn) {
    int iColumn = iFromColumn - 1;
    for (size_t i = iFrom; i < iByte && i < n;) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\t') {
            iColumn += TABSTOP - iColumn % TABSTOP;
        } else if (IsLead(c) && i + 1 < n) {
            const unsigned short wCode =
                static_cast<unsigned short>(c << 8 | static_cast<unsigned char>(p[i + 1]));
            const char32_t ch = npGaiji ? npGaiji->GetChar(wCode) : 0;
            iColumn += ch ? DisplayWidth(ch) : SjisWidth(wCode);
            ++i;
        } else {
            ++iColumn;
        }
        ++i;
    }
    return iColumn + 1;
}

bool LocaleIsUtf8() {
    return LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

bool LooksLikeUtf8(const char* p, size_t n) {
    const char* npHigh = FirstHigh(p, n);
    // Valid UTF-8 holds a multi-byte character exactly where it holds a byte above ASCII. Shift
    // JIS text nearly always fails at its first such character, without iconv: most of its
    // characters begin with a byte that no UTF-8 character begins with (0x81-0x9F, kana and
    // most kanji among them).
    if (npHigh == p + n) return false;
    const size_t nHigh = static_cast<size_t>(p + n - npHigh);
    return Utf8Len(npHigh, nHigh) > 0 && IsUtf8(npHigh, nHigh);
}

size_t Utf8CharLen(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF4) return 4;
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC2) return 2;
    return 1;
}

char32_t Utf8CodePoint(std::string_view s, size_t i, size_t& n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    n = Utf8CharLen(c);
    if (n == 1) return c < 0x80 ? c : U'\uFFFD';
    if (i + n > s.size()) {
        n = 1;
        return U'\uFFFD';
    }
    char32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            n = 1;
            return U'\uFFFD';
        }
        cp = cp << 6 | (t & 0x3F);
    }
    return cp;
}

int Utf8Len(const char* p, size_t n) {
    const unsigned char c = static_cast<unsigned char>(p[0]);
    unsigned char cLow = 0x80; // the range of the second byte
    unsigned char cHigh = 0xBF;
    size_t iLen = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        iLen = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        iLen = 3;
        if (c == 0xE0) cLow = 0xA0;
        if (c == 0xED) cHigh = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        iLen = 4;
        if (c == 0xF0) cLow = 0x90;
        if (c == 0xF4) cHigh = 0x8F;
    } else {
        return -1;
    }
    for (size_t i = 1; i < iLen && i < n; i++) {
        const unsigned char cNext = static_cast<unsigned char>(p[i]);
        if (i == 1 ? (cNext < cLow || cNext > cHigh) : (cNext < 0x80 || cNext > 0xBF)) return -1;
    }
    return n < iLen ? 0 : static_cast<int>(iLen);
}

} // namespace charconv
