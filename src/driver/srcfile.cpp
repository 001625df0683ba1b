// The run: MainProc, the four passes over a source or header, and the include lines that nest
// one file's passes inside another's type pass.
#include "driver/srcfile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

#include "dictionary/adddichn.h"
#include "dictionary/adddickt.h"
#include "dictionary/chkdic.h"
#include "dictionary/dic.h"
#include "driver/addinc.h"
#include "driver/depfile.h"
#include "driver/include.h"
#include "driver/runlock.h"
#include "foundation/buflen.h"
#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "foundation/dospath.h"
#include "foundation/jctype.h"
#include "foundation/srctext.h"
#include "foundation/stackroom.h"
#include "foundation/str00.h"
#include "translation/getactbl.h"
#include "translation/j2c.h"
#include "translation/str2han.h"
#include "translation/strword.h"

namespace {

// ＃ｉｎｃｌｕｄｅ
const char szZenInclude[] = "\x81\x94\x82\x89\x82\x8e\x82\x83\x82\x8c\x82\x95\x82\x84\x82\x85";
// なんでか and a full-width blank
const char szNandeka[] = "\x82\xc8\x82\xf1\x82\xc5\x82\xa9\x81\x40";
const char szRedoCheckFile[] = "redoinc.tmp";

// The mask that finds hidden, system and directory entries as well.
constexpr int FINDALL = dos::FA_HIDDEN | dos::FA_SYSTEM | dos::FA_DIREC;

// Headers nest as deep as they include one another, and each level keeps SourceFile, TypePass
// and IncludeLineProc on the stack. So the buffers of a level live on the heap, and the work
// done before and after a header is kept out of those frames (noinline), so that a level
// costs a few hundred bytes of stack.
//
// Stack kept free for a header one level deeper, far more than the deepest work of a level (the
// line translator, the builders, a message) needs: a chain of headers nested deeper than the
// stack allows stops there with a message of its own instead of overrunning the stack.
constexpr size_t NESTROOM = 128 * 1024;

// The buffers of one SourceFile level: its file's lines, read once for all passes, and the
// active block of an include line, whole.
struct SRCBUF {
    char szCppFile[PATHBUF];
    SRCTEXT Text;
    std::string sActive;
};

// First place where szKey begins at a character boundary of szText, or null.
const char* FindAtChar(const char* szText, const char* szKey) {
    const size_t n = std::strlen(szKey);
    if (!std::strstr(szText, szKey)) return nullptr; // nowhere, so at no character either
    for (const char* p = szText; *p; p += JCharLen(p))
        if (std::strncmp(p, szKey, n) == 0) return p;
    return nullptr;
}

// True when the extension of szPath, as fnsplit finds it, is szExt in any letter case.
bool ExtIs(const char* szPath, const char* szExt) {
    std::unique_ptr<char[]> szExp(new char[NAMEBUF]());
    dos::fnsplit(szPath, nullptr, nullptr, nullptr, szExp.get());
    return std::strcmp(dos::strupr(szExp.get()), szExt) == 0;
}

// Drops the line feed that ends a record as read.
void DropLineEnd(char* szRec) {
    const size_t n = std::strlen(szRec);
    if (n && szRec[n - 1] == '\n') szRec[n - 1] = '\0';
}

// The one reading of the file: 0; 1 when its close failed; -1 (reported) when it can't be
// opened or a read fails midway, which leaves no lines to work on: such a source is reported as
// one that can't be opened.
[[gnu::noinline]] int ReadSource(SRCTEXT& Text, const char* szFile) {
    const int iRead = Text.SendFileName(szFile);
    if (iRead == -1 || iRead == -2) {
        std::printf("Open SourceFile Err %s \n", szFile);
        return -1;
    }
    return iRead == -3 ? 1 : 0;
}

// bCloseErr: the close after reading the file failed, which is reported where the first pass
// closed its file.
[[gnu::noinline]] void IncludePathPass(const SRCTEXT& Text, bool bCloseErr, const char* szFile,
                                       INCLUDE& Include) {
    // A "//INCLUDE=" line begins with "//" in any letter case.
    for (int iLine = 1; iLine <= Text.GetLineSum(); ++iLine) {
        const char* szRec = Text.GetLine(iLine);
        if (szRec[0] == '/' && szRec[1] == '/') AddIncludePath(szRec, Include);
    }
    if (bCloseErr) std::printf("Close Err (%s)\n", szFile);
}

bool IsIncludeLine(const char* szActive) {
    return FindAtChar(szActive, szZenInclude) || FindAtChar(szActive, "#include");
}

// Either include keyword holds one of these bytes ('#', the trail byte of ｅ).
const char szIncludeKeyBytes[] = "#\x85";

// Whether the active block of szRec (its first iActive bytes) is an include line; if so it is
// in Buf.sActive. Only a block that holds a byte of the keywords is copied and searched.
bool TakeIncludeLine(SRCBUF& Buf, const char* szRec, int iActive) {
    if (!std::memchr(szRec, '#', iActive) &&
        !std::memchr(szRec, szZenInclude[sizeof szZenInclude - 2], iActive))
        return false;
    Buf.sActive.assign(szRec, static_cast<size_t>(iActive));
    return IsIncludeLine(Buf.sActive.c_str());
}

// The bytes of both kinds of keyword the type pass looks for; made before the run, not in the
// pass, whose frame every level of nested headers repeats.
const std::string sTypePassBytes = std::string(szIncludeKeyBytes) + szKataKeyBytes;

// After an include line the pass goes on with the next line: the header's passes read their
// own file.
void TypePass(SRCBUF& Buf, const char* szFile, const char* szExe, JC_DIC& KataDic, JC_DIC& HensuDic,
              INCLUDE& Include) {
    for (int iLine = 1; iLine <= Buf.Text.GetLineSum(); ++iLine) {
        const char* szRec = Buf.Text.GetLine(iLine);
        const int iActive = GetActiveBlockLen(szRec);
        if (iActive == 0) continue;
        // Most lines hold no byte of either kind of keyword: one search passes over them.
        if (!std::strpbrk(szRec, sTypePassBytes.c_str())) continue;
        if (!TakeIncludeLine(Buf, szRec, iActive)) {
            AddKataDic(szRec, szFile, iLine, KataDic);
            continue;
        }
        IncludeLineProc(Include, Buf.sActive.c_str(), szFile, iLine, szExe, KataDic, HensuDic);
    }
}

[[gnu::noinline]] void VariablePass(const SRCTEXT& Text, const char* szFile, JC_DIC& KataDic,
                                    JC_DIC& HensuDic) {
    for (int iLine = 1; iLine <= Text.GetLineSum(); ++iLine) {
        AddHensuDic(Text.GetLine(iLine), szFile, iLine, KataDic, HensuDic);
        if (iLine == 21) std::printf("be carefull\n"); // sic
    }
}

// The output is up to date unless the source is strictly newer to the two seconds of the DOS
// time stamp; a missing entry means it is not.
[[gnu::noinline]] bool IsUpToDate(const char* szFile, const char* szCppFile) {
    std::unique_ptr<dos::ffblk[]> Dir(new dos::ffblk[2]());
    const dos::ffblk& DirJcp = Dir[0];
    const dos::ffblk& DirCpp = Dir[1];
    if (dos::findfirst(szFile, &Dir[0], FINDALL) != 0) return false;
    if (dos::findfirst(szCppFile, &Dir[1], FINDALL) != 0) return false;
    if (DirJcp.ff_fdate != DirCpp.ff_fdate) return DirJcp.ff_fdate < DirCpp.ff_fdate;
    return DirJcp.ff_ftime <= DirCpp.ff_ftime;
}

int Nandeka(const char* szName) {
    std::printf("%s%s\n", szNandeka, szName);
    dos::getch();
    return -1;
}

// One output line for each line: a line that ended at a lone CR ends so again, the others with
// CR LF (the text stream's line end).
[[gnu::noinline]] int OutputPass(const SRCBUF& Buf, const char* szFile, JC_DIC& KataDic,
                                 JC_DIC& HensuDic) {
    // Written under a temporary name beside the output and put in its place when complete, so
    // that no reader sees half an output and a run stopped midway leaves the previous one.
    FILE* Sys100 = dos::OpenTemp(Buf.szCppFile, "wt");
    if (!Sys100) return Nandeka(Buf.szCppFile);
    // One string for all lines: it keeps the capacity of the longest.
    std::string sOutRec;
    for (int iLine = 1; iLine <= Buf.Text.GetLineSum(); ++iLine) {
        J2C(Buf.Text.GetLine(iLine), sOutRec, szFile, iLine, &KataDic, &HensuDic);
        if (Buf.Text.IsLoneCr(iLine)) sOutRec.back() = '\r';
        if (Write(sOutRec, Sys100) != 0) std::printf("Write Err (%s)\n", Buf.szCppFile);
    }
    // A failed close can lose the last lines written, and a failed rename keeps the previous
    // output: either way the new output is not put in place, and that is reported as a failed
    // close of it.
    if (dos::CommitTemp(Sys100, Buf.szCppFile) != 0) std::printf("Close Err (%s)\n", Buf.szCppFile);
    return 0;
}

// Takes the quoted header name of an include line's active block into szFile (PATHBUF bytes).
// 1: a quoted name; 0: a name in angle brackets, left alone; -1: no keyword, or a broken line.
int GetIncludeName(char* szFile, const char* _szActive, const char* szSourceFile, int iLine) {
    std::vector<char> szActive(std::strlen(_szActive) + 1); // half width is never longer
    Str2Han(szActive.data(), _szActive);
    const char* npWatch = FindAtChar(szActive.data(), "#include");
    if (!npWatch) return -1;
    for (npWatch += std::strlen("#include"); *npWatch != '"'; npWatch += JCharLen(npWatch)) {
        if (*npWatch == '<') return 0;
        if (*npWatch == '\0') {
            std::printf("%s(%d):include line Err\n", szSourceFile, iLine);
            return -1;
        }
    }
    const char* npName = ++npWatch;
    for (; *npWatch != '"'; npWatch += JCharLen(npWatch)) {
        if (*npWatch == '\0') {
            std::printf("%s(%d):include line Err\n", szSourceFile, iLine);
            return -1;
        }
    }
    const int iLen = static_cast<int>(npWatch - npName);
    // A name that no path buffer holds can't be opened; it is never cut into another name.
    if (iLen > PATHBUF - 1) {
        std::printf("%s(%d):Not defined file [%.*s]\n", szSourceFile, iLine, iLen, npName);
        return -1;
    }
    std::memcpy(szFile, npName, iLen);
    szFile[iLen] = '\0';
    return 1;
}

// 1 and the header's path in szFullPath when the line names a .JHP header met for the first
// time in the run; otherwise the result of IncludeLineProc.
[[gnu::noinline]] int FindHeader(INCLUDE& Include, const char* _szActive, const char* szSourceFile,
                                 int iLine, char* szFullPath) {
    std::unique_ptr<char[]> szFile(new char[PATHBUF]());
    const int iName = GetIncludeName(szFile.get(), _szActive, szSourceFile, iLine);
    if (iName != 1) return iName;
    // Recorded before anything else: every quoted name counts once, and a cycle stops here.
    if (CheckRedo(szFile.get()) == 1) return 0;
    if (!ExtIs(szFile.get(), ".JHP")) return 0;
    if (Include.GetFullPath(szFullPath, szFile.get()) != 0) {
        std::printf("%s(%d):Not defined file [%s]\n", szSourceFile, iLine, szFile.get());
        return -1;
    }
    return 1;
}

// Records _szFile in the database. 0; 1 when it can't be recorded: the header is then passed
// over, since a name that is not recorded would let an include cycle nest without end.
int AddRedoRecord(const char* szRedoCheckDB, const char* szMode, const char* _szFile, STR& strRec) {
    FILE* fp = dos::fopen(szRedoCheckDB, szMode);
    if (!fp) return 1;
    strRec << _szFile;
    strRec + "\n";
    const int iWrite = Write(strRec, fp);
    const int iClose = dos::fclose(fp);
    return iWrite == 0 && iClose == 0 ? 0 : 1;
}

// Whether a record appended to the database reads back as itself: no Ctrl-Z ends the file
// early, and its last record has its line end.
bool AppendsReadBack(const char* szRedoCheckDB) {
    FILE* fp = dos::fopen(szRedoCheckDB, "rb");
    if (!fp) return false;
    char szBuf[4096];
    char cLast = '\n';
    bool bCtrlZ = false;
    for (size_t n; (n = std::fread(szBuf, 1, sizeof szBuf, fp)) > 0; cLast = szBuf[n - 1])
        bCtrlZ = bCtrlZ || std::memchr(szBuf, 0x1A, n);
    dos::fclose(fp);
    return !bCtrlZ && cLast == '\n';
}

// The records of the database as this process last read or wrote them, with the file's state
// then. While the file is as the run left it, a name is looked up here rather than in every
// record at every include line, which made a run with many headers quadratic; the file is
// still created and appended to as before, and read again whenever it changed.
class REDOMIRROR {
  public:
    bool IsCurrent(const char* szRedoCheckDB) const {
        struct stat st;
        return bValid && State(szRedoCheckDB, st) && Same(st, stFile);
    }
    // Reads every record of the open database and closes it.
    void Load(FILE* fp, STR& strRec, const char* szRedoCheckDB) {
        Names.clear();
        while (Read(strRec, fp) != -1) {
            DropLineEnd(strRec.GetAdd());
            Names.insert(strRec.GetAdd());
        }
        dos::fclose(fp);
        bValid = AppendsReadBack(szRedoCheckDB) && State(szRedoCheckDB, stFile);
    }
    // After the database was made with _szFile as its record; iResult is AddRedoRecord's.
    int Started(const char* szRedoCheckDB, int iResult, const char* _szFile) {
        Names.clear();
        Names.insert(_szFile);
        bValid = iResult == 0 && State(szRedoCheckDB, stFile);
        return iResult;
    }
    bool Has(const char* _szFile) const { return Names.count(_szFile) != 0; }
    // After _szFile was appended; the mirror holds on only when the file grew by that record.
    int Added(const char* szRedoCheckDB, int iResult, const char* _szFile) {
        struct stat st;
        const off_t iRecord = static_cast<off_t>(std::strlen(_szFile) + 2); // with CR LF
        bValid = bValid && iResult == 0 && State(szRedoCheckDB, st) &&
                 st.st_size == stFile.st_size + iRecord;
        if (bValid) stFile = st;
        Names.insert(_szFile);
        return iResult;
    }

