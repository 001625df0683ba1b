#include "driver/outpath.h"

#include <cerrno>
#include <sys/stat.h>

#include "foundation/dosfile.h"

namespace {

std::string Component(const std::string& s) {
    if (s == "..") return "__";
    if (s.compare(0, 2, "__") == 0) return "_" + s;
    return s;
}

} // namespace

std::string PathUnder(const char* szDir, const char* szPath) {
    const std::string sPath = dos::SlashPath(szPath);
    std::string sOut = dos::SlashPath(szDir);
    if (!sOut.empty() && sOut.back() != '/') sOut += '/';
    size_t i = 0;
    if (!sPath.empty() && sPath[0] == '/') {
        sOut += "__root__";
        i = 1;
    }
    for (bool bFirst = i == 0; i <= sPath.size(); bFirst = false) {
        const size_t j = std::min(sPath.find('/', i), sPath.size());
        if (!bFirst) sOut += '/';
        sOut += Component(sPath.substr(i, j - i));
        i = j + 1;
    }
    return sOut;
}

int MakeParents(const std::string& sPath) {
    for (size_t i = sPath.find('/', 1); i != std::string::npos; i = sPath.find('/', i + 1)) {
        const std::string sDir = dos::OsPath(sPath.substr(0, i).c_str());
        if (::mkdir(sDir.c_str(), 0777) != 0 && errno != EEXIST) return -1;
    }
    return 0;
}
