/*
 * Turns source paths into output paths and keeps track of which source each output belongs to.
 * NameOutput builds a name in stages, first swapping the extension, then optionally taking the
 * include-line form, then moving the result under an output directory. OUTPUTS works across a
 * whole run: claims are recorded as names come up, finished outputs are held, and PlaceHeldOutputs
 * settles them at the end, because a later claim can still spoil an earlier output.
 */
#include "driver/outpath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "driver/runfiles.h"
#include "foundation/buflen.h"
#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/dospath.h"
#include "foundation/fsmemo.h"
#include "foundation/jctype.h"
#include "foundation/str00.h"
#include "message/diag.h"

namespace {

// The extra '_' keeps a real name apart from a rewritten "..": ".." gives "__", while a directory
// truly called "__" gives "___".
std::string Component(const std::string& s) {
    if (s == "..") return "__";
    if (s.compare(0, 2, "__") == 0) return "_" + s;
    return s;
}

} // namespace

// Works on the text alone, so symbolic links are not followed. A ".." with nothing left to remove
// is dropped: "/../a" gives just "a". Empty components, as from "//" or a trailing '/', vanish.
std::vector<std::string> PathComponents(const std::string& sPath) {
    std::string sAbsolute = sPath;
    if (sPath.empty() || sPath[0] != '/') {
        char szCwd[PATHBUF];
        sAbsolute = std::string(::getcwd(szCwd, sizeof szCwd) ? szCwd : ".") + "/" + sPath;
    }
    std::vector<std::string> Parts;
    for (size_t i = 0; i <= sAbsolute.size();) {
        const size_t j = std::min(sAbsolute.find('/', i), sAbsolute.size());
        const std::string s = sAbsolute.substr(i, j - i);
        if (s == ".." && !Parts.empty())
            Parts.pop_back();
        else if (!s.empty() && s != "." && s != "..")
            Parts.push_back(s);
        i = j + 1;
    }
    return Parts;
}

bool HasExt(const char* szPath, const char* szExt) {
    std::unique_ptr<char[]> szExp(new char[NAMEBUF]());
    dos::fnsplit(szPath, nullptr, nullptr, nullptr, szExp.get());
    return std::strcmp(dos::strupr(szExp.get()), szExt) == 0;
}

std::string PathUnder(const char* szDir, const char* szPath) {
    const std::string sPath = dos::SlashPath(szPath);
    std::string sOut = dos::SlashPath(szDir);
    if (!sOut.empty() && sOut.back() != '/') sOut += '/';
    size_t i = 0;
    if (!sPath.empty() && sPath[0] == '/') {
        sOut += "__root__";
        i = 1;
    }
    // An absolute path starts at 1 with bFirst false, so "__root__" gets its '/' too: "/a/../b"
    // under "out" gives "out/__root__/a/__/b".
    for (bool bFirst = i == 0; i <= sPath.size(); bFirst = false) {
        const size_t j = std::min(sPath.find('/', i), sPath.size());
        if (!bFirst) sOut += '/';
        sOut += Component(sPath.substr(i, j - i));
        i = j + 1;
    }
    return sOut;
}

int MakeParents(const std::string& sPath) {
    // The search starts at 1 so that the leading '/' of an absolute path is not taken for a
    // directory with an empty name.
    for (size_t i = sPath.find('/', 1); i != std::string::npos; i = sPath.find('/', i + 1)) {
        const std::string sDir = dos::OsPath(sPath.substr(0, i).c_str());
        struct stat st;
        if (dos::Stat(sDir, st) == 0) continue; // mkdir would find it there
        // EEXIST counts as success, since the directory may have appeared between the check above
        // and this call.
        if (::mkdir(sDir.c_str(), 0777) != 0 && errno != EEXIST) return -1;
        dos::NoteMade(sDir);
    }
    return 0;
}

int JcpName2CppName(MSGOUT& Msg, char* szCppFile, const char* szFile) {
    std::unique_ptr<char[]> szDirectry(new char[PATHBUF]());
    char szDrive[DRIVEBUF] = {};
    dos::fnsplit(szFile, szDrive, szDirectry.get(), nullptr, nullptr);
    // The name is cut at the first '.' of its file-name part: a '.' in a directory
    // (../SRC/MAIN.JCP, C:\V1.0\MAIN.JCP) belongs to the directory.
    const char* npName = szFile + std::strlen(szDrive) + std::strlen(szDirectry.get());
    const char* npDot = jstrchr(npName, '.');
    // For "../SRC/MAIN.JCP" the directory takes 7 bytes and the '.' is at 11, so "../SRC/MAIN" is
    // kept and ".CPP" added.
    const size_t iLen = npDot ? static_cast<size_t>(npDot - szFile) : 0;
    // An output path that no path buffer holds can't be written; it is never cut.
    if (!npDot || iLen + std::strlen(".CPP") > PATHBUF - 1) {
        Msg.Report(M_SOURCENAME, {szFile});
        return -1;
    }
    STR strCppFile(PATHBUF, szCppFile);
    std::memcpy(szCppFile, szFile, iLen);
    strCppFile + (HasExt(szFile, ".JHP") ? ".HPP" : ".CPP");
    return 0;
}