  private:
    static bool State(const char* szRedoCheckDB, struct stat& st) {
        return ::stat(dos::OsPath(szRedoCheckDB).c_str(), &st) == 0;
    }
    static bool Same(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
               a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }

    bool bValid = false;
    struct stat stFile = {};
    std::unordered_set<std::string> Names;
};

REDOMIRROR& RedoMirror() {
    static REDOMIRROR Mirror;
    return Mirror;
}

// The configuration file szName beside the executable, whole: a path too long to open is
// reported by the loader that can't open it, never cut into another file's name.
std::string CfgPath(const char* szDrive, const char* szDirectry, const char* szName) {
    return std::string(szDrive) + szDirectry + szName;
}

void RemoveRedoCheckDB() {
    std::unique_ptr<char[]> szRedoCheckDB(new char[PATHBUF]());
    GetRedoCheckDBName(szRedoCheckDB.get());
    if (*szRedoCheckDB.get()) dos::remove(szRedoCheckDB.get());
}

} // namespace

int MainProc(const char* szFile, const char* szExe) {
    // Before the first working file is made and until the last is removed: runs that share
    // the working files' directory take turns.
    RUNLOCK RunLock;
    JC_DIC KataDic;
    JC_DIC HensuDic;
    INCLUDE Include;
    if (ExtIs(szFile, ".CPP")) {
        std::printf("I can not change *.cpp File [%s]\n", szFile);
        return -1;
    }
    char szDrive[DRIVEBUF] = {};
    std::unique_ptr<char[]> szDirectry(new char[PATHBUF]());
    dos::fnsplit(szExe, szDrive, szDirectry.get(), nullptr, nullptr);
    const std::string sKata = CfgPath(szDrive, szDirectry.get(), "JP_KATA.CFG");
    if (KataDic.ReadConstData(sKata.c_str()) == 0) DepNote(sKata.c_str(), false);
    {
        // Only for loading the delimiter sets, which are class-wide and stay in force.
        WORDSTR WordStr;
        const std::string sKugiri = CfgPath(szDrive, szDirectry.get(), "KUGIRI.CFG");
        if (WordStr.SendKugiriFileName(sKugiri.c_str()) == 0) DepNote(sKugiri.c_str(), false);
    }
    const std::string sHen = CfgPath(szDrive, szDirectry.get(), "JP_HEN.CFG");
    if (HensuDic.ReadConstData(sHen.c_str()) == 0) DepNote(sHen.c_str(), false);
    SourceFile(szFile, szExe, KataDic, HensuDic, Include);
    RemoveRedoCheckDB();
    ChackDic(szFile, KataDic, HensuDic);
    return 0;
}

