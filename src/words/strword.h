// WORDSTR: cuts a string into words at the delimiters of KUGIRI.CFG. The two delimiter sets are
// a run's (KUGIRI), loaded once for the run; every splitter of the run cuts by them.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/buflen.h"

namespace charconv {
class CHARSET;
class GAIJI;
} // namespace charconv
class MSGOUT;

// The delimiter sets of a run, with the tables the splitters look them up in. Before a file is
// loaded only the terminator separates words. Read by any number of threads once loaded.
class KUGIRI {
  public:
    KUGIRI();

    // Loads line 1 (single-byte delimiters, "\t\n" appended) and line 2 (double-byte ones), each
    // whole, read by a LINEREADER in npCharset (null: Shift JIS as it stands). 0, or -1 when the
    // file cannot be opened or its bytes did not convert (reported to Msg).
    int SendKugiriFileName(const char* szFullPath, MSGOUT& Msg,
                           charconv::CHARSET* npCharset = nullptr);
    // Word 0 where it lies in _szStr, whole (empty when there is none).
    std::string_view FirstWordIn(const char* _szStr) const;
    // The offset of the first character from iOffset on that is no delimiter (or of the
    // terminator), and of the first that is one.
    int JumpKugiri(const char* _szStr, int iOffset) const;
    int WordEnd(const char* _szStr, int iOffset) const;
    // _szSrc with its full-width delimiters in half-width form (ChangeKugiriZen2Han).
    void ToHalfWidth(char* _szDest, const char* _szSrc) const;

  private:
    void MakeTables();
    // Bytes of the character at np (not the terminator); bKugiri: it is a delimiter.
    int CharAt(const char* np, bool& bKugiri) const;
    long NextKugiriLead(const char* sz, long i) const;

    std::string sKugiriA; // line 1 as read, up to a zero byte, then "\t\n"
    std::string sKugiriJ; // line 2, up to a zero byte
    // The two sets as tables: a byte is a delimiter where strchr finds it in sKugiriA (the
    // terminator too), a double-byte code where jstrchr finds it in sKugiriJ.
    bool bKugiriA[256] = {true};
    std::bitset<0x10000> KugiriJ;
    // The bytes that lead a double-byte delimiter, each once, where ToHalfWidth looks closer;
    // and as a table, so that the splitter looks up only those codes in KugiriJ, whose 8 KiB a
    // walk over kanji would otherwise touch all over.
    char szKugiriLeadJ[256] = {};
    bool bKugiriLeadJ[256] = {};
    // What a byte is to the splitter, so that one look tells most characters apart.
    unsigned char CharClass[256];
};

// How a run reads its lines: its delimiter sets, and whether literals are kept
// (--keep-literals). One for each run, read by all its threads.
struct WORDRULES {
    KUGIRI Kugiri;
    bool bKeepLiterals = false;
    // The run's codes for characters without a Shift JIS form, for the columns of reports.
    const charconv::GAIJI* npGaiji = nullptr;
};

// The column, as GCC counts display columns, at which sWord first stands in szLine at a
// character boundary (npGaiji: the run's codes); 0 where it does not.
int WordColumn(const char* szLine, std::string_view sWord, const charconv::GAIJI* npGaiji);

class WORDSTR {
  public:
    // Msg takes the reports of memory exhausted while a long string is split.
    WORDSTR(const KUGIRI& _Kugiri, MSGOUT& _Msg);
    ~WORDSTR();
    WORDSTR(const WORDSTR&) = delete;
    WORDSTR& operator=(const WORDSTR&) = delete;

    // 0 when taken and split; -1 when szStr is empty.
    int SendStr(const char* szStr);
    // The number of words, or -1 when no string has been split.
    int GetWordSum();
    // Word _iEntry, whole, into _sWord: 0; -1 when no string has been split; -2 when there is no
    // such word (_sWord is left untouched).
    int GetWord(int _iEntry, std::string& _sWord);
    // Word _iEntry whole, terminated, where the splitter keeps it until the next SendStr; null
    // when no string has been split or there is no such word.
    const char* GetWordAdd(int _iEntry);
    int GetWordMaxLen();
    // _szSrc with its full-width delimiters in half-width form, terminated; _szDest holds at
    // least as many bytes as _szSrc with its terminator. Always 0.
    int ChangeKugiriZen2Han(char* _szDest, const char* _szSrc);

  private:
    int Analyz();
    int GetW(const char* _szStr, char* szWord, int iOffset) const;
    void SplitTo(int _iEntry);
    void AddWord(char* npWord);
    char* WordAt(int _iEntry) const {
        return _iEntry < WORDTBL ? npWordTBL[_iEntry] : MoreWords[_iEntry - WORDTBL];
    }
    void FreeWords();

    int iWordSum;
    int iWordMaxLen;
    int AnalyzFLG;
    // The string being split: a short one is held in szSrc and cut only as far as its words are
    // asked for, from iSplitAt on; nullptr once every word is cut.
    const char* npStr;
    int iSplitAt;
    char* npWordTBL[WORDTBL];
    // The words after the first WORDTBL: only a string of SHORTSTR bytes or more has them.
    std::vector<char*> MoreWords;
    // The words of a string shorter than this area lie in it (a string of n bytes needs at most
    // n + 1 bytes for its words and terminators), so splitting a line allocates nothing; the
    // words of a longer string are separate heap copies (HeapFLG 1).
    char szWordArea[2 * SHORTSTR];
    char* npNextWord; // where SplitTo stores the next word in szWordArea
    char szSrc[SHORTSTR];
    int HeapFLG;
    const KUGIRI& Kugiri;
    MSGOUT& Msg;
};