int NameOutput(MSGOUT& Msg, char* szCppFile, const char* szFile, bool bMain, bool bIncludeName,
               const char* szOutputDir) {
    // This runs even when the include-line name replaces its result, so a header without a '.' in
    // its name is refused either way.
    if (JcpName2CppName(Msg, szCppFile, szFile) != 0) return -1;
    std::string sPath = szCppFile;
    if (!bMain && bIncludeName) sPath = IncludeOutputName(szFile);
    if (szOutputDir) sPath = PathUnder(szOutputDir, sPath.c_str());
    if (sPath.size() > PATHBUF - 1) {
        Msg.Report(M_OUTPUTNAME, {szFile}, {sPath});
        return -1;
    }
    std::memcpy(szCppFile, sPath.c_str(), sPath.size() + 1);
    return 0;
}

std::string IncludeOutputName(const char* szHeader) {
    const std::string sPath = szHeader;
    size_t iName = 0;
    // Steps by whole characters: the second byte of a Shift JIS character can equal '\\' or a
    // capital letter, and must neither split the path nor be changed to a small letter.
    for (size_t i = 0; i < sPath.size(); i += JCharLen(sPath.c_str() + i))
        if (sPath[i] == '/' || sPath[i] == '\\') iName = i + 1;
    std::string sName = sPath.substr(iName);
    for (size_t i = 0; i < sName.size(); i += JCharLen(sName.c_str() + i))
        if (sName[i] >= 'A' && sName[i] <= 'Z') sName[i] = static_cast<char>(sName[i] - 'A' + 'a');
    // A plain byte search is enough, as '.' is never the second byte of a Shift JIS character.
    const size_t iExt = sName.find(".jhp");
    if (iExt != std::string::npos) sName.replace(iExt, 4, ".hpp");
    return sPath.substr(0, iName) + sName;
}

// The first claim stays on record, so a third source is also told of the first one. The same
// source may claim again freely.
std::string OUTPUTS::ClaimOutput(const std::string& sOutput, const char* szSource) {
    const auto [it, bNew] = Claims.emplace(sOutput, szSource);
    if (bNew || it->second == szSource) return std::string();
    Shared.insert(sOutput);
    return it->second;
}

void OUTPUTS::HoldOutput(const std::string& sOutput, const std::string& sTemp) {
    Held.push_back({sOutput, sTemp, MEMOUTPUT()});
}

void OUTPUTS::HoldOutput(MEMOUTPUT Output) {
    // The name is copied out first, because the move below empties Output.
    const std::string sOutput = Output.sName;
    Held.push_back({sOutput, std::string(), std::move(Output)});
}

// Call it once all claims are in. npOutputs may be null only if no unshared output was made in
// memory. A failed rename doesn't stop the rest from being placed.
int OUTPUTS::PlaceHeldOutputs(MSGOUT& Msg, std::vector<MEMOUTPUT>* npOutputs, RUNFILES& Files) {
    int iResult = 0;
    for (HELD& h : Held) {
        if (Shared.count(h.sOutput)) {
            dos::DropTemp(h.sTemp);
            continue;
        }
        if (h.sTemp.empty()) {
            npOutputs->push_back(std::move(h.Memory));
            continue;
        }
        // The file in another letter case that it replaces goes, so that the name is the one
        // the include line gives.
        if (dos::InOtherCase(h.sOutput.c_str())) dos::remove(h.sOutput.c_str());
        if (dos::PlaceTemp(h.sTemp, h.sOutput.c_str()) == 0) {
            Files.NoteHeaderOutput(h.sOutput.c_str());
            continue;
        }
        Msg.Report(M_CLOSEOUT, {h.sOutput.c_str()}, {}, Reason(errno));
        iResult = -1;
    }
    Held.clear();
    return iResult;
}

std::string AbsolutePath(const char* szPath) {
    std::string sPath;
    for (const std::string& sPart : PathComponents(dos::SlashPath(szPath)))
        sPath += "/" + sPart;
    // No components are left for the root itself, as with "/a/..", hence the "/".
    return sPath.empty() ? "/" : sPath;
}
