// SRCTEXT: a text file read whole, once, and cut into its lines by the rules of text mode, so
// that every pass over a source walks the same lines of any length without reading it again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

class SRCTEXT {
  public:
    SRCTEXT();
    SRCTEXT(const SRCTEXT&) = delete;
    SRCTEXT& operator=(const SRCTEXT&) = delete;

    // Reads _szFile (through dos::OsPath, in binary) and replaces the lines held. A Ctrl-Z ends
    // the text; a line ends at LF, CR LF or a lone CR, found byte by byte. 0; -1 when the file
    // can't be opened (a directory neither); -2 when reading failed (no line is held then); -3
    // when the file was read whole but its close failed (the lines are held).
    int SendFileName(const char* _szFile);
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
    void Take(const char* p, size_t n);
    void EndLine(bool bLoneCr);
    void EndText();

    // Every line, each with its "\n" (if any) and a terminator, in a buffer that only grows
    // where it is written: room reserved for the largest text costs nothing while unused.
    std::unique_ptr<char[]> npText;
    size_t iLen = 0;
    size_t iCap = 0;
    std::vector<size_t> iStart;   // where each line begins, then where the text ends
    std::vector<int> LoneCrLines; // the lines that ended at a lone CR, in order (few, if any)
    bool bCrPending = false;      // the bytes taken so far end in a CR: a LF may follow
};
