// A whole run on an arbitrary source and up to two headers, in a working directory of its own.
// Input: the source S.JCP, then "\n@@\n" and H1.JHP, then "\n@@\n" and H2.JHP.
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "driver/run.h"
#include "driver/srcfile.h"
#include "foundation/charconv.h"
#include "fuzz_target.h"
#include "words/str2han.h"

namespace {

const char szTarget[] = "sourcefile";
const char szSeparator[] = "\n@@\n";
const char* const kFiles[] = {"S.JCP", "H1.JHP", "H2.JHP"};

void Check(bool b, const char* szWhat) {
    if (!b) fuzz::Fail(szTarget, szWhat);
}

// The working directory holds only what one input made: everything goes after each run.
void Clean(const std::string& sDir) {
    DIR* d = opendir(sDir.c_str());
    if (!d) fuzz::Fail(szTarget, "opendir");
    std::vector<std::string> v;
    while (const dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) v.push_back(e->d_name);
    closedir(d);
    for (const auto& s : v)
        std::remove((sDir + "/" + s).c_str());
}

// A header is looked for by the name as written and in the listed directories: a name that
// climbs out of the working directory or starts at the root could reach files of this machine.
// Such inputs are passed over, in their half-width form as well, which the include lines use.
bool LeavesWorkDir(const std::string& s) {
    std::vector<char> sz(s.size() + 1, '\0');
    Str2Han(sz.data(), s.c_str());
    for (const std::string& t : {s, std::string(sz.data())}) {
        if (t.find("..") != std::string::npos) return true;
        for (size_t i = 1; i < t.size(); ++i)
            if ((t[i] == '/' || t[i] == '\\') && std::strchr("\"=;", t[i - 1]) && t[i - 1])
                return true;
    }
    return false;
}

// The text of a file as the passes take it: up to a Ctrl-Z, every line end (LF, CR LF or a
// lone CR) as "\n"; the kind of each line end in sEnds ('n' LF or CR LF, 'r' a lone CR, and
// 'n' for a last line without one, which its output line gets).
std::string AsRead(const std::string& sFile, std::string& sEnds) {
    const std::string s = sFile.substr(0, sFile.find('\x1a'));
    std::string r;
    sEnds.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n') {
            r += s[i];
            continue;
        }
        const bool bCrLf = s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n';
        sEnds += s[i] == '\r' && !bCrLf ? 'r' : 'n';
        r += '\n';
        i += bCrLf;
    }
    if (!r.empty() && r.back() != '\n') sEnds += 'n';
    return r;
}

// The line ends of an output, in order: 'n' CR LF, 'r' a lone CR, 'l' a lone LF (which no
// output line should end with).
std::string OutputEnds(const std::string& sOut) {
    std::string sEnds;
    for (size_t i = 0; i < sOut.size(); ++i) {
        if (sOut[i] == '\n') sEnds += 'l';
        if (sOut[i] != '\r') continue;
        const bool bCrLf = i + 1 < sOut.size() && sOut[i + 1] == '\n';
        sEnds += bCrLf ? 'n' : 'r';
        i += bCrLf;
    }
    return sEnds;
}

// True when a lead byte takes a line feed as its partner somewhere in s: that line feed ends
// no line, and a name declared across it carries it into the dictionaries and the output.
bool LeadTakesLineEnd(const std::string& s) {
    for (size_t i = 0; i < s.size(); i += fuzz::CharLen(s, i))
        if (fuzz::CharLen(s, i) == 2 && s[i + 1] == '\n') return true;
    return false;
}

// One output line for every physical source line, whatever its length, ending as the source
// line ended (a lone CR as a lone CR, the others with CR LF); unless a lead byte takes a line
// end (in the source or a header) as its partner. A source that is UTF-8 is refused: no output.
void CheckLineCount(const std::vector<std::string>& vFiles, const std::string& sDir) {
    std::string sEnds;
    for (const auto& sFile : vFiles)
        if (LeadTakesLineEnd(AsRead(sFile, sEnds))) return;
    const std::string sText = AsRead(vFiles[0], sEnds);
    const std::string sOut = fuzz::ReadFile(sDir + "/S.CPP");
    if (charconv::LooksLikeUtf8(sText.data(), sText.size())) {
        Check(sOut.empty(), "output of a source refused");
        return;
    }
    Check(OutputEnds(sOut) == sEnds, "output lines lost or added");
}

} // namespace

SOVRA_FUZZ_TARGET(sourcefile) {
    const fuzz::WORKDIR Dir(szTarget);
    const std::string& sDir = Dir.Path();
    const std::string sAll(reinterpret_cast<const char*>(data), size);
    if (LeavesWorkDir(sAll)) return 0;
    Clean(sDir);
    size_t iAt = 0;
    std::vector<std::string> vFiles;
    for (const char* szName : kFiles) {
        if (iAt > sAll.size()) break;
        const size_t iEnd = std::min(sAll.find(szSeparator, iAt), sAll.size());
        const std::string sPart = sAll.substr(iAt, iEnd - iAt);
        vFiles.push_back(sPart);
        if (!fuzz::WriteFile(sDir + "/" + szName, sPart)) fuzz::Fail(szTarget, "write");
        iAt = iEnd + std::strlen(szSeparator);
    }
    {
        const RUNOPT Opt;
        DIAG Diag;
        WORKDIR WorkDir;
        RUN Run(Opt, fuzz::ConfigFile(""), Diag, WorkDir);
        Check(MainProc(Run, "S.JCP") == 0, "source refused");
    }
    CheckLineCount(vFiles, sDir);
    Clean(sDir);
    return 0;
}
