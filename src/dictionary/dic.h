// JC_DIC: one dictionary, an ordered list of records "Japanese,ASCII[,comment]" kept in a
// working file of its own; searched by Japanese name, the earliest record winning.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/buflen.h"

class STR;
namespace charconv {
class CHARSET;
}

// A search key with its hash, worked out once where one word is looked up in several
// dictionaries. Refers to the key's bytes, which must outlive it.
struct DICKEY {
    explicit DICKEY(const char* szKey);
    DICKEY(const char* p, size_t n); // the n bytes at p, not terminated
    std::string_view sKey;
    uint32_t dwHash;
};

// The mirror of a dictionary file: the bytes written to it successfully, as the text-stream
// reader gives them back (a Ctrl-Z ends the file for every reader), cut into records as Read
// cuts lines (at a line feed or after 255 bytes), with an index from field 0 to the first
// record that carries it. Searches and record reads answer from it instead of reading the file
// from its first record. It is dropped for good as soon as it may differ from the file: when
// the file could not be created or appended, or a write or close failed; the file itself is
// read from then on. A file changed by another program during a run is the one case where the
// answers differ from reading the file: the mirror still holds what this dictionary wrote (and
// records go on into the file as it was when appending opened it).
// Two reads that cost next to nothing still go to the file, so that a file lost during a run is
// reported there as before: a search of a dictionary without records, and the read of record 0.
class DICMIRROR {
  public:
    DICMIRROR() = default;
    DICMIRROR(const DICMIRROR&) = delete;
    DICMIRROR& operator=(const DICMIRROR&) = delete;

    bool IsValid() const { return bValid; }
    void Drop();
    // n bytes in memory form that reached the file (Write never writes a zero byte).
    void Append(const char* p, size_t n);
    // The first record below iLimit whose field 0 is the key, or -1. Found: bValue whether the
    // record has a field 1, and sValue that field.
    int Find(const DICKEY& Key, int iLimit, std::string_view& sValue, bool& bValue) const;
    // Record i as Read delivers it, or null when the file ends before it.
    const std::string* Rec(int i) const;

  private:
    // A place of the index: the hash of a field 0 and where, in Fields, the first finished
    // record that has it is described: its index (4 bytes, as in memory), the lengths of its
    // fields 0 and 1 (a byte each: a record is never longer than 255 bytes), whether it has a
    // field 1 (a byte), then the two fields. A search that hits reads the place and one run of
    // bytes.
    struct SLOT {
        uint32_t dwHash;
        uint32_t iAt; // FREE: no record
    };
    static constexpr uint32_t FREE = UINT32_MAX;
    static constexpr size_t ENTRYHEAD = sizeof(int) + 3;
    static_assert(RECBUF - 1 <= UINT8_MAX, "a field's length fits its byte");

    void Finish();
    // The place of field 0 sKey with hash dwHash, or the free place where it would go.
    size_t Place(uint32_t dwHash, std::string_view sKey) const;
    void Grow();

    bool bValid = true;
    bool bEnded = false;          // a Ctrl-Z was written: nothing after it can be read
    std::deque<std::string> Recs; // finished records; a deque never moves them
    std::string Fields;           // the records of the index, described one after the other
    std::string Tail;             // the last record while it may still grow (no line feed yet)
    std::vector<SLOT> Index;      // open addressing, a power of two places, at most half taken
    size_t iTaken = 0;
};

// Field _iField of the record _szRec, fields cut at commas only (the last one ends at the line
// end); empty when the record ends first.
std::string_view RecField(const char* _szRec, int _iField);

// Closes the dictionary file that appending keeps open between records (it holds every record
// already), so that a close of all streams after it counts only the others.
void CloseDicFiles();

class JC_DIC {
  public:
    JC_DIC();
    ~JC_DIC();
    JC_DIC(const JC_DIC&) = delete;
    JC_DIC& operator=(const JC_DIC&) = delete;

    // Copies a constant dictionary file record by record, read in npCharset as OpenTextIn reads
    // (null: Shift JIS as it stands). 0, or -1 when a file can't be opened or the constant
    // file's bytes did not convert (reported).
    int ReadConstData(const char* _szConstDataFile, charconv::CHARSET* npCharset = nullptr);
    // Appends "J,C[,comment]\n"; -1 when the file cannot be opened (reported, with every stream
    // of the run closed, as when this ended the program; now the run goes on without the
    // record and writes no output) or written. The file stays
    // open for the next record, and holds each record when this returns. Names of any length: a
    // record that would pass 255 bytes with its line end is cut between characters, its comment
    // first, then the names.
    int SendData(const char* _szKataJ, const char* _szKataC, const char* _szComment);
    // Index of the first record whose field 0 is _szKey, its field 1 written into _szKataC
    // (WORDBUF bytes, zero-filled: no terminator is written); -1 when none.
    int SearchDicC(const char* _szKey, char* _szKataC);
    // The same search, field 1 given as the text it leaves in the receiver; the view is valid
    // until the dictionary changes.
    int SearchDicC(const DICKEY& Key, std::string_view& sKataC);
    int GetEntrySum();
    // Record _iEntry with its newline into _szRec (RECBUF bytes); -1 when there is none.
    int GetRec(char* _szRec, int _iEntry);

  private:
    int GetField(int _iFieldEntry, const char* _szRec, char* _szData);
    // Writes strRec (over szRec) to the open file and keeps its bytes in the mirror. 0 or -1.
    int WriteRec(const STR& strRec);
    // Closes the file; a failed close drops the mirror. The result of the close.
    int CloseDic();

    int iEntrySum;
    char szDicFile[PATHBUF];
    FILE* SysDic;
    char szRec[RECBUF];
    char szKataC[WORDBUF]; // the receiver of a search by the file
    DICMIRROR Mirror;
};
