#include "driver/memfiles.h"

#include "driver/outpath.h"
#include "foundation/dircache.h"
#include "foundation/dosfile.h"

namespace {

// The path absolute and worked out, its letters folded: two names of one file give one key.
std::string KeyOf(const char* szPath) {
    std::string sKey;
    for (const std::string& sPart : PathComponents(dos::SlashPath(szPath)))
        sKey += "/" + sPart;
    return dos::FoldKey(sKey);
}

} // namespace

void MEMFILES::Add(const std::string& sName, std::string sBytes) {
    Files[KeyOf(sName.c_str())] = std::move(sBytes);
}

const std::string* MEMFILES::Find(const char* szPath) const {
    if (Files.empty()) return nullptr;
    const auto it = Files.find(KeyOf(szPath));
    return it == Files.end() ? nullptr : &it->second;
}
