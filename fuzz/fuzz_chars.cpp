// The character services: Str2Han, IsAlpha, jstrchr, nthctype and the width tables.
#include <cstring>
#include <string>
#include <vector>

#include "foundation/jctype.h"
#include "fuzz_target.h"
#include "words/bsknhtoz.h"
#include "words/isalpha.h"
#include "words/str2han.h"
#include "words/zentohan.h"

namespace {

const char szTarget[] = "chars";

// Does not return when b is false, since Fail aborts, so lines after a Check may rely on its
// condition.
void Check(bool b, const char* szWhat) {
    if (!b) fuzz::Fail(szTarget, szWhat);
}

void CheckStr2Han(const std::string& s) {
    std::vector<char> szDest(s.size() + 1, '\0'); // exactly as long as the source allows
    Str2Han(szDest.data(), s.c_str());
    const std::string sDest(szDest.data());
    Check(sDest.size() <= s.size(), "Str2Han grew the text");
    Check(fuzz::IsSubsequence(fuzz::SingleBytes(s), sDest), "Str2Han lost a single-byte character");
    // The line translator converts in place; a kana and its sound mark take two bytes there.
    std::vector<char> szInPlace(s.c_str(), s.c_str() + s.size() + 1);
    Str2Han(szInPlace.data(), szInPlace.data());
    Check(sDest == szInPlace.data(), "Str2Han in place differs");
}

// The first character of s whose code is c, walking as every scanner walks.
const char* FirstOf(const std::string& s, unsigned short c) {
    for (size_t i = 0; i < s.size(); i += fuzz::CharLen(s, i)) {
        const unsigned char b0 = static_cast<unsigned char>(s[i]);
        if (fuzz::CharLen(s, i) == 2) {
            // The lead byte is the high half: 0x93 followed by 0x5F gives 0x935F.
            if ((b0 << 8 | static_cast<unsigned char>(s[i + 1])) == c) return s.c_str() + i;
        } else if (IsLead(b0)) {
            return nullptr; // a lone lead byte ends the scan
        } else if (b0 == c) {
            return s.c_str() + i;
        }
    }
    return nullptr;
}

void CheckJstrchr(const std::string& s, unsigned short c) {
    const char* p = jstrchr(s.c_str(), c);
    // Addresses within the same buffer are compared, so the position must agree as well as the
    // character. For code 0 the expected result is null, not the terminator, because s holds no
    // zero byte.
    Check(p == FirstOf(s, c), "jstrchr found another character");
    Check(jstrchr(const_cast<char*>(s.c_str()), c) == p, "jstrchr overloads differ");
}

void CheckNthctype(const std::string& s) {
    // A 3-byte text is probed from -1 to 4, so two positions past its end are included. The cap
    // stops long texts at position 65.
    const int iLast = static_cast<int>(std::min<size_t>(s.size(), 64)) + 1;
    int iPrev = -1;
    for (int n = -1; n <= iLast; ++n) {
        const int t = nthctype(s.c_str(), n);
        Check(t >= -1 && t <= 2, "nthctype out of range");
        if (n < 0 || n >= static_cast<int>(s.size())) Check(t == -1, "nthctype past the text");
        // s[n] is in range here: the check above has already failed for a type other than -1
        // outside the text.
        if (t == 1) Check(IsLead(static_cast<unsigned char>(s[n])), "nthctype lead");
        if (t == 2) Check(iPrev == 1, "nthctype trail without lead");
        iPrev = t;
    }
}

void CheckTables(unsigned short c) {
    const unsigned char b = static_cast<unsigned char>(c);
    const bool bHalf = (b >= 0x20 && b <= 0x7E) || (b >= 0xA0 && b <= 0xDF);
    // Only the low byte is widened, so 0x8341 tests 0x41. Codes inside the two ranges must become
    // two-byte codes, and the others must come back unchanged.
    const unsigned short z = han2zen(b);
    Check(bHalf ? z > 0xFF : z == b, "han2zen");
    const unsigned h = zen2han(c);
    Check(h == c || h <= 0xFF, "zen2han");
    const unsigned short k = zentohan(c);
    Check(k == c || k <= 0xFF, "zentohan");
}

} // namespace

SOVRA_FUZZ_TARGET(chars) {
    // The first two bytes serve both as the searched code and as the start of s. The search runs
    // on sTail, without them, because in s the code would often match at offset 0.
    const unsigned short c = size >= 2 ? static_cast<unsigned short>(data[0] << 8 | data[1]) : 0;
    // The text as a C string sees it: up to its first zero byte.
    const std::string sAll(reinterpret_cast<const char*>(data), size);
    const std::string s = sAll.substr(0, sAll.find('\0'));
    const std::string sTail = s.size() >= 2 ? s.substr(2) : std::string();
    CheckStr2Han(s);
    Check(IsAlpha(s.c_str()) == 0 || IsAlpha(s.c_str()) == 1, "IsAlpha");
    CheckJstrchr(sTail, c);
    CheckNthctype(s);
    CheckTables(c);
    return 0;
}
