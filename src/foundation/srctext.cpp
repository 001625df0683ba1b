// SRCTEXT: the file is read in chunks and cut into lines as it comes, so that it is held once,
// in its line form, and never in its raw form beside it.
#include "foundation/srctext.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "foundation/dosfile.h"

namespace {

constexpr char CTRLZ = 0x1A;

// The chunk a read takes; lines are taken out of it at once. One for all objects: reading
// never nests, and a buffer on the stack would cost every level of nested headers.
char szChunk[65536];

// The first LF in [p, npEnd), or npEnd.
const char* NextLf(const char* p, const char* npEnd) {
    const void* np = std::memchr(p, '\n', static_cast<size_t>(npEnd - p));
    return np ? static_cast<const char*>(np) : npEnd;
}

} // namespace

SRCTEXT::SRCTEXT() : iStart(1, 0) {}

void SRCTEXT::Clear() {
    iLen = 0;
    iStart.assign(1, 0);
    LoneCrLines.clear();
    bCrPending = false;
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

// The n bytes at p, the next ones of the file. The next LF is searched once for all the lines
// before it, so that a file of lone CRs is not searched to its end for every line.
void SRCTEXT::Take(const char* p, size_t n) {
    const char* npEnd = p + n;
    // Each byte gives at most two ("\n" and a terminator for a line end of one byte), and a CR
    // of the last chunk may end a line here.
    Room(2 * n + 2);
    if (bCrPending && p < npEnd) {
        bCrPending = false;
        const bool bLf = *p == '\n';
        if (bLf) ++p;
        EndLine(!bLf);
    }
    const char* npLf = NextLf(p, npEnd); // the first LF from p on, or npEnd
    while (p < npEnd) {
        if (p > npLf) npLf = NextLf(p, npEnd);
        const char* npCr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(npLf - p)));
        const char* q = npCr ? npCr : npLf;
        Put(p, static_cast<size_t>(q - p));
        if (q == npEnd) return;
        if (q == npLf) {
            EndLine(false);
            p = q + 1;
        } else if (q + 1 == npEnd) {
            bCrPending = true; // the next chunk tells whether an LF follows
            return;
        } else {
            const bool bLf = q[1] == '\n';
            EndLine(!bLf);
            p = q + (bLf ? 2 : 1);
        }
    }
}

// A last line without a line end keeps its bytes and gets only its terminator.
void SRCTEXT::EndText() {
    if (bCrPending) {
        bCrPending = false;
        EndLine(true);
    }
    if (iLen == iStart.back()) return;
    Room(1);
    Put("", 1);
    iStart.push_back(iLen);
}

int SRCTEXT::SendFileName(const char* _szFile) {
    Clear();
    FILE* fp = dos::fopen(_szFile, "rb");
    if (!fp) return -1;
    // Room for the text at its largest (every byte a line end of its own, "\n" and a
    // terminator): it is never moved while it grows, and the part not written costs nothing.
    // The lines' places for lines of 16 bytes on average, so that they are rarely moved either.
    struct stat st;
    if (::fstat(fileno(fp), &st) == 0 && st.st_size > 0) {
        Room(2 * static_cast<size_t>(st.st_size) + 2);
        iStart.reserve(static_cast<size_t>(st.st_size) / 16 + 2);
    }
    bool bEnd = false;
    while (!bEnd) {
        size_t n = std::fread(szChunk, 1, sizeof szChunk, fp);
        if (n == 0) break;
        if (const void* np = std::memchr(szChunk, CTRLZ, n)) {
            n = static_cast<size_t>(static_cast<const char*>(np) - szChunk);
            bEnd = true;
        }
        Take(szChunk, n);
    }
    const bool bError = std::ferror(fp) != 0;
    const int iClose = dos::fclose(fp);
    if (bError) {
        Clear();
        return -2;
    }
    EndText();
    return iClose == 0 ? 0 : -3;
}
