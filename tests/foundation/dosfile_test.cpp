#include "foundation/dosfile.h"

#include <cerrno>
#include <dirent.h>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "foundation/buflen.h"
#include "foundation/str00.h"
#include "testutil.h"

namespace {

using testutil::Exists;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

// A line buffer of the size the design reads lines into: a longer line comes in pieces.
constexpr int LINEBUF = 256;

// Everything a stream delivers, byte by byte.
std::string Drain(FILE* fp) {
    std::string s;
    for (int c; (c = std::fgetc(fp)) != EOF;)
        s += static_cast<char>(c);
    return s;
}

// What DOS text mode makes of raw bytes: CR LF is LF, Ctrl-Z ends the file.
std::string TextOf(const std::string& sRaw) {
    std::string s;
    for (size_t i = 0; i < sRaw.size() && sRaw[i] != '\x1A'; ++i) {
        if (sRaw[i] == '\r' && i + 1 < sRaw.size() && sRaw[i + 1] == '\n') continue;
        s += sRaw[i];
    }
    return s;
}

std::set<std::string> DirEntries() {
    std::set<std::string> names;
    DIR* d = opendir(".");
    while (const dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.insert(e->d_name);
    closedir(d);
    return names;
}

TEST(DosFile, TextWriteStoresCrLf) {
    TempDir tmp;
    FILE* fp = dos::fopen("out.txt", "wt");
    ASSERT_NE(fp, nullptr);
    std::fputs("a\nb\r\n\nend", fp);
    ASSERT_EQ(dos::fclose(fp), 0);
    EXPECT_EQ(ReadFile("out.txt"), "a\r\nb\r\r\n\r\nend");

    // "wt" truncates, "at" creates and then appends.
    fp = dos::fopen("out.txt", "wt");
    std::fputs("x\n", fp);
    dos::fclose(fp);
    EXPECT_EQ(ReadFile("out.txt"), "x\r\n");
    for (const char* szLine : {"one\n", "two\n"}) {
        fp = dos::fopen("log.txt", "at");
        ASSERT_NE(fp, nullptr);
        std::fputs(szLine, fp);
        dos::fclose(fp);
    }
    EXPECT_EQ(ReadFile("log.txt"), "one\r\ntwo\r\n");
}

TEST(DosFile, TextWriteOfLongBlock) {
    TempDir tmp;
    std::string sText;
    for (int i = 0; i < 5000; ++i)
        sText += "line\n";
    FILE* fp = dos::fopen("big.txt", "wt");
    ASSERT_EQ(std::fwrite(sText.data(), 1, sText.size(), fp), sText.size());
    dos::fclose(fp);
    std::string sRaw = ReadFile("big.txt");
    EXPECT_EQ(sRaw.size(), sText.size() + 5000);
    EXPECT_EQ(TextOf(sRaw), sText);
}

TEST(DosFile, TextReadTranslates) {
    struct Case {
        std::string sRaw, sText;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r\n", "a\rb\n"}, // a lone CR stays
        {"a\r", "a\r"},         // also at the end of the file
        {"\r\r\n", "\r\n"},     // CR before CR LF
        {"a\nb", "a\nb"},       // a lone LF stays
        {"x\x1Ay\r\n", "x"},    // Ctrl-Z ends the file
        {"x\r\x1A\r\n", "x\r"}, // also right after a CR
        {"\x1A", ""},           //
        {"", ""},               //
        {std::string("a\0b\r\n", 5), std::string("a\0b\n", 4)},
    };
    TempDir tmp;
    for (const Case& c : cases) {
        WriteFile("in.txt", c.sRaw);
        FILE* fp = dos::fopen("in.txt", "rt");
        ASSERT_NE(fp, nullptr);
        EXPECT_EQ(Drain(fp), c.sText) << "raw: " << c.sRaw;
        dos::fclose(fp);
    }
}

// A CR at the end of one read and the LF at the start of the next are still one line end,
// whatever the buffer size (1 is an unbuffered stream).
TEST(DosFile, CrLfAcrossReadChunks) {
    const std::string sRaw = "ab\r\n\r\r\nc\r\rd\r\n\r\n\r\re\r\x1A\r\nz";
    TempDir tmp;
    WriteFile("in.txt", sRaw);
    for (size_t iBuf : {0, 1, 2, 3, 4, 5, 7}) {
        FILE* fp = dos::fopen("in.txt", "rt");
        ASSERT_NE(fp, nullptr);
        if (iBuf == 0) setvbuf(fp, nullptr, _IONBF, 0);
        if (iBuf > 0) setvbuf(fp, nullptr, _IOFBF, iBuf);
        EXPECT_EQ(Drain(fp), TextOf(sRaw)) << "buffer " << iBuf;
        dos::fclose(fp);
    }
}

// Lines read with Read across the default stdio buffer, with a CR LF at every offset around it.
TEST(DosFile, LinesCrossingTheStreamBuffer) {
    TempDir tmp;
    for (size_t iLen : {4094, 4095, 4096, 8190, 8191, 8192, 8193}) {
        std::string sLong(iLen, 'x');
        WriteFile("in.txt", sLong + "\r\nnext\r\n" + sLong + "\r\n");
        FILE* fp = dos::fopen("in.txt", "rt");
        char szLine[LINEBUF];
        std::string sText;
        STR strLine(sizeof szLine, szLine);
        while (Read(strLine, fp) == 0)
            sText += szLine;
        dos::fclose(fp);
        EXPECT_EQ(sText, sLong + "\nnext\n" + sLong + "\n") << iLen;
    }
}

TEST(DosFile, CtrlZEndsTheFileForGood) {
    TempDir tmp;
    WriteFile("in.txt", "ab\x1A"
                        "cd\r\n");
    FILE* fp = dos::fopen("in.txt", "rt");
    EXPECT_EQ(Drain(fp), "ab");
    std::clearerr(fp);
    EXPECT_EQ(std::fgetc(fp), EOF);
    dos::fclose(fp);
}

// Lines read with Read from a text stream are what fgets gives on the translated text (at most
// 255 bytes, up to and with a line feed), also where a CR LF falls on the edge of a record or of
// the stream's buffer, and stdio reads on after them in step; a line longer than the fast
// reader takes in one piece goes through fgets and gives the same.
TEST(DosFile, LinesReadAsFgetsReadsTheText) {
    TempDir dir;
    std::mt19937 gen(7);
    const std::string kPieces[] = {"a",
                                   "\r\n",
                                   "\r",
                                   "\n",
                                   std::string(1, '\0'),
                                   "\x82\xA0",
                                   std::string(254, 'x'),
                                   std::string(300, 'y')};
    for (int iRound = 0; iRound < 40; ++iRound) {
        std::string sRaw;
        while (sRaw.size() < 20000)
            sRaw += kPieces[gen() % std::size(kPieces)];
        if (iRound % 4 == 0) sRaw.insert(gen() % sRaw.size(), "\x1A");
        WriteFile(dir / "T.TXT", sRaw);
        const std::string sText = TextOf(sRaw);
        for (int iSize : {LINEBUF, PATHBUF + 1}) {
            SCOPED_TRACE(iRound * 10 + (iSize == LINEBUF));
            std::vector<char> Buff(static_cast<size_t>(iSize));
            STR strLine(iSize, Buff.data());
            FILE* fp = dos::fopen((dir / "T.TXT").c_str(), "rt");
            ASSERT_NE(fp, nullptr);
            size_t iAt = 0;
            for (int iLine = 0; iLine < 30 && Read(strLine, fp) != -1; ++iLine) {
                size_t n = 0;
                while (iAt + n < sText.size() && n + 1 < size_t(iSize) &&
                       (n == 0 || sText[iAt + n - 1] != '\n'))
                    ++n;
                const std::string sLine = sText.substr(iAt, n);
                ASSERT_EQ(std::string(Buff.data()), sLine.substr(0, sLine.find('\0')));
                iAt += n;
            }
            EXPECT_EQ(Drain(fp), sText.substr(iAt));
            dos::fclose(fp);
        }
    }
}

TEST(DosFile, FilesReadWhole) {
    TempDir dir;
    const std::string sBig = testutil::Repeat(std::string("a\r\n\x1A\0", 5), 30000);
    WriteFile("big.bin", sBig);
    mkdir("sub", 0755);
    WriteFile("sub/a.txt", "x");
    std::string s = "kept:";
    // Appended, through the DOS path rules, every byte as it lies.
    EXPECT_TRUE(dos::ReadWhole("BIG.BIN", s));
    EXPECT_EQ(s, "kept:" + sBig);
    s.clear();
    EXPECT_TRUE(dos::ReadWhole("SUB\\A.TXT", s));
    EXPECT_EQ(s, "x");
    EXPECT_FALSE(dos::ReadWhole("none", s));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(dos::ReadWhole("sub", s));
    EXPECT_EQ(errno, EISDIR);
}

TEST(DosFile, BinaryModesAreUntouched) {
    TempDir tmp;
    const std::string sRaw = "a\r\nb\n\x1A\r";
    FILE* fp = dos::fopen("bin", "wb");
    std::fwrite(sRaw.data(), 1, sRaw.size(), fp);
    dos::fclose(fp);
    EXPECT_EQ(ReadFile("bin"), sRaw);
    fp = dos::fopen("bin", "rb");
    EXPECT_EQ(Drain(fp), sRaw);
    dos::fclose(fp);
    fp = dos::fopen("bin", "r+b");
    ASSERT_NE(fp, nullptr);
    std::fputc('Z', fp);
    dos::fclose(fp);
    EXPECT_EQ(ReadFile("bin")[0], 'Z');
}

TEST(DosFile, OtherModesAreRefused) {
    TempDir tmp;
    WriteFile("in.txt", "x");
    for (const char* szMode : {"r", "w", "a", "r+", "w+b", "a+", "rt+", "", "RT"}) {
        EXPECT_EQ(dos::fopen("in.txt", szMode), nullptr) << szMode;
        EXPECT_EQ(dos::fopen("new.txt", szMode), nullptr) << szMode;
    }
    EXPECT_FALSE(Exists("new.txt"));
    EXPECT_EQ(dos::fopen("missing.txt", "rt"), nullptr);
    EXPECT_EQ(dos::fopen("missing.txt", "rb"), nullptr);
    ASSERT_EQ(mkdir("dir", 0777), 0);
    EXPECT_EQ(dos::fopen("dir", "rt"), nullptr);
    EXPECT_EQ(dos::fopen("DIR", "rb"), nullptr);
}

TEST(DosFile, FcloseallClosesWhatIsStillOpen) {
    TempDir tmp;
    EXPECT_EQ(dos::fcloseall(), 0);
    FILE* a = dos::fopen("a.txt", "wt");
    FILE* b = dos::fopen("b.bin", "wb");
    FILE* c = dos::fopen("c.txt", "at");
    std::fputs("kept\n", a);
    EXPECT_TRUE(dos::IsOpen(a) && dos::IsOpen(b) && dos::IsOpen(c));
    EXPECT_FALSE(dos::IsOpen(stdout));
    dos::fclose(b);
    EXPECT_FALSE(dos::IsOpen(b));
    EXPECT_EQ(dos::fcloseall(), 2);
    EXPECT_FALSE(dos::IsOpen(a) || dos::IsOpen(c));
    EXPECT_EQ(ReadFile("a.txt"), "kept\r\n"); // closing flushed it
    EXPECT_EQ(dos::fcloseall(), 0);
    EXPECT_NE(std::fflush(stdout), EOF);
}

TEST(DosFile, FcloseallReportsAFailedClose) {
    FILE* fp = dos::fopen("/dev/full", "wt");
    ASSERT_NE(fp, nullptr);
    std::fputs("lost\n", fp);
    EXPECT_EQ(dos::fcloseall(), -1);
    EXPECT_FALSE(dos::IsOpen(fp));
}

TEST(DosFile, OsPathSeparators) {
    TempDir tmp;
    struct Case {
        const char* szIn;
        const char* szOut;
    } cases[] = {
        {"a\\b\\c.txt", "a/b/c.txt"},
        {"\\x/y", "/x/y"},
        {"\x95\x5c\\a", "\x95\x5c/a"},                 // 表 keeps its trail byte 0x5C
        {"d\\\x95\x5c\x95\x5c", "d/\x95\x5c\x95\x5c"}, //
        {"C:\\x", "C:/x"},                             // the drive stays
        {"a\x95", "a\x95"},                            // a lone lead byte at the end
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::OsPath(c.szIn), c.szOut) << c.szIn;
}

TEST(DosFile, OsPathFindsOtherLetterCase) {
    TempDir tmp;
    ASSERT_EQ(mkdir("sub", 0777), 0);
    WriteFile("sub/file.txt", "f");
    WriteFile("AB", "upper");
    WriteFile("ab", "lower");
    WriteFile("\x82\x61", "dbcs"); // ａ: its trail byte 0x61 is no letter
    struct Case {
        std::string sIn, sOut;
        bool bOtherCase; // the file name found is not the one given
    } cases[] = {
        {"SUB\\FILE.TXT", "sub/file.txt", true},
        {"Sub/File.txt", "sub/file.txt", true},
        {"SUB/file.txt", "sub/file.txt", false}, // a directory alone in another case
        {"ab", "ab", false},                     // exact match
        {"Ab", "AB", true},                      // else the first in byte order
        {"sub/../SUB/./FILE.TXT", "sub/../sub/./file.txt", true},
        {"\x82\x41", "\x82\x41", false}, // double-byte bytes never fold
        {"\x82\x61", "\x82\x61", false},
        {"SUB/NEW.TXT", "sub/NEW.TXT", false},              // no match: kept as written
        {"NONE/FILE.TXT", "NONE/FILE.TXT", false},          // and so is everything after it
        {tmp / "SUB/FILE.TXT", tmp / "sub/file.txt", true}, // from the root
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::OsPath(c.sIn.c_str()), c.sOut) << c.sIn;
        EXPECT_EQ(dos::InOtherCase(c.sIn.c_str()), c.bOtherCase) << c.sIn;
    }
}

TEST(DosFile, OpenRemoveAndReplaceInOtherCase) {
    TempDir tmp;
    WriteFile("a.jhp", "old\r\n");
    FILE* fp = dos::fopen("A.JHP", "rt");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(Drain(fp), "old\n");
    dos::fclose(fp);

    fp = dos::fopen("A.JHP", "wt"); // replaces a.jhp, makes no second file
    std::fputs("new\n", fp);
    dos::fclose(fp);
    EXPECT_EQ(DirEntries(), std::set<std::string>{"a.jhp"});
    EXPECT_EQ(ReadFile("a.jhp"), "new\r\n");

    fp = dos::fopen("B.JHP", "wt"); // a new file takes the name as written
    dos::fclose(fp);
    EXPECT_TRUE(Exists("B.JHP"));

    EXPECT_EQ(dos::remove("A.jhp"), 0);
    EXPECT_EQ(dos::remove("b.jhp"), 0);
    EXPECT_TRUE(DirEntries().empty());
    EXPECT_NE(dos::remove("a.jhp"), 0);
}

// Sets the file-creation mask for the life of the object.
class Umask {
  public:
    explicit Umask(mode_t mask) : old(umask(mask)) {}
    ~Umask() { umask(old); }

