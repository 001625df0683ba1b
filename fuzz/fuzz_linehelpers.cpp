// The line structure helpers: GetActiveBlock, GetComment and DelEndSpace; and the literal
// scanner with BlankLiterals.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "words/dele_spc.h"
#include "words/getactbl.h"
#include "words/getcmt.h"
#include "words/literal.h"

namespace {

const char szTarget[] = "linehelpers";

void Check(bool b, const char* szWhat) {
    if (!b) fuzz::Fail(szTarget, szWhat);
}

// The line up to its first line feed that stands at a character boundary.
std::string LineBody(const std::string& s) {
    for (size_t i = 0; i < s.size(); i += fuzz::CharLen(s, i))
        if (s[i] == '\n') return s.substr(0, i);
    return s;
}

// Whether byte i of s begins a character, walking from the start.
bool IsCharStart(const std::string& s, size_t i) {
    size_t k = 0;
    while (k < i)
        k += fuzz::CharLen(s, k);
    return k == i;
}

// The literals lie in order within the program text, each from a character start; the program
// text, walked by the same characters, ends no earlier than the active block that knows no
// literals, and exactly there when no literal was found. Blanked, the line has the same length
// and its active block is that program text.
void CheckLiterals(const std::string& s, int iActive) {
    LITSCAN Scan(s.c_str());
    int iLast = 0;
    bool bFound = false;
    while (Scan.Next()) {
        Check(iLast <= Scan.GetBegin() && Scan.GetBegin() < Scan.GetEnd() &&
                  Scan.GetEnd() <= static_cast<int>(s.size()),
              "literal out of place");
        Check(IsCharStart(s, Scan.GetBegin()), "literal inside a character");
        iLast = Scan.GetEnd();
        bFound = true;
    }
    const int iText = Scan.GetEnd();
    Check(iLast <= iText && IsCharStart(s, iText), "program text ends inside a literal");
    Check(bFound ? iText >= iActive : iText == iActive, "program text and active block");
    std::string sCopy;
    const std::string sBlank = BlankLiterals(s.c_str(), sCopy);
    Check(sBlank.size() == s.size(), "blanked line of another length");
    Check(GetActiveBlockLen(sBlank.c_str()) == iText, "blanked line ends elsewhere");
}

} // namespace

SOVRA_FUZZ_TARGET(linehelpers) {
    const std::string sAll(reinterpret_cast<const char*>(data), size);
    const std::string s = sAll.substr(0, sAll.find('\0'));
    std::vector<char> szActive(s.size() + 1, '\0');
    std::vector<char> szComment(s.size() + 1, '\0');
    const int iLen = GetActiveBlock(szActive.data(), s.c_str());
    GetComment(szComment.data(), s.c_str());
    const std::string sActive(szActive.data());
    const std::string sComment(szComment.data());
    Check(iLen == GetActiveBlockLen(s.c_str()), "the two active-block lengths differ");
    Check(static_cast<size_t>(iLen) == sActive.size(), "active block length");
    Check(sComment.empty() || sComment[0] == '/', "comment without its marker");
    // Nothing of the line is lost or doubled between program text and comment.
    Check(sActive + sComment == LineBody(s), "active block and comment are not the line");
    CheckLiterals(s, iLen);

    std::vector<char> szTrim(s.begin(), s.end());
    szTrim.push_back('\0');
    DelEndSpace(szTrim.data());
    const size_t iKeep = s.find_last_not_of(' ');
    Check(std::string(szTrim.data()) == (iKeep == std::string::npos ? "" : s.substr(0, iKeep + 1)),
          "DelEndSpace");
    return 0;
}
