// The word splitter on the shipped delimiters, and ChangeKugiriZen2Han.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "words/strword.h"

namespace {

// Puts one C string through two fresh WORDSTR objects. The first splits it into words, which must
// equal those of a separate character-by-character walk done here; the second converts its
// delimiters, and the result must not be longer than the source. A failed check ends the run
// through fuzz::Fail.
const char szTarget[] = "strword";

void Check(bool b, const char* szWhat) {
    if (!b) fuzz::Fail(szTarget, szWhat);
}

// i must stand at a character start. A two-byte character is looked up with its lead byte high, so
// 0x81 0x40 is tested as 0x8140.
bool IsKugiriAt(const std::string& s, size_t i) {
    if (fuzz::CharLen(s, i) == 1) return fuzz::IsKugiriA(static_cast<unsigned char>(s[i]));
    return fuzz::IsKugiriJ(static_cast<unsigned short>(static_cast<unsigned char>(s[i]) << 8 |
                                                       static_cast<unsigned char>(s[i + 1])));
}

// The words of s as the delimiters cut it.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> v;
    bool bInWord = false;
    for (size_t i = 0; i < s.size(); i += fuzz::CharLen(s, i)) {
        if (IsKugiriAt(s, i)) {
            bInWord = false;
            continue;
        }
        // A word opens only at the first character after a delimiter, so delimiters in a row or at
        // either end yield no empty words.
        if (!bInWord) v.emplace_back();
        bInWord = true;
        v.back().append(s, i, fuzz::CharLen(s, i));
    }
    return v;
}

void CheckSplit(const std::string& s) {
    WORDSTR WordStr(fuzz::Parts().Rules.Kugiri, fuzz::Parts().Diag);
    Check(WordStr.GetWordSum() == -1, "words before any string");
    const int iSend = WordStr.SendStr(s.c_str());
    Check(iSend == (s.empty() ? -1 : 0), "SendStr status");
    if (s.empty()) return;
    const int iSum = WordStr.GetWordSum();
    // Zero is allowed: a string of delimiters alone has no words.
    Check(iSum >= 0, "word count");
    std::vector<std::string> vGot;
    std::string sWord;
    for (int i = 0; i < iSum; ++i) {
        const char* npWord = WordStr.GetWordAdd(i);
        Check(npWord && *npWord, "empty word");
        vGot.emplace_back(npWord);
        Check(WordStr.GetWord(i, sWord) == 0, "GetWord status");
        Check(sWord == vGot.back(), "GetWord differs from the word");
    }
    Check(WordStr.GetWord(iSum, sWord) == -2 && WordStr.GetWord(-1, sWord) == -2,
          "GetWord past the table");
    Check(!WordStr.GetWordAdd(iSum) && !WordStr.GetWordAdd(-1), "GetWordAdd past the table");
    // Every word whole, at any length of the string.
    Check(vGot == Words(s), "words lost or cut");
}

void CheckZen2Han(const std::string& s) {
    WORDSTR WordStr(fuzz::Parts().Rules.Kugiri, fuzz::Parts().Diag);
    // Room for the source and its terminator only, so the conversion must work within the source's
    // length.
    std::vector<char> szDest(s.size() + 1, '\0');
    WordStr.ChangeKugiriZen2Han(szDest.data(), s.c_str());
    Check(std::strlen(szDest.data()) <= s.size(), "ChangeKugiriZen2Han grew the text");
}

} // namespace

SOVRA_FUZZ_TARGET(strword) {
    fuzz::Parts();
    const std::string sAll(reinterpret_cast<const char*>(data), size);
    // Words walks the whole std::string while SendStr gets a C string, so both must end at the
    // first zero byte to agree.
    const std::string s = sAll.substr(0, sAll.find('\0'));
    CheckSplit(s);
    CheckZen2Han(s);
    return 0;
}
