// SRCTEXT: the file is read in chunks and cut into lines as it comes, so that it is held once,
// in its line form, and never in its raw form beside it; only a file to be converted is held
// whole first, as a chunk could end inside a character.
#include "foundation/srctext.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/charconv.h"
#include "foundation/dosfile.h"
#include "foundation/jctype.h"

namespace {

constexpr char32_t BOM = 0xFEFF;

// The chunk a read takes; lines are taken out of it at once. On the heap: a buffer on the
// stack would cost every level of nested headers.
constexpr size_t CHUNK = 65536;

// A byte order mark has no Shift JIS form: the table gave it a code.
bool BeginsWithBom(const std::string& sSjis, const charconv::GAIJI& Gaiji) {
    if (sSjis.size() < 2 || !IsLead(static_cast<unsigned char>(sSjis[0]))) return false;
    const unsigned char cLead = static_cast<unsigned char>(sSjis[0]);
    const unsigned char cTrail = static_cast<unsigned char>(sSjis[1]);
    return Gaiji.GetChar(static_cast<unsigned short>(cLead << 8 | cTrail)) == BOM;
}

} // namespace

SRCTEXT::SRCTEXT() : iStart(1, 0), Rule(true) {}

// Out of line: the frame of every level of nested headers, which destroys one, stays small.
SRCTEXT::~SRCTEXT() = default;

void SRCTEXT::Clear() {
    iLen = 0;
    iStart.assign(1, 0);
    LoneCrLines.clear();
    Rule = TEXTRULE(true);
    sHead.clear();
    iConvStatus = iConvLine = 0;
}

// The n bytes at p, the next ones of the file; true when a Ctrl-Z ended the text there.
bool SRCTEXT::TakeText(const char* p, size_t n) {
    // Each byte gives at most two ("\n" and a terminator for a line end of one byte), and a CR
    // of the last chunk may end a line here.
    Room(2 * n + 2);
    return !Rule.Take(
        p, n, [this](const char* q, size_t k) { Put(q, k); },
        [this](bool bLoneCr) { EndLine(bLoneCr); });
}

void SRCTEXT::Room(size_t n) {
    if (iLen + n <= iCap) return;
    const size_t iNew = std::max(2 * iCap, iLen + n);
    std::unique_ptr<char[]> npNew(new char[iNew]);
    if (iLen) std::memcpy(npNew.get(), npText.get(), iLen);
    npText = std::move(npNew);
    iCap = iNew;
}

void SRCTEXT::EndLine(bool bLoneCr) {
    Put("\n", 2); // the line end and the terminator
    iStart.push_back(iLen);
    if (bLoneCr) LoneCrLines.push_back(GetLineSum());
}

// A last line without a line end keeps its bytes and gets only its terminator.
void SRCTEXT::EndText() {
    Room(2);
    Rule.Finish([this](const char* q, size_t k) { Put(q, k); },
                [this](bool bLoneCr) { EndLine(bLoneCr); });
    if (iLen == iStart.back()) return;
    Room(1);
    Put("", 1);
    iStart.push_back(iLen);
}

// A byte order mark is no text the passes should see: a "//INCLUDE=" line after it would not
// begin in column 1.
int SRCTEXT::SendConverted(const std::string& sRaw, charconv::CHARSET& Charset) {
    std::string sSjis;
    iConvStatus = Charset.ToSjis(sRaw.data(), sRaw.size(), sSjis, iConvLine);
    if (iConvStatus != 0) return -4;
    if (BeginsWithBom(sSjis, Charset.GetGaiji())) sHead = sSjis.substr(0, 2);
    Room(2 * sSjis.size() + 2);
    iStart.reserve(sSjis.size() / 16 + 2);
    TakeText(sSjis.data() + sHead.size(), sSjis.size() - sHead.size());
    EndText();
    return 0;
}

int SRCTEXT::SendText(const std::string& sBytes, charconv::CHARSET* npCharset) {
    Clear();
    if (npCharset) return SendConverted(sBytes, *npCharset);
    Room(2 * sBytes.size() + 2);
    iStart.reserve(sBytes.size() / 16 + 2);
    TakeText(sBytes.data(), sBytes.size());
    EndText();
    return 0;
}

int SRCTEXT::SendFileName(const char* _szFile, charconv::CHARSET* npCharset) {
    Clear();
    if (npCharset) {
        std::string sRaw;
        if (!dos::ReadWhole(_szFile, sRaw)) return -1;
        return SendConverted(sRaw, *npCharset);
    }
    struct stat st;
    const int fd = dos::OpenRead(_szFile, st);
    if (fd < 0) return -1;
    // Room for the text at its largest (every byte a line end of its own, "\n" and a
    // terminator): it is never moved while it grows, and the part not written costs nothing.
    // The lines' places for lines of 16 bytes on average, so that they are rarely moved either.
    if (st.st_size > 0) {
        Room(2 * static_cast<size_t>(st.st_size) + 2);
        iStart.reserve(static_cast<size_t>(st.st_size) / 16 + 2);
    }
    // The file (a regular one) ends where fstat said, without a last read to see it; one that
    // says it is empty (as those of /proc do) is read until it ends.
    const off_t iSize = st.st_size > 0 ? st.st_size : -1;
    off_t iGot = 0;
    ssize_t n = 0;
    const std::unique_ptr<char[]> szChunk(new char[CHUNK]);
    for (bool bEnd = false;
         !bEnd && iGot != iSize && (n = dos::ReadSome(fd, szChunk.get(), CHUNK)) > 0; iGot += n)
        bEnd = TakeText(szChunk.get(), static_cast<size_t>(n));
    const int iClose = ::close(fd);
    if (n < 0) {
        Clear();
        return -2;
    }
    EndText();
    return iClose == 0 ? 0 : -3;
}
