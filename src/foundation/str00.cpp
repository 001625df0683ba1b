// STR: the bounded string laid over a caller's character array.
#include "foundation/str00.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "foundation/dosfile.h"

namespace {

// Length of the text: up to the first zero, never more than capacity - 1 bytes.
size_t TextLen(const STR& s) {
    if (s.GetSize() <= 0) return 0;
    return strnlen(s.GetAdd(), static_cast<size_t>(s.GetSize() - 1));
}

const char* TextOf(const STR& s) {
    return s.GetSize() > 0 ? s.GetAdd() : "";
}

// Assignment: the first min(n, capacity - 1) bytes of p, every byte after them zero. The
// source may lie in the string's own buffer (an assignment of its own tail).
int Assign(STR& d, const char* p, size_t n) {
    if (d.GetSize() <= 0) return -1;
    const size_t iCap = static_cast<size_t>(d.GetSize());
    if (n > iCap - 1) n = iCap - 1;
    std::memmove(d.GetAdd(), p, n);
    std::memset(d.GetAdd() + n, 0, iCap - n);
    return static_cast<int>(n);
}

// Append in place of at most nSrc bytes of p, cut at the capacity. The text may be the
// string's own: it is copied behind itself, never over itself.
void Append(STR& d, const char* p, size_t nSrc) {
    if (d.GetSize() <= 0) return;
    const size_t iLen = TextLen(d);
    const size_t iRoom = static_cast<size_t>(d.GetSize()) - 1 - iLen;
    const size_t n = strnlen(p, nSrc < iRoom ? nSrc : iRoom);
    std::memmove(d.GetAdd() + iLen, p, n);
    d.GetAdd()[iLen + n] = '\0';
}

// Three-way comparison of bytes as unsigned values, the terminator taking part.
int Compare(const char* a, size_t na, const char* b, size_t nb) {
    for (size_t i = 0;; ++i) {
        int ca = i < na ? static_cast<unsigned char>(a[i]) : 0;
        int cb = i < nb ? static_cast<unsigned char>(b[i]) : 0;
        if (ca != cb || ca == 0) return ca - cb;
    }
}

// Offset of the first occurrence of key in s's text; 0 for an empty key, -1 when absent.
int Find(const STR& s, const char* szKey, size_t nKey) {
    if (nKey == 0) return 0;
    const char* p = TextOf(s);
    const void* hit = memmem(p, TextLen(s), szKey, nKey);
    return hit ? static_cast<int>(static_cast<const char*>(hit) - p) : -1;
}

bool Equal(const STR& a, const char* b, size_t nb) {
    return Compare(TextOf(a), TextLen(a), b, nb) == 0;
}

} // namespace

STR::STR(int iSize1, char* npBuff) : iSize(0), szBuff(npBuff), cPlaceID(2) {
    if (!npBuff || iSize1 <= 0) return;
    iSize = iSize1;
    std::memset(szBuff, 0, static_cast<size_t>(iSize));
}

STR::STR(int iSize1) : iSize(0), szBuff(nullptr), cPlaceID(1) {
    if (iSize1 <= 0) return;
    szBuff = new (std::nothrow) char[static_cast<size_t>(iSize1)]();
    if (szBuff) iSize = iSize1;
}

STR::STR(const STR& clsSrc) : iSize(clsSrc.iSize), szBuff(clsSrc.szBuff), cPlaceID(2) {}

STR::~STR() {
    if (cPlaceID == 1 && iSize != 0) delete[] szBuff;
    iSize = 0;
}

int STR::Clear() {
    if (iSize > 0) std::memset(szBuff, 0, static_cast<size_t>(iSize));
    return 0;
}

int STR::MoveFrom(const char* szSrc) {
    if (iSize <= 0) return -1;
    return Assign(*this, szSrc, strnlen(szSrc, static_cast<size_t>(iSize - 1)));
}