int SourceFile(const char* szFile, const char* szExe, JC_DIC& KataDic, JC_DIC& HensuDic,
               INCLUDE& Include) {
    std::unique_ptr<SRCBUF> Buf(new SRCBUF());
    if (JcpName2CppName(Buf->szCppFile, szFile) != 0) return -1;
    const int iRead = ReadSource(Buf->Text, szFile);
    if (iRead < 0) return -1;
    DepNote(szFile, ExtIs(szFile, ".JHP"));
    IncludePathPass(Buf->Text, iRead == 1, szFile, Include);
    TypePass(*Buf, szFile, szExe, KataDic, HensuDic, Include);
    VariablePass(Buf->Text, szFile, KataDic, HensuDic);
    std::printf("searching %s\n", szFile);
    if (IsUpToDate(szFile, Buf->szCppFile)) {
        std::printf("No update [%s]\n", szFile);
        return -1;
    }
    return OutputPass(*Buf, szFile, KataDic, HensuDic);
}

int IncludeLineProc(INCLUDE& Include, const char* _szActive, const char* szSourceFile, int iLine,
                    const char* szExe, JC_DIC& KataDic, JC_DIC& HensuDic) {
    std::unique_ptr<char[]> szFullPath(new char[PATHBUF]());
    const int iFound = FindHeader(Include, _szActive, szSourceFile, iLine, szFullPath.get());
    if (iFound != 1) return iFound;
    if (StackRoom() < NESTROOM) {
        std::printf("%s(%d):include nesting too deep [%s]\n", szSourceFile, iLine,
                    szFullPath.get());
        return -1;
    }
    SourceFile(szFullPath.get(), szExe, KataDic, HensuDic, Include);
    return 0;
}

