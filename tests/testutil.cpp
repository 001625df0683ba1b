/*
 * Supplies the helpers the tests share: temporary directories and environment variables that are
 * put back on destruction, file access, recorded messages, and child processes without root's
 * rights. TempDir and EnvVar change state of the whole process, so they have to be destroyed in
 * the reverse order of their creation, as scoped objects are.
 */
#include "testutil.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "dictionary/dic.h"
#include "words/strword.h"

#include <gtest/gtest.h>

namespace testutil {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/sovra-test-XXXXXX";
    // mkdtemp writes the final name over the X's in place, so tmpl holds the real path afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    sPath = tmpl;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) throw std::runtime_error("getcwd failed");
    sOldCwd = cwd;
    if (chdir(sPath.c_str()) != 0) throw std::runtime_error("chdir failed");
}

TempDir::~TempDir() {
    // Leaves the directory before it is removed. Errors here are not thrown, since this is a
    // destructor.
    if (chdir(sOldCwd.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(sPath, ec);
}

EnvVar::EnvVar(const char* name, const char* value) : sName(name) {
    const char* old = std::getenv(name);
    bHadOld = old != nullptr;
    // Copied, because the pointer from getenv may not survive the setenv below.
    if (old) sOld = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

EnvVar::~EnvVar() {
    // bHadOld tells a variable that was unset from one that was empty.
    if (bHadOld)
        setenv(sName.c_str(), sOld.c_str(), 1);
    else
        unsetenv(sName.c_str());
}

// Puts a CR before each LF, so "a\n" gives "a\r\n"; text that already has CR LF would get a second
// CR.
std::string Dos(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\n') r += '\r';
        r += c;
    }
    return r;
}

// A file that cannot be opened gives an empty string, the same as an empty file; Exists tells them
// apart.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Formats only the records added since the last call; iTaken remembers how far it got.
std::string Messages::Take() {
    std::string s;
    for (; iTaken < Recorder.Recs.size(); ++iTaken)
        FormatDesign(Recorder.Recs[iTaken].View(), s);
    return s;
}

std::string Messages::TakeGnu() {
    std::string s;
    for (; iGnuTaken < Recorder.Recs.size(); ++iGnuTaken)
        FormatGnu(Recorder.Recs[iGnuTaken].View(), s);
    return s;
}

std::vector<MSGID> Messages::Ids() const {
    std::vector<MSGID> v;
    for (const MSGRECORD& r : Recorder.Recs)
        v.push_back(r.GetId());
    return v;
}

std::string RunParts::Prefix() const {
    const char* szTmp = std::getenv("TMP");
    return szTmp ? szTmp : "";
}

std::string RunParts::NewFile() {
    // The value of TMP goes in front as it stands, with no separator added.
    return Prefix() + Names.tmpnam(nullptr);
}

bool BecomeUnprivileged() {
    const uid_t iNobody = 65534;
    if (geteuid() != 0) return true;
    // The user id goes last, because without root's rights the groups could no longer be changed.
    // The process cannot go back, so RunUnprivileged does this in a child.
    return setgroups(0, nullptr) == 0 && setgid(iNobody) == 0 && setuid(iNobody) == 0;
}

// Returns 1 if Body gave true, 0 if it gave false or the child was killed, and -1 if there was no
// child or it could not drop its rights.
int RunUnprivileged(const std::function<bool()>& Body) {
    // Empties the buffers first, so that the child gets no copy of pending text to write again.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) _exit(!BecomeUnprivileged() ? 2 : Body() ? 0 : 1);
    int iStatus = 0;
    if (waitpid(pid, &iStatus, 0) != pid || !WIFEXITED(iStatus)) return 0;
    const int iCode = WEXITSTATUS(iStatus);
    return iCode == 0 ? 1 : iCode == 2 ? -1 : 0;
}

std::string ConfigFile(const std::string& name) {
    return std::string(SOVRA_CONFIG_DIR) + "/" + name;
}

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

const char kKugiri[] = " ;,(){}[]=+-*/<>&|!~:?%^#\"'\r\n\x81\x40\x81\x43\r\n";

bool LoadKugiri(const TempDir& dir, KUGIRI& Kugiri, const std::string& sContent) {
    WriteFile(dir / "KUGIRI.CFG", sContent);
    DIAG Diag;
    return Kugiri.SendKugiriFileName((dir / "KUGIRI.CFG").c_str(), Diag) == 0;
}

std::vector<std::string> Records(JC_DIC& dic) {
    std::vector<std::string> v;
    for (int i = 0; i < dic.GetEntrySum(); i++) {
        std::string sRec;
        dic.GetRec(sRec, i);
        v.push_back(sRec);
    }
    return v;
}

// Takes each three bytes as one character, so the text may hold only three-byte UTF-8: E3 81 82
// gives 0x3042.
std::vector<unsigned> Utf8Kana(const std::string& s) {
    std::vector<unsigned> v;
    for (size_t i = 0; i + 2 < s.size(); i += 3)
        v.push_back((s[i] & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu));
    return v;
}

CHARSETRUN::CHARSETRUN(const char* szName) {
    // EXPECT, as gtest's ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(Charset.Open(szName)) << szName;
}

std::string CHARSETRUN::Out(const std::string& sSjis) {
    std::string sOut;
    int iLine = 0;
    EXPECT_EQ(Charset.FromSjis(sSjis.data(), sSjis.size(), sOut, iLine), 0) << iLine;
    return sOut;
}

} // namespace testutil