int STR::MoveTo(char* szDest) const {
    if (iSize <= 0) return -1;
    const size_t n = TextLen(*this);
    std::memcpy(szDest, szBuff, n);
    szDest[n] = '\0';
    return 0;
}

int STR::MovoTo(STR& clsDest) const {
    if (iSize <= 0) return -1;
    return Assign(clsDest, szBuff, TextLen(*this));
}

int STR::Comp(const char* szSrc) const {
    if (iSize <= 0) return -1;
    return Compare(szBuff, TextLen(*this), szSrc, std::strlen(szSrc));
}

int STR::Comp(const STR& clsSrc) const {
    if (iSize <= 0) return -1;
    return Compare(szBuff, TextLen(*this), TextOf(clsSrc), TextLen(clsSrc));
}

int STR::Search(const char* szKey) const {
    if (iSize <= 0) return -1;
    return Find(*this, szKey, std::strlen(szKey));
}

int STR::Seach(const STR& clsKey) const {
    if (iSize <= 0) return -1;
    return Find(*this, TextOf(clsKey), TextLen(clsKey));
}

int STR::GetCharEntry(char c) const {
    if (iSize <= 0) return -1;
    const size_t n = TextLen(*this);
    if (c == '\0') return static_cast<int>(n);
    const void* hit = std::memchr(szBuff, c, n);
    return hit ? static_cast<int>(static_cast<const char*>(hit) - szBuff) : -1;
}

char* operator<<(STR& Dest, const char* szSrc) {
    Dest.MoveFrom(szSrc);
    return Dest.GetAdd();
}

char* operator<<(STR& Dest, STR Src) {
    Assign(Dest, TextOf(Src), TextLen(Src));
    return Dest.GetAdd();
}

char* operator+(STR& Dest, const char* szSrc) {
    Append(Dest, szSrc, SIZE_MAX);
    return Dest.GetAdd();
}

char* operator+(STR& Dest, STR Src) {
    Append(Dest, TextOf(Src), TextLen(Src));
    return Dest.GetAdd();
}

int operator==(const STR& Dest, const char* szSrc) {
    return Equal(Dest, szSrc, std::strlen(szSrc));
}

int operator==(const STR& Dest, STR Src) {
    return Equal(Dest, TextOf(Src), TextLen(Src));
}

int operator!=(const STR& Dest, const char* szSrc) {
    return !(Dest == szSrc);
}

int operator!=(const STR& Dest, STR Src) {
    return !(Dest == Src);
}

int operator|(const STR& Dest, const char* szSrc) {
    return Find(Dest, szSrc, std::strlen(szSrc)) >= 0;
}

int operator|(const STR& Dest, STR Src) {
    return Find(Dest, TextOf(Src), TextLen(Src)) >= 0;
}

int Read(STR& Dest, FILE* fp) {
    if (Dest.GetSize() <= 1) {
        Dest.Clear();
        return -1;
    }
    char* szBuff = Dest.GetAdd();
    const size_t iCap = static_cast<size_t>(Dest.GetSize());
    size_t n = 0; // the text: up to a zero byte that cuts the line short
    int iGot = dos::ReadTextLine(fp, szBuff, Dest.GetSize(), n);
    if (iGot == -1) {
        Dest.Clear();
        iGot = std::fgets(szBuff, Dest.GetSize(), fp) ? 1 : 0;
        n = std::strlen(szBuff);
    }
    if (iGot == 0) {
        Dest.Clear();
        return -1;
    }
    // Every byte after the text is zero.
    std::memset(szBuff + n, 0, iCap - n);
    return 0;
}

int Write(const STR& Src, FILE* fp) {
    return Write(std::string_view(TextOf(Src), TextLen(Src)), fp);
}

int Write(std::string_view sSrc, FILE* fp) {
    const size_t n = sSrc.size();
    // The program has one thread: the stream needs no lock for each line.
    if (n && fwrite_unlocked(sSrc.data(), 1, n, fp) != n) return -1;
    return ferror_unlocked(fp) ? -1 : 0;
}
