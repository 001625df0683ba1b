/*
 * Prepares what clangd needs to read translated files: a cache directory private to this process,
 * files written there only when their bytes differ, and a compile command for each. The
 * constructor fixes the translation options, clears left-over caches and points TMP into its own;
 * the destructor undoes the directory and TMP. SetRoot loads the compile database that
 * CompileCommand later searches, and without one the commands fall back to defaults. Paths are
 * compared as absolute, worked-out text, so both sides must have gone through AbsolutePath.
 */
#include "lsp/project.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lsp {
namespace {

bool EndsWithNoCase(const std::string& s, const char* szEnd) {
    const size_t n = std::char_traits<char>::length(szEnd);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, szEnd) == 0;
}

void MakeDirs(const std::string& sDir) {
    // Makes each parent before its child: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the
    // leading '/'. Results are ignored, since a directory that exists already fails too; a real
    // failure shows when a file is written.
    for (size_t i = 1; i <= sDir.size(); ++i)
        if (i == sDir.size() || sDir[i] == '/') mkdir(sDir.substr(0, i).c_str(), 0700);
}

void RemoveTree(const std::string& sPath) {
    struct stat St;
    // lstat doesn't follow symbolic links, so a link to a directory is unlinked itself and the
    // tree it points to stays untouched.
    if (lstat(sPath.c_str(), &St) != 0) return;
    if (S_ISDIR(St.st_mode)) {
        if (DIR* d = opendir(sPath.c_str())) {
            while (const dirent* e = readdir(d)) {
                const std::string sName = e->d_name;
                if (sName != "." && sName != "..") RemoveTree(sPath + "/" + sName);
            }
            closedir(d);
        }
        // rmdir takes only an empty directory, so the entries had to go first.
        rmdir(sPath.c_str());
    } else {
        unlink(sPath.c_str());
    }
}

// The caches of servers that are gone (killed, so they could not remove theirs): a directory
// named by a process id that no process has.
void RemoveStale(const std::string& sBase) {
    DIR* d = opendir(sBase.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        const std::string sName = e->d_name;
        // Only names made wholly of digits can be process ids; anything else in the base directory
        // is left alone.
        if (sName.empty() || sName.find_first_not_of("0123456789") != std::string::npos) continue;
        if (access(("/proc/" + sName).c_str(), F_OK) != 0) RemoveTree(sBase + "/" + sName);
    }
    closedir(d);
}

// The arguments of an entry: "arguments", or "command" split at blanks with the shell's quotes.
std::vector<std::string> Arguments(const json& Entry) {
    std::vector<std::string> Args;
    // An "arguments" array needs no splitting and wins over "command".
    if (Entry.contains("arguments") && Entry["arguments"].is_array()) {
        for (const json& a : Entry["arguments"])
            if (a.is_string()) Args.push_back(a.get<std::string>());
        return Args;
    }
    const std::string sCommand = Entry.value("command", "");
    std::string sArg;
    // Tells an argument that has begun from none at all, so that "" in quotes yields an empty
    // argument while a run of blanks yields nothing.
    bool bIn = false;
    char cQuote = 0;
    for (size_t i = 0; i < sCommand.size(); ++i) {
        const char c = sCommand[i];
        if (cQuote) {
            // Within double quotes a backslash takes the next character literally; within single
            // quotes it is an ordinary character. Quotes join what touches them: -DA="x y" is the
            // one argument -DA=x y.
            if (c == cQuote)
                cQuote = 0;
            else if (c == '\\' && cQuote == '"' && i + 1 < sCommand.size())
                sArg += sCommand[++i];
            else
                sArg += c;
        } else if (c == '"' || c == '\'') {
            cQuote = c;
            bIn = true;
        } else if (c == '\\' && i + 1 < sCommand.size()) {
            sArg += sCommand[++i];
            bIn = true;
        } else if (c == ' ' || c == '\t') {
            if (bIn) Args.push_back(sArg);
            sArg.clear();
            bIn = false;
        } else {
            sArg += c;
            bIn = true;
        }
    }
    // The last argument has no blank after it to push it.
    if (bIn) Args.push_back(sArg);
    return Args;
}

