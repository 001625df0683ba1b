// The name map: every name pair of a run as UTF-8 text, and the filter that puts the Japanese
// names back into text that shows the ASCII ones (compiler messages, backtraces, profiles).
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "driver/runfiles.h"
#include "translation/colmap.h"

class JC_DIC;
class MSGOUT;
namespace charconv {
class GAIJI;
}

// A name pair of a dictionary record, its fields as the record holds them (Shift JIS): bConst
// for one of the configuration, sPlace the record's comment (FILE(LINE) for a declared one).
struct NAMEPAIR {
    bool bConst;
    std::string sJapanese;
    std::string sAscii;
    std::string sPlace;
};
// The pairs of Dic's records, of which the first iConst came from the configuration; a record
// without a comma, or with an empty name, pairs none (a blank line of a configuration file).
// False when a record could not be read.
bool NamePairs(JC_DIC& Dic, int iConst, std::vector<NAMEPAIR>& Pairs);

// Writes the map of both dictionaries to szPath, whole or not at all: a header line, then a line
// "kind TAB Japanese TAB ASCII TAB FILE:LINE" per record, in record order, then a line
// "file TAB SOURCE TAB OUTPUT TAB" for each file of Files. The first iKataConst records of
// KataDic and iHensuConst of HensuDic came from the configuration (kind "constant", no place).
// A code that npGaiji gave out is written as its character. 0, or -1 with a message to the
// dictionaries' Msg.
int WriteNameMap(const char* szPath, JC_DIC& KataDic, int iKataConst, JC_DIC& HensuDic,
                 int iHensuConst, const std::vector<TRANSLATED>& Files,
                 const charconv::GAIJI* npGaiji = nullptr);

// The ASCII names of a name map and the Japanese names that stand for them.
class NAMEMAP {
  public:
    // The text of a map file: 0, or the number of the first line that is not one of a map (1:
    // no header).
    int SendText(const std::string& sText);
    // The Japanese name of the identifier sAscii; null when the map has none, or when several
    // share it (bShared then true).
    const std::string* GetJapanese(const std::string& sAscii, bool& bShared) const;
    // The Japanese names that share sAscii, in map order, separated by ", ".
    std::string GetSharers(const std::string& sAscii) const;
    // The length of the longest ASCII name: a longer identifier is none of them.
    size_t GetLongest() const { return iLongest; }
    // The pairs by their Japanese names, for the columns of a translated line.
    const WORDPAIRS& GetPairs() const { return Pairs; }
    // The translated files, each source (as the run named it) with its output.
    const std::vector<TRANSLATED>& GetFiles() const { return Files; }

  private:
    std::unordered_map<std::string, std::vector<std::string>> Names; // distinct, in map order
    size_t iLongest = 0;
    WORDPAIRS Pairs;
    std::vector<TRANSLATED> Files;
};

// Puts the Japanese names of a map in place of the whole ASCII identifiers of a text that comes
// in pieces of any size. An identifier is [A-Za-z_][A-Za-z0-9_]* not inside a longer one nor in
// a number (a run from a digit over letters, digits, '_', '.', a sign after an exponent's e or p,
// and a quote between digits: 0x1F, 1.f, 2e-x). Bytes from 0x80 are characters that no
// identifier touches: well-formed UTF-8, else Shift JIS (a lead byte takes the next byte with
// it, so a trail byte that is a letter stays).
class RESTORER {
  public:
    explicit RESTORER(const NAMEMAP& Map) : Map(Map) {}
    // The n bytes at p: the text settled so far is appended to sText; an identifier or a
    // character that the end of the piece may cut waits for the next one.
    void SendText(const char* p, size_t n, std::string& sText);
    // The end of a text: what waits is appended, and the next text starts afresh.
    void End(std::string& sText);
    // The shared names met since the last call, each once in the life of the object.
    std::vector<std::string> TakeShared();

  private:
    enum MODE { TEXT, WORD, RUN, NUMBER, NUMQUOTE, MULTI };
    void Feed(unsigned char c, std::string& sText);
    // The mode after c in a run of RUN, NUMBER or NUMQUOTE; TEXT when c ends the run.
    MODE RunGoesOn(unsigned char c) const;
    void HoldWord(unsigned char c, std::string& sText);
    void Start(unsigned char c, std::string& sText);
    void EndWord(std::string& sText);
    void SettleMulti(std::string& sText);

    const NAMEMAP& Map;
    MODE eMode = TEXT;
    std::string sHeld; // WORD: the identifier so far; MULTI: the bytes of the character so far
    unsigned char cLast = 0; // NUMBER: its last byte
    std::unordered_set<std::string> Noted;
    std::vector<std::string> NewShared;
};

// sovra --restore-names MAP [FILE...]: standard input ("-") or each FILE to the file descriptor
// fdOut with the names of the map szMap restored; the trouble to Msg. The exit status: 0, 1 when
// MAP or a FILE could not be read or the output not written.
int RestoreNames(const char* szMap, const std::vector<const char*>& Files, int fdOut, MSGOUT& Msg);
