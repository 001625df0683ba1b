// STR: the bounded string laid over a caller's character array. Every assignment, append and
// read keeps at most capacity - 1 bytes and cuts silently; bytes after the text stay zero.
#pragma once

#include <cstdio>
#include <string_view>

class STR {
  public:
    // Lays the string over npBuff of iSize1 bytes and clears the whole array.
    STR(int iSize1, char* npBuff);
    // Allocates its own cleared buffer; capacity 0 when the allocation fails.
    explicit STR(int iSize1);
    // A copy is a second handle on the same buffer and never owns it.
    STR(const STR& clsSrc);
    STR& operator=(const STR&) = delete;
    ~STR();

    int GetSize() const { return iSize; }
    char* GetAdd() const { return szBuff; }
    int Clear();
    int MoveFrom(const char* szSrc);
    int MoveTo(char* szDest) const;
    int MovoTo(STR& clsDest) const; // sic: the historical name of the STR-to-STR copy
    int Comp(const char* szSrc) const;
    int Comp(const STR& clsSrc) const;
    int Search(const char* szKey) const;
    int Seach(const STR& clsKey) const; // sic: Search for an STR key
    int GetCharEntry(char c) const;

  private:
    int iSize;     // capacity, terminator included; 0: no usable buffer
    char* szBuff;  // the buffer of iSize bytes
    char cPlaceID; // 1: allocated here and released here; 2: the caller's
};

char* operator<<(STR& Dest, const char* szSrc);
char* operator<<(STR& Dest, STR Src);
char* operator+(STR& Dest, const char* szSrc);
char* operator+(STR& Dest, STR Src);
int operator==(const STR& Dest, const char* szSrc);
int operator==(const STR& Dest, STR Src);
int operator!=(const STR& Dest, const char* szSrc);
int operator!=(const STR& Dest, STR Src);
int operator|(const STR& Dest, const char* szSrc);
int operator|(const STR& Dest, STR Src);

// One line into Dest (at most capacity - 1 bytes, the line feed kept); -1 at the end of the file.
int Read(STR& Dest, FILE* fp);
// The text unchanged, no line end added; -1 when the stream reports a failure.
int Write(const STR& Src, FILE* fp);
// The same for text of any length that no STR holds.
int Write(std::string_view sSrc, FILE* fp);
