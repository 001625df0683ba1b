/*
 * Settles on one directory by testing with stat which of the three files each candidate holds,
 * never opening them. The first candidate that is named outright or holds a file decides the
 * result, so an incomplete one is an error rather than a reason to look further.
 */
#include "driver/config.h"

#include <cstdlib>
#include <sys/stat.h>

#include "foundation/dosfile.h"

const char* const kConfigFiles[3] = {"JP_KATA.CFG", "KUGIRI.CFG", "JP_HEN.CFG"};

namespace {

// An empty name stays empty, since a '/' alone would name the root directory.
std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// The configuration files that sDir lacks, as a list for a message; empty when it holds all.
std::string Missing(const std::string& sDir, int& iHeld) {
    std::string sMissing;
    iHeld = 0;
    for (const char* szName : kConfigFiles) {
        struct stat st;
        if (::stat(dos::OsPath((sDir + szName).c_str()).c_str(), &st) == 0) {
            ++iHeld;
            continue;
        }
        sMissing += (sMissing.empty() ? "" : ", ") + std::string(szName);
    }
    return sMissing;
}

// sOut is written only on success, sError only on failure.
int Take(const std::string& sDir, std::string& sOut, std::string& sError) {
    int iHeld;
    const std::string sMissing = Missing(sDir, iHeld);
    if (!sMissing.empty()) {
        sError = "configuration directory " + sDir + " lacks " + sMissing;
        return -1;
    }
    sOut = sDir;
    return 0;
}

} // namespace

int FindConfigDir(const char* szOption, const char* szExe, std::string& sDir, std::string& sError) {
    if (szOption) return Take(WithSlash(szOption), sDir, sError);
    const char* szEnv = std::getenv("SOVRA_CONFIG_DIR");
    if (szEnv && *szEnv) return Take(WithSlash(szEnv), sDir, sError);
    const std::string sExe = szExe;
    // "bin/x" gives "bin/"; without a '/', npos + 1 wraps to 0 and the directory is empty.
    const std::string sBeside = sExe.substr(0, sExe.rfind('/') + 1);
    int iHeld;
    Missing(sBeside, iHeld);
    // One or two files held also end the search here, with Take naming those lacking.
    if (iHeld > 0) return Take(sBeside, sDir, sError);
    const std::string sShare = sBeside + "../share/sovra/";
    if (Take(sShare, sDir, sError) == 0) return 0;
    // Replaces the message Take left, which names only the share directory.
    sError = "no configuration beside " + sExe + " nor in " + sShare + " (" + kConfigFiles[0] +
             ", " + kConfigFiles[1] + ", " + kConfigFiles[2] + ")";
    return -1;
}
