// JC_DIC: one dictionary, an ordered list of records "Japanese,ASCII[,comment]" kept in a
// working file of its own; searched by Japanese name, the earliest record winning.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/buflen.h"
#include "message/msgtab.h"

class DIAG;
namespace charconv {
class CHARSET;
}
class JC_DIC;

// A search key with its hash, worked out once where one word is looked up in several
// dictionaries. Refers to the key's bytes, which must outlive it.
struct DICKEY {
    explicit DICKEY(const char* szKey);
    DICKEY(const char* p, size_t n); // the n bytes at p, not terminated
    std::string_view sKey;
    uint32_t dwHash;
};

// The mirror of a dictionary file: the bytes written to it (or to the stream that holds them
// back for it) successfully, as the text-stream
// reader gives them back (a Ctrl-Z ends the file for every reader), cut into records at each
// line feed, whatever their length, with an index from field 0 to the first record that
// carries it. Searches and record reads answer from it instead of reading the file
// from its first record. It is dropped for good as soon as it may differ from the file: when
// the file could not be created or appended, or a write, flush or close failed; the file itself is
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
    // record has a field 1, and sValue that field. Here, so that a line's words are looked up
    // without a call each.
    int Find(const DICKEY& Key, int iLimit, std::string_view& sValue, bool& bValue) const {
        if (!Index.empty()) {
            const SLOT& Slot = Index[Place(Key.dwHash, Key.sKey)];
            if (Slot.iAt != FREE) return Entry(Slot.iAt, iLimit, sValue, bValue);
        }
        // The record still growing comes after every finished one.
        return Tail.empty() ? -1 : FindTail(Key, iLimit, sValue, bValue);
    }
    // Record i as the file holds it (with its line end, but for a last one still without), or
    // null when the file ends before it.
    const std::string* Rec(int i) const;

  private:
    // A place of the index: the hash of a field 0 and where, in Fields, the first finished
    // record that has it is described: its index (4 bytes, as in memory), the lengths of its
    // fields 0 and 1 (4 bytes each: a field has any length, and Fields holds them all below
    // FREE), whether it has a field 1 (a byte), then the two fields. A search that hits reads the
    // place and one run of bytes.
    struct SLOT {
        uint32_t dwHash;
        uint32_t iAt; // FREE: no record
    };
    static constexpr uint32_t FREE = UINT32_MAX;
    static constexpr size_t KEYLEN = sizeof(int);
    static constexpr size_t VALUELEN = KEYLEN + sizeof(uint32_t);
    static constexpr size_t HASVALUE = VALUELEN + sizeof(uint32_t);
    static constexpr size_t ENTRYHEAD = HASVALUE + 1;
    static uint32_t LenAt(const char* np) {
        uint32_t iLen;
        std::memcpy(&iLen, np, sizeof iLen);
        return iLen;
    }

    void Finish();
    // The place of field 0 sKey with hash dwHash, or the free place where it would go.
    size_t Place(uint32_t dwHash, std::string_view sKey) const {
        const size_t iMask = Index.size() - 1;
        for (size_t i = dwHash & iMask;; i = (i + 1) & iMask) {
            const SLOT& Slot = Index[i];
            if (Slot.iAt == FREE) return i;
            if (Slot.dwHash != dwHash) continue;
            const char* npEntry = Fields.data() + Slot.iAt;
            if (LenAt(npEntry + KEYLEN) == sKey.size() &&
                SameBytes(npEntry + ENTRYHEAD, sKey.data(), sKey.size()))
                return i;
        }
    }
    // Whether the n bytes at a and b are equal: names are short, and a call of memcmp costs more
    // than comparing them here, eight bytes at a time.
    static bool SameBytes(const char* a, const char* b, size_t n) {
        for (; n >= 8; n -= 8, a += 8, b += 8) {
            uint64_t x, y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y) return false;
        }
        for (; n > 0; --n)
            if (*a++ != *b++) return false;
        return true;
    }
    // Find's answer for the entry at iAt in Fields.
    int Entry(uint32_t iAt, int iLimit, std::string_view& sValue, bool& bValue) const {
        const char* npEntry = Fields.data() + iAt;
        int iRec;
        std::memcpy(&iRec, npEntry, sizeof iRec);
        if (iRec >= iLimit) return -1;
        sValue = std::string_view(npEntry + ENTRYHEAD + LenAt(npEntry + KEYLEN),
                                  LenAt(npEntry + VALUELEN));
        bValue = npEntry[HASVALUE] != 0;
        return iRec;
    }
    int FindTail(const DICKEY& Key, int iLimit, std::string_view& sValue, bool& bValue) const;
    void Grow();

    bool bValid = true;
    bool bEnded = false;          // a Ctrl-Z was written: nothing after it can be read
    std::deque<std::string> Recs; // finished records; a deque never moves them
    std::string Fields;           // the records of the index, described one after the other
    std::string Tail;             // the last record while it may still grow (no line feed yet)
    std::vector<SLOT> Index;      // open addressing, a power of two places, at most a quarter taken
    size_t iTaken = 0;
};

