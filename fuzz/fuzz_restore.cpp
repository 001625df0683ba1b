// The filter of --restore-names on an arbitrary compiler log over an arbitrary source and output:
// the places, quoted lines and caret lines it maps, and the names it puts back.
// Input: the log, then "\n@@\n" and SRC.JCP, then "\n@@\n" and SRC.CPP (its translation as the
// map's file row names it).
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "driver/namemap.h"
#include "fuzz_target.h"

namespace {

const char szTarget[] = "restore";
const char szSeparator[] = "\n@@\n";
const char* const kFiles[] = {"LOG.TXT", "SRC.JCP", "SRC.CPP"};
// Names of the source's kind (a type, variables, one name that two share) and its file row.
const char kMap[] = "kind\tjapanese\tascii\tdeclared\n"
                    "constant\t\xE6\x95\xB4\xE6\x95\xB0\tint\t\n"                   // 整数
                    "type\t\xE9\x95\xB7\xE6\x96\xB9\xE5\xBD\xA2\tRect\tSRC.JCP:1\n" // 長方形
                    "variable\t\xE7\xAE\xB1\tbox\tSRC.JCP:2\n"                      // 箱
                    "variable\t\xE5\x80\xA4\tv\tSRC.JCP:3\n"                        // 値
                    "variable\t\xE5\x90\x8D\tv\tSRC.JCP:4\n"                        // 名
                    "file\tSRC.JCP\tSRC.CPP\t\n";

void Check(bool b, const char* szWhat) {
    if (!b) fuzz::Fail(szTarget, szWhat);
}

} // namespace

SOVRA_FUZZ_TARGET(restore) {
    const fuzz::WORKDIR Dir(szTarget);
    const std::string& sDir = Dir.Path();
    const std::string sAll(reinterpret_cast<const char*>(data), size);
    size_t iAt = 0;
    for (const char* szName : kFiles) {
        const size_t iEnd =
            iAt > sAll.size() ? iAt : std::min(sAll.find(szSeparator, iAt), sAll.size());
        const std::string sPart = iAt > sAll.size() ? std::string() : sAll.substr(iAt, iEnd - iAt);
        Check(fuzz::WriteFile(sDir + "/" + szName, sPart), "write");
        iAt = iEnd + std::strlen(szSeparator);
    }
    Check(fuzz::WriteFile(sDir + "/APP.MAP", kMap), "write");
    const int fdNull = open("/dev/null", O_WRONLY);
    Check(fdNull >= 0, "open /dev/null");
    DIAG Diag;
    Check(RestoreNames("APP.MAP", {"LOG.TXT"}, fdNull, Diag) == 0, "log refused");
    close(fdNull);
    return 0;
}
