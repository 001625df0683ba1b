/*
 * Shared ground for the fuzz targets: a registry of named functions, a scratch directory tree, the
 * shipped configuration, and small text helpers for judging results. A WORKDIR enters a target's
 * directory under one lazily made root and goes back when destroyed. Any failed step ends in Fail,
 * which prints the input last given to SetContext, so the context has to be set before the work it
 * describes.
 */
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "foundation/jctype.h"
#include "fuzz_target.h"
#include "words/strword.h"

#ifndef SOVRA_CONFIG_DIR
#error "SOVRA_CONFIG_DIR names the directory of the shipped configuration files"
#endif

namespace fuzz {

namespace {

std::string sRoot;
std::string sContext;

// Runs at normal exit only: Fail ends in abort, which skips atexit handlers, so the tree of a
// failed run stays on disk.
void RemoveRoot() {
    std::error_code ec;
    if (!sRoot.empty()) std::filesystem::remove_all(sRoot, ec);
}

const std::string& Root() {
    if (!sRoot.empty()) return sRoot;
    const char* szBase = std::getenv("TMPDIR");
    std::string sTmpl = std::string(szBase && *szBase ? szBase : "/tmp") + "/sovra-fuzz-XXXXXX";
    // mkdtemp writes the final name over the X's in place; sRoot takes it only after success, so
    // RemoveRoot cannot be handed the bare template.
    if (!mkdtemp(sTmpl.data())) Fail("setup", "mkdtemp");
    sRoot = sTmpl;
    std::atexit(RemoveRoot);
    return sRoot;
}

// The two lines of KUGIRI.CFG as the splitter keeps them: line 1 with its line feed and "\t\n",
// line 2 with its line feed.
struct SHIPPEDKUGIRI {
    std::string sA, sJ;
    SHIPPEDKUGIRI() {
        std::string s = ReadFile(ConfigFile("KUGIRI.CFG"));
        size_t iEnd = s.find("\r\n");
        sA = s.substr(0, iEnd) + "\n\t\n";
        s.erase(0, iEnd + 2);
        sJ = s.substr(0, s.find("\r\n")) + "\n";
    }
};

const SHIPPEDKUGIRI& Kugiri() {
    static const SHIPPEDKUGIRI k;
    return k;
}

} // namespace

std::vector<Target>& Targets() {
    // Built on first use, so Register may run from static initializers in any order.
    static std::vector<Target> v;
    return v;
}

bool Register(const char* szName, FuzzFn Fn) {
    Targets().push_back({szName, Fn});
    return true;
}

void SetContext(const std::string& sInput) {
    sContext = sInput;
}

void Fail(const char* szTarget, const char* szWhat) {
    std::fprintf(stderr, "fuzz %s: %s%s%s\n", szTarget, szWhat, sContext.empty() ? "" : ": ",
                 sContext.c_str());
    std::abort();
}

WORKDIR::WORKDIR(const char* szTarget) : sDir(Root() + "/" + szTarget) {
    std::error_code ec;
    // A directory that already exists sets no error, so one target can enter its directory again
    // and again.
    std::filesystem::create_directory(sDir, ec);
    if (ec) Fail(szTarget, "mkdir");
    iOldCwd = open(".", O_RDONLY | O_DIRECTORY);
    if (iOldCwd < 0 || chdir(sDir.c_str()) != 0) Fail(szTarget, "chdir");
    // TMP is a plain prefix: NewFile joins the name straight on, so the slash must be here.
    setenv("TMP", (sDir + "/").c_str(), 1);
}

WORKDIR::~WORKDIR() {
    if (fchdir(iOldCwd) != 0) Fail("setup", "fchdir");
    close(iOldCwd);
}

std::string ConfigFile(const char* szName) {
    return std::string(SOVRA_CONFIG_DIR) + "/" + szName;
}

PARTS::PARTS() {
    for (WORDRULES* npRules : {&Rules, &KeptRules})
        if (npRules->Kugiri.SendKugiriFileName(ConfigFile("KUGIRI.CFG").c_str(), Diag) != 0)
            Fail("setup", "KUGIRI.CFG");
    KeptRules.bKeepLiterals = true;
}

std::string PARTS::NewFile() {
    const char* szTmp = std::getenv("TMP");
    return std::string(szTmp ? szTmp : "") + Names.tmpnam(nullptr);
}

PARTS& Parts() {
    static PARTS* npParts = new PARTS(); // for the life of the process
    return *npParts;
}

bool IsKugiriA(unsigned char c) {
    return c && Kugiri().sA.find(static_cast<char>(c)) != std::string::npos;
}

bool IsKugiriJ(unsigned short wCode) {
    return jstrchr(Kugiri().sJ.c_str(), wCode) != nullptr;
}

std::string ReadFile(const std::string& sPath) {
    std::ifstream in(sPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFile(const std::string& sPath, const std::string& sData) {
    std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
    out.write(sData.data(), static_cast<std::streamsize>(sData.size()));
    return static_cast<bool>(out);
}

int CharLen(const std::string& s, size_t i) {
    // A lead byte at the end or before a null counts as 1, so stepping by this length never passes
    // the end.
    return IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() && s[i + 1] ? 2 : 1;
}

std::string SingleBytes(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); i += CharLen(s, i))
        if (CharLen(s, i) == 1) r += s[i];
    return r;
}

bool IsSubsequence(const std::string& sNeedle, const std::string& sHay) {
    size_t j = 0;
    for (size_t i = 0; i < sHay.size() && j < sNeedle.size(); ++i)
        if (sHay[i] == sNeedle[j]) ++j;
    return j == sNeedle.size();
}

} // namespace fuzz

#ifdef SOVRA_FUZZ_MAIN
// Messages go nowhere, and a wait for a key returns at once.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Standard error is left alone, since Fail reports there.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    if (!std::freopen("/dev/null", "r", stdin)) return 1;
    return 0;
}
#endif
