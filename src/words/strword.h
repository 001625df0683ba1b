// WORDSTR: cuts a string into words at the delimiters of KUGIRI.CFG. The two delimiter sets are
// class-wide and loaded once per run.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "foundation/buflen.h"

namespace charconv {
class CHARSET;
}

class WORDSTR {
  public:
    WORDSTR();
    ~WORDSTR();
    WORDSTR(const WORDSTR&) = delete;
    WORDSTR& operator=(const WORDSTR&) = delete;

    // Loads line 1 (single-byte delimiters, "\t\n" appended) and line 2 (double-byte ones),
    // read in npCharset as OpenTextIn reads (null: Shift JIS as it stands). 0, or -1 when the
    // file cannot be opened or its bytes did not convert (reported).
    int SendKugiriFileName(const char* szFullPath, charconv::CHARSET* npCharset = nullptr);
    // 0 when taken and split; -1 when szStr is empty.
    int SendStr(const char* szStr);
    // The number of words, or -1 when no string has been split.
    int GetWordSum();
    // Copies word _iEntry into _szWord (WORDBUF bytes, which hold any word of a dictionary
    // record; a longer word is cut between characters): 0; -1 when no string has been split; -2
    // when there is no such word (the buffer is left untouched).
    int GetWord(int _iEntry, char* _szWord);
    // Word _iEntry whole, terminated, where the splitter keeps it until the next SendStr; null
    // when no string has been split or there is no such word.
    const char* GetWordAdd(int _iEntry);
    int GetWordMaxLen();
    // Word 0 where it lies in _szStr, whole (empty when there is none).
    static std::string_view FirstWordIn(const char* _szStr);
    // _szSrc with its full-width delimiters in half-width form, terminated; _szDest holds at
    // least as many bytes as _szSrc with its terminator. Always 0.
    int ChangeKugiriZen2Han(char* _szDest, const char* _szSrc);

  private:
    int Analyz();
    static int JumpKugiri(const char* _szStr, int iOffset);
    static int WordEnd(const char* _szStr, int iOffset);
    static int GetW(const char* _szStr, char* szWord, int iOffset);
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
    // The words after the first WORDTBL: only a string longer than a record has them.
    std::vector<char*> MoreWords;
    // The words of a string shorter than this area lie in it (a string of n bytes needs at most
    // n + 1 bytes for its words and terminators), so splitting a line allocates nothing; the
    // words of a longer string are separate heap copies (HeapFLG 1).
    char szWordArea[2 * RECBUF];
    char* npNextWord; // where SplitTo stores the next word in szWordArea
    char szSrc[RECBUF];
    int HeapFLG;

    static char szKugiriA[RECBUF + 2]; // line 1 as read, then "\t\n" (room for both always)
    static char szKugiriJ[RECBUF];
};
