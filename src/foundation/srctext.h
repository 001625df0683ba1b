// SRCTEXT: a text file read whole, once, and cut into its lines by the rules of text mode (a
// lone CR ends a line too), so that every pass over a source walks the same lines of any length
// without reading it again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/linereader.h"

namespace charconv {
class CHARSET;
}

class SRCTEXT {
  public:
    SRCTEXT();
    ~SRCTEXT();
    SRCTEXT(const SRCTEXT&) = delete;
    SRCTEXT& operator=(const SRCTEXT&) = delete;

    // Reads _szFile (through dos::OsPath, in binary) and replaces the lines held. A Ctrl-Z ends
    // the text; a line ends at LF, CR LF or a lone CR, found byte by byte. With npCharset the
    // file's bytes are read whole and converted into Shift JIS first, and the rules apply to the
    // converted text; a byte order mark at its start is taken off (GetHead). 0; -1 when the file
    // can't be opened (a directory neither), or, to be converted, read; -2 when reading failed
    // (no line is held then); -3 when the file was read whole but its close failed (the lines
    // are held); -4 when its bytes did not convert (no line is held): GetConvStatus and
    // GetConvLine tell why and where.
    int SendFileName(const char* _szFile, charconv::CHARSET* npCharset = nullptr);
    // The same for a file's bytes given in memory: 0, or -4 when they did not convert.
    int SendText(const std::string& sBytes, charconv::CHARSET* npCharset = nullptr);
    // After -4: the status of CHARSET::ToSjis (-1 bytes not valid in the charset, -2 the
    // user-defined area full, -3 text that would not be written back as read) and its line.
    int GetConvStatus() const { return iConvStatus; }
    int GetConvLine() const { return iConvLine; }
    // What the conversion took off the start of the text, in Shift JIS, for the output to put
    // back before its first line: a byte order mark in the code the run's table gave it; empty
    // when there was none or nothing was converted.
    const std::string& GetHead() const { return sHead; }
    // Every line held, one after the other, each with its "\n" (if any) and its terminator.
    std::string_view GetText() const { return std::string_view(npText.get(), iLen); }
    int GetLineSum() const { return static_cast<int>(iStart.size()) - 1; }
    // Line _iLine, from 1 to GetLineSum(), as the line reader of STR gives a line: its bytes,
    // "\n" for its line end and a terminator; a last line without a line end gets no "\n".
    // Valid while the object lives and reads no other file. A zero byte inside the line ends it
    // for a reader of C strings; GetLineLen counts every byte up to the terminator added.
    const char* GetLine(int _iLine) const { return npText.get() + iStart[_iLine - 1]; }
    size_t GetLineLen(int _iLine) const { return iStart[_iLine] - iStart[_iLine - 1] - 1; }
    // True when line _iLine ended at a lone CR (its "\n" then stands for that CR).
    bool IsLoneCr(int _iLine) const {
        return !LoneCrLines.empty() &&
               std::binary_search(LoneCrLines.begin(), LoneCrLines.end(), _iLine);
    }

  private:
    void Clear();
    // Room for n more bytes of text, which keeps what it holds.
    void Room(size_t n);
    void Put(const char* p, size_t n) {
        std::memcpy(npText.get() + iLen, p, n);
        iLen += n;
    }
    int SendConverted(const std::string& sRaw, charconv::CHARSET& Charset);
    bool TakeText(const char* p, size_t n);
    // Once a line: kept inline in the reading of each chunk.
    [[gnu::always_inline]] inline void EndLine(bool bLoneCr);
    void EndText();

    // Every line, each with its "\n" (if any) and a terminator, in a buffer that only grows
    // where it is written: room reserved for the largest text costs nothing while unused.
    std::unique_ptr<char[]> npText;
    size_t iLen = 0;
    size_t iCap = 0;
    std::vector<size_t> iStart;   // where each line begins, then where the text ends
    std::vector<int> LoneCrLines; // the lines that ended at a lone CR, in order (few, if any)
    TEXTRULE Rule;                // the line ends as they come, a lone CR ending a line too
    std::string sHead;            // taken off the converted text's start (GetHead)
    int iConvStatus = 0;          // of the last conversion that failed
    int iConvLine = 0;
};
