#include "lsp/names.h"

#include <algorithm>

#include "foundation/charconv.h"
#include "lsp/textpos.h"

namespace lsp {

NAMES::NAMES() {
    Map.SendText("kind\tjapanese\tascii\tdeclared\n");
}

NAMES::NAMES(const std::vector<sovra::Name>& Names) {
    std::string sMap = "kind\tjapanese\tascii\tdeclared\n";
    for (const sovra::Name& n : Names) {
        // A name with a tab or a line end in it would break the map's lines; none such is an
        // identifier anyway.
        if (n.japanese.empty() || n.ascii.empty() ||
            (n.japanese + n.ascii).find_first_of("\t\r\n") != std::string::npos)
            continue;
        sMap += "variable\t" + n.japanese + "\t" + n.ascii + "\t\n";
        Pairs.Add(n.japanese, n.ascii);
    }
    Map.SendText(sMap);
}

const std::string* NAMES::GetJapanese(const std::string& sAscii) const {
    bool bShared = false;
    return Map.GetJapanese(sAscii, bShared);
}

std::string NAMES::Restore(std::string_view sText) const {
    RESTORER Restorer(Map);
    std::string sOut;
    Restorer.SendText(sText.data(), sText.size(), sOut);
    Restorer.End(sOut);
    return sOut;
}

} // namespace lsp
