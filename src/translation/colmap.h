// Where the places of a translated line lie in its source line. The translation keeps lines
// one for one; within a line the columns shift, as a Japanese word becomes a longer or shorter
// ASCII name, full-width text half-width and a comment moves. AlignLine works the shift out
// from the two lines and the name pairs, for whatever must point at the source: the language
// server's answers, the places of a compiler's messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The name pairs of a translation by the first character of their Japanese names (UTF-8), the
// longest name first, as a line's words are matched against them.
class WORDPAIRS {
  public:
    struct PAIR {
        std::string sJapanese;
        std::string sAscii;
    };
    void Add(std::string sJapanese, std::string sAscii);
    const std::vector<PAIR>* Starting(char32_t ch) const;

  private:
    std::unordered_map<char32_t, std::vector<PAIR>> ByFirst;
};

// Pairs of byte offsets (UTF-8) of a source line and its translated line that stand for the
// same place, increasing on both sides. Between two pairs the text is the same on both sides
// as far as the shorter side reaches; what lies beyond maps to the next pair's start.
class COLUMNMAP {
  public:
    // The place after a step of iSrc source bytes that became iOut output bytes, bSame when
    // they are the same text (such steps are kept as one).
    void Step(size_t iSrc, size_t iOut, bool bSame);
    size_t ToOutput(size_t iSrc) const { return Map(iSrc, false); }
    size_t ToSource(size_t iOut) const { return Map(iOut, true); }
    size_t Anchors() const { return Pairs.size(); }

  private:
    size_t Map(size_t iFrom, bool bBack) const;
    std::vector<std::pair<uint32_t, uint32_t>> Pairs{{0, 0}}; // (source, output)
    bool bLastSame = false;
};

// The columns of the translated line sOut against its source line sSrc (both UTF-8): equal
// characters, a Japanese word of Names against its ASCII name, a full-width character against
// its half-width form (two characters for a voiced kana), blanks that a moved comment gained or
// lost; any other step takes a character of each side.
COLUMNMAP AlignLine(std::string_view sSrc, std::string_view sOut, const WORDPAIRS& Names);