int CheckRedo(const char* _szFile) {
    // A record holds a whole name of up to PATHBUF - 1 bytes with its line end.
    struct REDOBUF {
        char szRedoCheckDB[PATHBUF];
        char szFile[PATHBUF + 1];
    };
    std::unique_ptr<REDOBUF> Buf(new REDOBUF());
    GetRedoCheckDBName(Buf->szRedoCheckDB);
    // Without a database, or for a name no record holds whole, nothing can be recorded.
    if (!*Buf->szRedoCheckDB || std::strlen(_szFile) > PATHBUF - 1) return 1;
    STR strRec(PATHBUF + 1, Buf->szFile);
    REDOMIRROR& Mirror = RedoMirror();
    if (!Mirror.IsCurrent(Buf->szRedoCheckDB)) {
        FILE* fp = dos::fopen(Buf->szRedoCheckDB, "rt");
        if (!fp) {
            const int iResult = AddRedoRecord(Buf->szRedoCheckDB, "wt", _szFile, strRec);
            return Mirror.Started(Buf->szRedoCheckDB, iResult, _szFile);
        }
        Mirror.Load(fp, strRec, Buf->szRedoCheckDB);
    }
    if (Mirror.Has(_szFile)) return 1;
    const int iResult = AddRedoRecord(Buf->szRedoCheckDB, "at", _szFile, strRec);
    return Mirror.Added(Buf->szRedoCheckDB, iResult, _szFile);
}