std::string Resolve(const std::string& sDir, const std::string& sPath) {
    // A relative path counts from the entry's directory: "../a.cpp" in "/p/build" gives
    // "/p/a.cpp".
    return AbsolutePath(sPath.empty() || sPath[0] == '/' ? sPath : sDir + "/" + sPath);
}

} // namespace

bool ReadFile(const std::string& sPath, std::string& sBytes) {
    std::ifstream In(sPath, std::ios::binary);
    if (!In) return false;
    std::ostringstream Buf;
    Buf << In.rdbuf();
    sBytes = Buf.str();
    return true;
}

std::string AbsolutePath(const std::string& sPath) {
    std::string sFull = sPath;
    if (sFull.empty() || sFull[0] != '/') {
        char aCwd[4096];
        sFull = std::string(getcwd(aCwd, sizeof aCwd) ? aCwd : "/") + "/" + sFull;
    }
    std::vector<std::string> Parts;
    // Works on the text alone, without asking the file system: symbolic links aren't resolved and
    // the path needn't exist. "/a/./b//../c" keeps the parts a and c and gives "/a/c".
    std::stringstream In(sFull);
    std::string sPart;
    while (std::getline(In, sPart, '/')) {
        if (sPart.empty() || sPart == ".") continue;
        if (sPart == "..") {
            // A ".." at the root stays at the root.
            if (!Parts.empty()) Parts.pop_back();
            continue;
        }
        Parts.push_back(sPart);
    }
    std::string sOut;
    for (const std::string& s : Parts)
        sOut += "/" + s;
    return sOut.empty() ? "/" : sOut;
}

std::string DirName(const std::string& sPath) {
    const size_t i = sPath.rfind('/');
    if (i == std::string::npos) return ".";
    // A file directly under the root has "/" as its directory, not an empty string.
    return i == 0 ? "/" : sPath.substr(0, i);
}

std::string BaseName(const std::string& sPath) {
    const size_t i = sPath.rfind('/');
    return i == std::string::npos ? sPath : sPath.substr(i + 1);
}

bool IsJapaneseSource(const std::string& sPath) {
    return EndsWithNoCase(sPath, ".jcp");
}

bool IsJapaneseHeader(const std::string& sPath) {
    return EndsWithNoCase(sPath, ".jhp");
}

PROJECT::PROJECT(const sovra::Options& _Options, const std::string& sCacheBase)
    : Options(_Options) {
    // The caller's options are copied and these overridden, whatever the command line said: the
    // lines must stay one for one, and the result is taken from memory instead of written out.
    Options.include_names = true;
    Options.line_markers = false;
    Options.write_files = false;
    Options.output_dir.clear();
    Options.depfile.clear();
    Options.name_map.clear();
    Options.utf8_messages = true;
    Options.gnu_messages = true;
    Options.keep_messages = true;
    Options.on_message = nullptr;
    // A translation runs in its source's directory: a relative one names the directory the
    // server started in.
    if (!Options.config_dir.empty()) Options.config_dir = AbsolutePath(Options.config_dir) + "/";
    MakeDirs(sCacheBase);
    // Stale caches go before this process makes its own directory.
    RemoveStale(sCacheBase);
    sCacheDir = AbsolutePath(sCacheBase) + "/" + std::to_string(getpid());
    // A dead server may have had the same process id. RemoveStale keeps its directory, because
    // that id is alive again as this process, so it is emptied here.
    RemoveTree(sCacheDir);
    MakeDirs(sCacheDir);
    // The working files of every translation go there too, not into the project's tree: set
    // once, before any thread of the server starts.
    if (const char* szTmp = std::getenv("TMP")) {
        sOldTmp = szTmp;
        bOldTmp = true;
    }
    // The old value was copied first, as setenv may invalidate the pointer getenv gave.
    setenv("TMP", (sCacheDir + "/").c_str(), 1);
}

