// The line structure helpers: GetActiveBlock, GetComment and DelEndSpace.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "translation/dele_spc.h"
#include "translation/getactbl.h"
#include "translation/getcmt.h"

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

    std::vector<char> szTrim(s.begin(), s.end());
    szTrim.push_back('\0');
    DelEndSpace(szTrim.data());
    const size_t iKeep = s.find_last_not_of(' ');
    Check(std::string(szTrim.data()) == (iKeep == std::string::npos ? "" : s.substr(0, iKeep + 1)),
          "DelEndSpace");
    return 0;
}