// Field _iField of the record _szRec, fields cut at commas only (the last one ends at the line
// end); empty when the record ends first.
std::string_view RecField(const char* _szRec, int _iField);
// The place "FILE(LINE)" that a declared record holds: true with the file and the line; false
// for a place of another form (a type record's place may be cut).
bool SplitPlace(std::string_view sPlace, std::string_view& sFile, int& iLine);
// The file of sPlace, or the whole place where it has another form; and its line, or 0.
std::string PlaceFile(std::string_view sPlace);
int PlaceLine(std::string_view sPlace);

// The dictionaries of one run: where they report, and each of them, so that a failure that
// closes every stream closes their appenders first.
class DICFILES {
  public:
    explicit DICFILES(DIAG& _Msg) : Msg(_Msg) {}
    DICFILES(const DICFILES&) = delete;
    DICFILES& operator=(const DICFILES&) = delete;

    DIAG& GetMsg() const { return Msg; }
    // Closes the dictionary files that appending keeps open, each flushed first (a failure
    // reported as Flush reports it), so that a close of all streams after it counts only the
    // others.
    void CloseDicFiles();

  private:
    friend class JC_DIC;
    DIAG& Msg;
    std::vector<JC_DIC*> Dics;
};

class JC_DIC {
  public:
    // The dictionary in a new working file _sDicFile (the run's TMP prefix and a tmpnam name).
    JC_DIC(DICFILES& _Files, const std::string& _sDicFile);
    ~JC_DIC();
    JC_DIC(const JC_DIC&) = delete;
    JC_DIC& operator=(const JC_DIC&) = delete;

    // Copies a constant dictionary file line by line, each line one record whatever its length,
    // read by a LINEREADER in npCharset (null: Shift JIS as it stands). 0, or -1 when a file
    // can't be opened or the constant file's bytes did not convert (reported).
    int ReadConstData(const char* _szConstDataFile, charconv::CHARSET* npCharset = nullptr);
    // Appends "J,C[,comment]\n"; -1 when the file cannot be opened (reported, with every stream
    // of the run closed, as when this ended the program; now the run goes on without the
    // record and writes no output) or written. The file stays open for the next record, which
    // the stream may hold back until Flush. Names and comment of any length go in whole.
    // iColumn: the column of the Japanese name in its declaration's line (0: none), which the
    // check's findings give in their GNU form.
    int SendData(const char* _szKataJ, const char* _szKataC, const char* _szComment,
                 int iColumn = 0);
    // The column that record _iEntry was given, or 0.
    int GetColumn(int _iEntry) const {
        return _iEntry >= 0 && static_cast<size_t>(_iEntry) < Columns.size()
                   ? Columns[static_cast<size_t>(_iEntry)]
                   : 0;
    }
    // Puts every record held back into the file, as each read of the file does first. 0; -1
    // when that failed: reported as a failed close of the file, which is read from then on.
    int Flush();
    // Index of the first record whose field 0 is the key, with its field 1 in sKataC (empty when
    // the record has none; left as it was when none matches); -1 when none. The view is valid
    // until the dictionary changes.
    int SearchDicC(const DICKEY& Key, std::string_view& sKataC) {
        bool bValue;
        if (AnswersFromMemory()) return Mirror.Find(Key, iEntrySum, sKataC, bValue);
        return SearchFile(Key, sKataC);
    }
    // Whether that search reads nothing but memory, so that threads may search at once.
    bool AnswersFromMemory() const { return Mirror.IsValid() && iEntrySum > 0; }
    int GetEntrySum();
    // Record _iEntry with its newline into _sRec; -1 when there is none (_sRec left as it was).
    int GetRec(std::string& _sRec, int _iEntry);
    // Where the dictionary and the builders that fill it report.
    DIAG& GetMsg() const { return Files.GetMsg(); }
    DICFILES& GetFiles() const { return Files; }

  private:
    // SearchDicC by reading the file.
    int SearchFile(const DICKEY& Key, std::string_view& sKataC);
    // Writes the text of sRec, up to a zero byte as a C string ends, to the open file and keeps
    // its bytes in the mirror. 0 or -1.
    int WriteRec();
    // Closes the file; a failed close drops the mirror. The result of the close.
    int CloseDic();
    // Flush, then closes the appending stream. Flush's result.
    int CloseAppend();
    // A working file that failed: the message; the run's status knows the dictionaries are
    // unsure.
    void WorkFileErr(MSGID eId, const char* szFile, std::string_view sNumber = {});
    friend class DICFILES;

    DICFILES& Files;
    int iEntrySum;
    char szDicFile[PATHBUF];
    FILE* SysDic;
    FILE* SysAppend;        // open for appending between records; null while closed
    std::string sRec;       // the record being built, or the last record read
    std::string sFileKataC; // field 1 of the last search by the file
    DICMIRROR Mirror;
    std::vector<int> Columns; // by record, where a declaration gave one
};
