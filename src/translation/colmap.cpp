/*
 * Walks a source line and its translated line side by side and records the byte offsets where the
 * two correspond, so that a place in one can be turned into a place in the other. AlignLine passes
 * the offsets reached after each match to COLUMNMAP::Step, and Map later searches those ordered
 * pairs in either direction. WORDPAIRS must hold its names before the walk, while the width table
 * is derived from Str2Han at the first lookup.
 */
#include "translation/colmap.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/charconv.h"
#include "words/str2han.h"

namespace {

// The half-width text (UTF-8) of each full-width character that the translation changes, as
// Str2Han changes it: every double-byte code of Shift JIS's rows of symbols, letters and kana.
class WIDTHS {
  public:
    WIDTHS() {
        for (unsigned iLead = 0x81; iLead <= 0x84; ++iLead)
            for (unsigned iTrail = 0x40; iTrail <= 0xFC; ++iTrail) {
                const char aFull[3] = {static_cast<char>(iLead), static_cast<char>(iTrail), 0};
                char aHalf[3];
                Str2Han(aHalf, aFull);
                if (aHalf[0] == aFull[0] && aHalf[1] == aFull[1]) continue;
                std::string sFull, sHalf;
                charconv::SjisToUtf8(aFull, 2, sFull, nullptr);
                charconv::SjisToUtf8(aHalf, std::char_traits<char>::length(aHalf), sHalf, nullptr);
                size_t n = 0;
                const char32_t ch = charconv::Utf8CodePoint(sFull, 0, n);
                // Only a code that decodes as exactly one character can be a key, since Find is
                // asked for one character.
                if (n == sFull.size()) Half.emplace(ch, sHalf);
            }
    }
    const std::string* Find(char32_t ch) const {
        const auto it = Half.find(ch);
        return it == Half.end() ? nullptr : &it->second;
    }

  private:
    std::unordered_map<char32_t, std::string> Half;
};

// Built once, on first use, and only read after.
const WIDTHS& Widths() {
    static const WIDTHS Table;
    return Table;
}

bool Blank(char32_t ch) {
    return ch == ' ' || ch == '\t' || ch == U'\u3000';
}

bool StartsWith(std::string_view s, size_t i, const std::string& sPart) {
    // compare clips at the end of s, so a remainder that is too short is simply unequal; i beyond
    // the end would throw, which AlignLine's loop condition rules out.
    return s.compare(i, sPart.size(), sPart) == 0;
}

} // namespace

void WORDPAIRS::Add(std::string sJapanese, std::string sAscii) {
    size_t n = 0;
    const char32_t ch = charconv::Utf8CodePoint(sJapanese, 0, n);
    std::vector<PAIR>& Pairs = ByFirst[ch];
    // Goes in before the first shorter name, so a 6-byte name lands between those of 9 and 3
    // bytes, and equal lengths keep the order they were added in.
    const auto it = std::find_if(Pairs.begin(), Pairs.end(), [&](const PAIR& p) {
        return p.sJapanese.size() < sJapanese.size();
    });
    Pairs.insert(it, PAIR{std::move(sJapanese), std::move(sAscii)});
}

const std::vector<WORDPAIRS::PAIR>* WORDPAIRS::Starting(char32_t ch) const {
    const auto it = ByFirst.find(ch);
    return it == ByFirst.end() ? nullptr : &it->second;
}

void COLUMNMAP::Step(size_t iSrc, size_t iOut, bool bSame) {
    const std::pair<uint32_t, uint32_t> Pair(static_cast<uint32_t>(iSrc),
                                             static_cast<uint32_t>(iOut));
    // A run of equal text needs its start and end only.
    if (bSame && bLastSame && Pairs.size() > 1)
        Pairs.back() = Pair;
    else
        Pairs.push_back(Pair);
    bLastSame = bSame;
}

size_t COLUMNMAP::Map(size_t iFrom, bool bBack) const {
    const auto Key = [bBack](const std::pair<uint32_t, uint32_t>& p) {
        return static_cast<size_t>(bBack ? p.second : p.first);
    };
    const auto Value = [bBack](const std::pair<uint32_t, uint32_t>& p) {
        return static_cast<size_t>(bBack ? p.first : p.second);
    };
    // The last pair at or before iFrom.
    auto it = std::upper_bound(Pairs.begin(), Pairs.end(), iFrom,
                               [&](size_t v, const auto& p) { return v < Key(p); });
    // There is always a pair to step back to: the first is (0, 0), which Step never replaces, and
    // iFrom cannot be negative.
    --it;
    const size_t iGone = iFrom - Key(*it);
    const auto itNext = it + 1;
    if (itNext == Pairs.end()) return Value(*it) + iGone;
    if (iGone >= Key(*itNext) - Key(*it)) return Value(*itNext);
    // With pairs (0, 0) and (6, 4), source byte 3 gives output 3, but byte 5 is held at 4, where
    // the next pair starts.
    return Value(*it) + std::min(iGone, Value(*itNext) - Value(*it));
}

COLUMNMAP AlignLine(std::string_view sSrc, std::string_view sOut, const WORDPAIRS& Names) {
    COLUMNMAP Map;
    size_t i = 0, j = 0;
    while (i < sSrc.size() && j < sOut.size()) {
        size_t n = 0, m = 0;
        const char32_t c = charconv::Utf8CodePoint(sSrc, i, n);
        const char32_t d = charconv::Utf8CodePoint(sOut, j, m);
        if (c == d && n == m && sSrc.compare(i, n, sOut.substr(j, m)) == 0) {
            Map.Step(i += n, j += m, true);
            continue;
        }
        bool bDone = false;
        if (c >= 0x80) {
            // The longest name comes first, but it counts only if its ASCII name also stands in
            // the output; otherwise a shorter one may match.
            if (const auto* Pairs = Names.Starting(c))
                for (const WORDPAIRS::PAIR& Pair : *Pairs)
                    if (StartsWith(sSrc, i, Pair.sJapanese) && StartsWith(sOut, j, Pair.sAscii)) {
                        Map.Step(i += Pair.sJapanese.size(), j += Pair.sAscii.size(), false);
                        bDone = true;
                        break;
                    }
            const std::string* npHalf = bDone ? nullptr : Widths().Find(c);
            if (npHalf && StartsWith(sOut, j, *npHalf)) {
                Map.Step(i += n, j += npHalf->size(), false);
                bDone = true;
            }
        }
        if (bDone) continue;
        // A blank found on one side only moves that side alone: for "a  //x" against "a //x" the
        // second source blank gives the pair (3, 2), and the slashes then meet again.
        if (Blank(c) && !Blank(d))
            Map.Step(i += n, j, false);
        else if (Blank(d) && !Blank(c))
            Map.Step(i, j += m, false);
        else
            Map.Step(i += n, j += m, false);
    }
    // Closes the map at both line ends, so text left over on one side maps to the end of the
    // other.
    Map.Step(sSrc.size(), sOut.size(), false);
    return Map;
}