PROJECT::~PROJECT() {
    RemoveTree(sCacheDir);
    // An unset TMP and an empty one differ, so the flag decides, not the string.
    if (bOldTmp)
        setenv("TMP", sOldTmp.c_str(), 1);
    else
        unsetenv("TMP");
}

void PROJECT::SetRoot(const std::string& _sRoot) {
    sRoot = _sRoot;
    LoadDatabase();
}

void PROJECT::LoadDatabase() {
    // Emptied first, so that a new root without a database doesn't keep the entries of the old
    // one.
    Database = json::array();
    // The root itself is tried before its build directory, and the first file that holds an array
    // wins.
    for (const char* szDir : {"", "/build"}) {
        std::string sText;
        if (!ReadFile(sRoot + szDir + "/compile_commands.json", sText)) continue;
        // With exceptions off, malformed JSON gives a discarded value, which is no array, and the
        // search goes on.
        const json Db = json::parse(sText, nullptr, false);
        if (Db.is_array()) {
            Database = Db;
            return;
        }
    }
}

bool PROJECT::WriteCache(const std::string& sCachePath, const std::string& sBytes) const {
    std::string sOld;
    if (ReadFile(sCachePath, sOld) && sOld == sBytes) return true;
    MakeDirs(DirName(sCachePath));
    // Written aside and renamed, so that clangd never reads half a header.
    const std::string sTemp = sCachePath + ".tmp";
    {
        // The inner scope closes the file before the rename. The flush brings out a failed write
        // while the old cache file is still in place.
        std::ofstream Out(sTemp, std::ios::binary | std::ios::trunc);
        Out << sBytes;
        if (!Out.flush()) return false;
    }
    // Both names lie in the same directory, so the rename replaces the old file in one step.
    return rename(sTemp.c_str(), sCachePath.c_str()) == 0;
}

json PROJECT::CompileCommand(const std::string& sOutputPath, const std::string& sCachePath,
                             const std::vector<std::string>& IncludeDirs) const {
    std::vector<std::string> Args;
    std::string sDir = DirName(sOutputPath);
    for (const json& Entry : Database) {
        if (!Entry.is_object()) continue;
        const std::string sEntryDir = Entry.value("directory", "");
        // The database names the translated output, not the Japanese source. The first entry that
        // resolves to it is used.
        if (Resolve(sEntryDir, Entry.value("file", "")) != sOutputPath) continue;
        const std::vector<std::string> Given = Arguments(Entry);
        // The compiler and its flags, without the file, the object and the step's own options.
        for (size_t i = 0; i < Given.size(); ++i) {
            const std::string& a = Given[i];
            // These options take their value as the next argument, so both are dropped.
            if (a == "-o" || a == "-MF" || a == "-MT" || a == "-MQ") {
                ++i;
                continue;
            }
            // The file is compared resolved, since the entry may spell it relative to its
            // directory. "g++ -O2 -c a.cpp -o a.o" leaves "g++ -O2".
            if (a == "-c" || Resolve(sEntryDir, a) == sOutputPath) continue;
            Args.push_back(a);
        }
        sDir = sEntryDir;
        break;
    }
    // Also covers an entry that gave no arguments, so Args[0] below exists.
    if (Args.empty()) Args = {"c++", "-std=c++17"};
    // -x holds for the inputs after it, so the cache file at the end is read as C++ whatever its
    // extension.
    std::vector<std::string> Command = {Args[0], "-xc++"};
    for (const std::string& d : IncludeDirs)
        Command.push_back("-I" + d);
    // The project's flags follow the cache directories: -I directories are searched in the order
    // given, so a translated header is found before one of the same name elsewhere.
    Command.insert(Command.end(), Args.begin() + 1, Args.end());
    Command.push_back(sCachePath);
    return {{"workingDirectory", sDir}, {"compilationCommand", Command}};
}

} // namespace lsp
