#include "driver/depfile.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "driver/srcfile.h"
#include "foundation/buflen.h"
#include "foundation/dosfile.h"
#include "foundation/dospath.h"

namespace {

struct Dep {
    std::string sPath; // as the operating system sees it, so that make can find it
    bool bHeader;
};

bool bNoting = false;

std::vector<Dep>& Deps() {
    static std::vector<Dep> deps;
    return deps;
}

std::unordered_set<std::string>& Noted() {
    static std::unordered_set<std::string> noted;
    return noted;
}

// make's escapes for a path in a rule.
std::string Escape(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '$')
            r += "$$";
        else if (c == ' ' || c == '#' || c == ':' || c == '\t')
            r += std::string("\\") + c;
        else
            r += c;
    }
    return r;
}

std::string Rules(const std::string& sTarget) {
    std::string s = Escape(sTarget) + ":";
    for (const Dep& d : Deps())
        s += " \\\n " + Escape(d.sPath);
    s += "\n";
    for (const Dep& d : Deps())
        if (d.bHeader) s += "\n" + Escape(d.sPath) + ":\n";
    return s;
}

// Absolute, so that make and CMake find the file from any directory.
std::string Absolute(const char* szPath) {
    std::string s = dos::OsPath(szPath);
    if (!s.empty() && s[0] == '/') return s;
    char szCwd[PATHBUF];
    if (!getcwd(szCwd, sizeof szCwd)) return s;
    return std::string(szCwd) + "/" + s;
}

} // namespace

void DepStart() {
    bNoting = true;
}

void DepNote(const char* szFile, bool bHeader) {
    if (!bNoting) return;
    std::string sPath = Absolute(szFile);
    if (Noted().insert(sPath).second) Deps().push_back({sPath, bHeader});
}

int WriteDepFile(const char* szDepFile, const char* szSource) {
    // A source without an output name was reported by the run already.
    char szExt[NAMEBUF] = {};
    dos::fnsplit(szSource, nullptr, nullptr, nullptr, szExt);
    if (!*szExt) return -1;
    char szTarget[PATHBUF] = {};
    if (JcpName2CppName(szTarget, szSource) != 0) return -1;
    // Written whole or not at all, so that make never reads half a rule.
    if (dos::WriteWhole(szDepFile, Rules(Absolute(szTarget))) == 0) return 0;
    std::printf("Dependency File Write Err %s\n", szDepFile);
    return -1;
}