  private:
    mode_t old;
};

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(DosFile, TempFileIsPutInPlaceWhole) {
    TempDir tmp;
    Umask mask(027);
    WriteFile("out.hpp", "old\r\n");
    FILE* fp = dos::OpenTemp("OUT.HPP", "wt");
    ASSERT_NE(fp, nullptr);
    std::fputs("a\nb\n", fp);
    std::fflush(fp);
    // Until then the output is the previous one; the new one has a name of its own beside it.
    EXPECT_EQ(ReadFile("out.hpp"), "old\r\n");
    const std::set<std::string> entries = DirEntries();
    ASSERT_EQ(entries.size(), 2u);
    const std::string sTemp = *entries.begin();
    EXPECT_EQ(sTemp.substr(0, 9), ".out.hpp.") << sTemp;
    EXPECT_EQ(ReadFile(sTemp), "a\r\nb\r\n");
    // Put in place over the file of another letter case, as a new file of this umask.
    EXPECT_EQ(dos::CommitTemp(fp, "OUT.HPP"), 0);
    EXPECT_FALSE(dos::IsOpen(fp));
    EXPECT_EQ(DirEntries(), std::set<std::string>{"out.hpp"});
    EXPECT_EQ(ReadFile("out.hpp"), "a\r\nb\r\n");
    EXPECT_EQ(ModeOf("out.hpp"), 0640u);

    // Binary, in a directory found in another letter case, under the name as written.
    ASSERT_EQ(mkdir("sub", 0777), 0);
    fp = dos::OpenTemp("SUB\\NEW.BIN", "wb");
    ASSERT_NE(fp, nullptr);
    std::fputs("x\n", fp);
    EXPECT_EQ(dos::CommitTemp(fp, "SUB\\NEW.BIN"), 0);
    EXPECT_EQ(ReadFile("sub/NEW.BIN"), "x\n");

    // A name as long as a file name can be: the temporary name is cut, the output is not.
    const std::string sLong(NAME_MAX, 'n');
    fp = dos::OpenTemp(sLong.c_str(), "wt");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(dos::CommitTemp(fp, sLong.c_str()), 0);
    EXPECT_TRUE(Exists(sLong));
}

TEST(DosFile, NewFileIsNamedOnlyWhenPutInPlace) {
    TempDir tmp;
    Umask mask(022);
    FILE* fp = dos::OpenTemp("new.hpp", "wt");
    ASSERT_NE(fp, nullptr);
    std::fputs("a\n", fp);
    std::fflush(fp);
    // Where the file system makes files without a name, none is seen until the commit.
    const std::set<std::string> entries = DirEntries();
    EXPECT_LE(entries.size(), 1u);
    EXPECT_EQ(dos::CommitTemp(fp, "new.hpp"), 0);
    EXPECT_EQ(DirEntries(), std::set<std::string>{"new.hpp"});
    EXPECT_EQ(ReadFile("new.hpp"), "a\r\n");
    EXPECT_EQ(ModeOf("new.hpp"), 0644u);

    // Made by another meanwhile: replaced, as an output that was there.
    fp = dos::OpenTemp("raced.hpp", "wb");
    ASSERT_NE(fp, nullptr);
    std::fputs("mine", fp);
    WriteFile("raced.hpp", "theirs");
    EXPECT_EQ(dos::CommitTemp(fp, "raced.hpp"), 0);
    EXPECT_EQ(ReadFile("raced.hpp"), "mine");

    // Sealed, it has a temporary name until it is put in place.
    fp = dos::OpenTemp("held.hpp", "wb");
    ASSERT_NE(fp, nullptr);
    std::fputs("held", fp);
    std::string sTemp;
    ASSERT_EQ(dos::SealTemp(fp, sTemp), 0);
    EXPECT_EQ(sTemp.substr(0, 10), ".held.hpp.") << sTemp;
    EXPECT_EQ(ReadFile(sTemp), "held");
    EXPECT_EQ(dos::PlaceTemp(sTemp, "held.hpp"), 0);
    EXPECT_EQ(DirEntries(), (std::set<std::string>{"held.hpp", "new.hpp", "raced.hpp"}));
    EXPECT_EQ(ReadFile("held.hpp"), "held");
}

TEST(DosFile, TempFileNeverOutlivesItsStream) {
    TempDir tmp;
    WriteFile("out.hpp", "old");
    FILE* fp = dos::OpenTemp("out.hpp", "wt");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(dos::fclose(fp), 0);
    fp = dos::OpenTemp("out.hpp", "wb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(dos::fcloseall(), 1);
    EXPECT_EQ(DirEntries(), std::set<std::string>{"out.hpp"});
    EXPECT_EQ(ReadFile("out.hpp"), "old");

    // The rename fails: the output is left as it was.
    fp = dos::OpenTemp("new.hpp", "wt");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(mkdir("new.hpp", 0777), 0);
    WriteFile("new.hpp/keep", "");
    EXPECT_EQ(dos::CommitTemp(fp, "new.hpp"), -1);
    EXPECT_EQ(DirEntries(), (std::set<std::string>{"new.hpp", "out.hpp"}));
    EXPECT_TRUE(Exists("new.hpp/keep"));
}

TEST(DosFile, TempFileRefusedWhereOpeningForWritingIs) {
    TempDir tmp;
    ASSERT_EQ(mkdir("dir.hpp", 0777), 0);
    WriteFile("ro.hpp", "ro");
    ASSERT_EQ(chmod("ro.hpp", 0444), 0);
    EXPECT_EQ(dos::OpenTemp("dir.hpp", "wt"), nullptr);
    EXPECT_EQ(dos::OpenTemp("none/x.hpp", "wt"), nullptr);
    EXPECT_EQ(dos::OpenTemp("x.hpp", "at"), nullptr);
    // Root writes a read-only file anyway: a user bound by its mode, in a directory where it may
    // make files, is refused that one only.
    ASSERT_EQ(chmod(tmp.Path().c_str(), 0777), 0);
    const int iRefused = testutil::RunUnprivileged([] {
        FILE* fp = dos::OpenTemp("ro.hpp", "wt");
        FILE* fpNew = dos::OpenTemp("new.hpp", "wt");
        const bool bAsSaid = !fp && fpNew;
        dos::fcloseall();
        return bAsSaid;
    });
    if (iRefused < 0) GTEST_SKIP() << "root can't run a process as nobody here";
    EXPECT_EQ(iRefused, 1);
    EXPECT_EQ(DirEntries(), (std::set<std::string>{"dir.hpp", "ro.hpp"}));
    EXPECT_EQ(ReadFile("ro.hpp"), "ro");
}

TEST(DosFile, TempFileWritesThroughASymbolicLink) {
    TempDir tmp;
    ASSERT_EQ(mkdir("real", 0777), 0);
    WriteFile("real/t.hpp", "old");
    ASSERT_EQ(symlink("real/t.hpp", "link.hpp"), 0);
    FILE* fp = dos::OpenTemp("link.hpp", "wb");
    ASSERT_NE(fp, nullptr);
    std::fputs("new", fp);
    EXPECT_EQ(dos::CommitTemp(fp, "link.hpp"), 0);
    struct stat st;
    ASSERT_EQ(lstat("link.hpp", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile("real/t.hpp"), "new");
    EXPECT_EQ(DirEntries(), (std::set<std::string>{"link.hpp", "real"}));
}

} // namespace