void GetRedoCheckDBName(char* szRedoCheckDB) {
    STR strRedoCheckDB(PATHBUF, szRedoCheckDB);
    const char* szTmp = dos::getenv("TMP");
    const size_t iTmp = szTmp ? std::strlen(szTmp) : 0;
    // A path that doesn't fit stays empty: no database rather than one under another name.
    if (iTmp + std::strlen(szRedoCheckFile) > PATHBUF - 1) return;
    if (szTmp) strRedoCheckDB << szTmp;
    strRedoCheckDB + szRedoCheckFile;
}

int JcpName2CppName(char* szCppFile, const char* szFile) {
    std::unique_ptr<char[]> szDirectry(new char[PATHBUF]());
    char szDrive[DRIVEBUF] = {};
    dos::fnsplit(szFile, szDrive, szDirectry.get(), nullptr, nullptr);
    // The name is cut at the first '.' of its file-name part: a '.' in a directory
    // (../SRC/MAIN.JCP, C:\V1.0\MAIN.JCP) belongs to the directory.
    const char* npName = szFile + std::strlen(szDrive) + std::strlen(szDirectry.get());
    const char* npDot = jstrchr(npName, '.');
    const size_t iLen = npDot ? static_cast<size_t>(npDot - szFile) : 0;
    // An output path that no path buffer holds can't be written; it is never cut.
    if (!npDot || iLen + std::strlen(".CPP") > PATHBUF - 1) {
        std::printf("SourceFileName Err %s\n", szFile);
        return -1;
    }
    STR strCppFile(PATHBUF, szCppFile);
    std::memcpy(szCppFile, szFile, iLen);
    strCppFile + (ExtIs(szFile, ".JHP") ? ".HPP" : ".CPP");
    return 0;
}
