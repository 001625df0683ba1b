// The lines of the program's text files, by the rules of DOS text stated once (TEXTRULE): a
// Ctrl-Z ends the text; a line ends at LF or CR LF, given as "\n"; a lone CR is a byte of its
// line, as a text stream reads it, or ends its line too, as a source's lines end. LINEREADER
// gives the lines of a file one by one, read whole and through the charset stage first.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace charconv {
class CHARSET;
}

constexpr char CTRLZ = 0x1A;

// The rules over a text that comes in pieces of any size.
class TEXTRULE {
  public:
    explicit TEXTRULE(bool _bLoneCrEnds) : bLoneCrEnds(_bLoneCrEnds) {}

    // The next n bytes at p: Text(q, k) for each run of bytes of a line, End(bLoneCr) at each
    // line end (bLoneCr for one at a lone CR). A CR at the end of the piece waits for the next
    // byte. False once a Ctrl-Z ended the text: nothing after it is taken, this time or later.
    template <class TEXT, class END> bool Take(const char* p, size_t n, TEXT Text, END End) {
        if (bEnded) return false;
        if (const void* np = std::memchr(p, CTRLZ, n)) {
            n = static_cast<size_t>(static_cast<const char*>(np) - p);
            bEnded = true;
        }
        Lines(p, p + n, Text, End);
        return !bEnded;
    }
    // The end of the text: a CR that waited is a lone one.
    template <class TEXT, class END> void Finish(TEXT Text, END End) {
        if (!bCrPending) return;
        bCrPending = false;
        LoneCr(Text, End);
    }

  private:
    template <class TEXT, class END> void LoneCr(TEXT Text, END End) {
        if (bLoneCrEnds)
            End(true);
        else
            Text("\r", 1);
    }
    // The next LF is searched once for all the lines before it, so that a text of lone CRs is
    // not searched to its end for every line.
    template <class TEXT, class END>
    void Lines(const char* p, const char* npEnd, TEXT Text, END End) {
        if (bCrPending && p < npEnd) {
            bCrPending = false;
            if (*p == '\n') {
                ++p;
                End(false);
            } else {
                LoneCr(Text, End);
            }
        }
        const char* npLf = NextLf(p, npEnd);
        while (p < npEnd) {
            if (p > npLf) npLf = NextLf(p, npEnd);
            const char* npCr =
                static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(npLf - p)));
            const char* q = npCr ? npCr : npLf;
            if (q > p) Text(p, static_cast<size_t>(q - p));
            if (q == npEnd) return;
            if (q == npLf) {
                End(false);
                p = q + 1;
            } else if (q + 1 == npEnd) {
                bCrPending = true; // the next piece tells whether an LF follows
                return;
            } else if (q[1] == '\n') {
                End(false);
                p = q + 2;
            } else {
                LoneCr(Text, End);
                p = q + 1;
            }
        }
    }
    static const char* NextLf(const char* p, const char* npEnd) {
        const void* np = std::memchr(p, '\n', static_cast<size_t>(npEnd - p));
        return np ? static_cast<const char*>(np) : npEnd;
    }

    bool bLoneCrEnds;
    bool bCrPending = false;
    bool bEnded = false;
};

// A text file's lines one by one, as a text stream reads them (a lone CR stays in its line),
// each with its "\n" where it has one.
class LINEREADER {
  public:
    // iMax: the bytes of a line that one Next gives at most, a longer line coming in pieces of
    // iMax bytes, as a reader into a buffer of iMax + 1 bytes gets it; 0: each line whole.
    explicit LINEREADER(size_t _iMax = 0) : iMax(_iMax) {}

    // Reads _szFile (through dos::OsPath) whole, in npCharset (null: Shift JIS taken as it
    // stands; a Shift JIS charset beside converted sources makes the run's table take the codes
    // of the user-defined area it holds). 0; -1 when it can't be read (errno says why); -4 when
    // its bytes did not convert: GetConvStatus (CHARSET::ToSjis's) and GetConvLine tell.
    int SendFileName(const char* _szFile, charconv::CHARSET* npCharset = nullptr);
    // The same over bytes in memory.
    int SendText(const std::string& sBytes, charconv::CHARSET* npCharset = nullptr);
    int GetConvStatus() const { return iConvStatus; }
    int GetConvLine() const { return iConvLine; }
    // The next line, or the next piece of a long one, valid until the next call; false at the
    // end of the text.
    bool Next(std::string_view& sLine);
    // Whether the text reads back as it was written: no Ctrl-Z ended it, and it is empty or
    // its last line has its line end, so that a line appended reads back as itself.
    bool IsWhole() const { return !bCut && (sText.empty() || sText.back() == '\n'); }

  private:
    size_t iMax;
    std::string sText; // the lines one after the other, each line end as "\n"
    size_t iAt = 0;
    bool bCut = false; // a Ctrl-Z ended the text
    int iConvStatus = 0;
    int iConvLine = 0;
};
