/*
 * Checks arrays of fixed-length records that live in a working file on disk, and the sort and key
 * comparison that work on them. Arrays built on one LCFILE share its file, path prefix and open
 * stream, so a fixture test sets the prefix with Start, sizes its arrays, then moves or sorts
 * records. Results are judged from outside as well as by return value: the bytes of the working
 * file, the directory listing and the report numbers in the log. Larger sorts go through run files
 * named by the shared TMPNAMES, so the next free name tells how many were made.
 */
#include "foundation/lcmem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/dosfile.h"
#include "foundation/dosmisc.h"
#include "testutil.h"

namespace {

using Rec = std::string;

// In the random records the sort key takes bytes 0-40 and the record's number bytes 41-42, which
// is why the sorts below use a key of 41 bytes.
constexpr int kRecLen = 43;
const char kLog[] = "err.log";

// Report numbers of the log lines written by this module, in order.
std::vector<int> Reports(const std::string& sLog) {
    // A log line holds the source name, blanks up to a fixed width, then the number. stoi skips
    // the blanks and stops at the CR, so "lcmem.cpp      86" gives 86.
    std::vector<int> v;
    for (size_t at = 0; (at = sLog.find("lcmem.cpp", at)) != std::string::npos;) {
        at += std::strlen("lcmem.cpp");
        size_t end = sLog.find('\n', at);
        v.push_back(std::stoi(sLog.substr(at, end - at)));
    }
    return v;
}

// Names in a directory, without the log and the dot entries, sorted.
std::vector<std::string> Listing(const std::string& sDir) {
    std::vector<std::string> v;
    DIR* d = opendir(sDir.c_str());
    // A directory that cannot be opened gives an empty list, the same as one with nothing in it.
    if (!d) return v;
    while (dirent* e = readdir(d)) {
        std::string s = e->d_name;
        if (s != "." && s != ".." && s != kLog) v.push_back(s);
    }
    closedir(d);
    std::sort(v.begin(), v.end());
    return v;
}

// What the directory must hold after a sort, done or refused, while an array is alive: the run
// files are gone.
const std::vector<std::string> kOnlyWorkFile = {"SysLCMEM.Tmp"};

Rec Filled(char c) {
    return Rec(kRecLen, c);
}

// Random 43-byte records: keys from a small alphabet with double-byte lead bytes, so that
// many keys repeat and zero bytes end some of them; bytes 41-42 number the record.
std::vector<Rec> RandomRecords(int n, unsigned seed) {
    // A fixed seed gives the same records on every run, so a failure can be repeated.
    std::mt19937 gen(seed);
    const char kAlpha[] = {'\0', 'A', 'B', 'z', '\x81', '\x9F', '\xE0'};
    std::vector<Rec> v;
    for (int i = 0; i < n; ++i) {
        Rec r(kRecLen, '\0');
        // With at most three bytes out of seven values there are no more than 7 * 7 * 7 = 343
        // different keys, so 800 records are certain to hold equal ones.
        int iLen = int(gen() % 4);
        for (int k = 0; k < iLen; ++k)
            r[k] = kAlpha[gen() % sizeof kAlpha];
        // Low byte first: record 300 gets 0x2C, 0x01. Numbers stay distinct up to 65536 records,
        // so a record lost or doubled by a sort shows even among equal keys.
        r[41] = char(i & 0xFF);
        r[42] = char(i >> 8);
        v.push_back(r);
    }
    return v;
}

// Returns void because ASSERT_EQ leaves the function with a plain return; Load returns a value and
// so has to use EXPECT_EQ.
void Store(LCMEM& a, const std::vector<Rec>& v) {
    for (size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(a.SendData(int(i), v[i].data()), 0);
}

std::vector<Rec> Load(LCMEM& a, int n, int iRecLen = kRecLen) {
    std::vector<Rec> v;
    for (int i = 0; i < n; ++i) {
        Rec r(iRecLen, '\0');
        EXPECT_EQ(a.GetData(i, r.data()), 0);
        v.push_back(r);
    }
    return v;
}

// Compares the records without regard to order but counting repeats. The vectors are taken by
// value, so sorting them leaves the caller's in place.
bool SameRecords(std::vector<Rec> a, std::vector<Rec> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Gives each test its own directory, log and shared file. The log goes where SYSERR points, so
// Reports(Log()) shows what the module complained of since the last ClearLog.
class LcmemTest : public ::testing::Test {
  protected:
    // The prefix is shared by the arrays: every test gives it back by destroying its arrays, so
    // the next SendDirectry is accepted.
    void Start(const std::string& sPrefix) {
        // The array that hands over the prefix is a temporary and is gone after this statement;
        // the prefix stays with Shared for the arrays made next.
        ASSERT_EQ(LCMEM(Shared).SendDirectry(sPrefix.c_str()), 0);
    }
    // The name the next run file would get: tells how many were made since Names began.
    std::string NextTmpName() { return Names.tmpnam(nullptr); }
    void Start() { Start(Prefix()); }
    std::string Prefix() const { return dir.Path() + "/"; }
    std::string WorkFile() const { return dir / "SysLCMEM.Tmp"; }
    std::string Log() const { return testutil::ReadFile(dir / kLog); }
    void ClearLog() const { std::remove((dir / kLog).c_str()); }

    // The order of these members matters: sysErr needs the path of dir and Shared needs Names, and
    // members are initialised in the order of declaration.
    testutil::TempDir dir;
    testutil::EnvVar sysErr{"SYSERR", (dir / kLog).c_str()};
    dos::TMPNAMES Names;
    LCFILE Shared{Names};
};

TEST(LcmemFile, WithoutPrefixTheWorkingFileLiesInTheCurrentDirectory) {
    testutil::TempDir dir;
    dos::TMPNAMES Names;
    LCFILE Shared(Names);
    {
        LCMEM a(Shared);
        EXPECT_EQ(a.SendSize(kRecLen, 2), 86u);
        EXPECT_EQ(testutil::ReadFile("SysLCMEM.Tmp"), std::string(86, '\0'));
        { LCMEM unsized(Shared); }
        EXPECT_TRUE(testutil::Exists("SysLCMEM.Tmp")) << "an unsized array holds no region";
    }
    EXPECT_FALSE(testutil::Exists("SysLCMEM.Tmp")) << "the last holder removes the file";
}

TEST_F(LcmemTest, RegionsLieOneAfterAnother) {
    Start();
    {
        // Regions follow the order of the SendSize calls: a takes bytes 0-429 and b 430-644, so
        // b's first record lies directly behind a's last.
        LCMEM a(Shared), b(Shared);
        EXPECT_EQ(a.SendSize(kRecLen, 10), 430u);
        EXPECT_EQ(b.SendSize(kRecLen, 5), 215u);
        EXPECT_EQ(testutil::ReadFile(WorkFile()), std::string(645, '\0'));
        // Refused because the prefix is already set and regions lie in the file under it.
        EXPECT_EQ(a.SendDirectry("elsewhere/"), -1);

        // Written out of file order, at offsets 430, 387 and 129, so that every write has to seek.
        ASSERT_EQ(b.SendData(0, Filled('B').data()), 0);
        ASSERT_EQ(a.SendData(9, Filled('A').data()), 0);
        ASSERT_EQ(a.SendData(3, Filled('3').data()), 0);
        Rec r = Filled('\xFF');
        EXPECT_EQ(a.GetData(3, r.data()), 0);
        EXPECT_EQ(r, Filled('3'));
        EXPECT_EQ(b.GetData(4, r.data()), 0);
        EXPECT_EQ(r, Rec(kRecLen, '\0')) << "a record never written reads as zeros";

        // Sizing a third array closes the shared stream, so the file shows every write.
        LCMEM c(Shared);
        EXPECT_EQ(c.SendSize(kRecLen, 1), 43u);
        std::string sFile = testutil::ReadFile(WorkFile());
        ASSERT_EQ(sFile.size(), 688u);
        EXPECT_EQ(sFile.substr(430, kRecLen), Filled('B'));
        EXPECT_EQ(sFile.substr(387, kRecLen), Filled('A'));
        EXPECT_EQ(sFile.substr(129, kRecLen), Filled('3'));
        // The three written records hold no zero byte, so 688 - 129 = 559 zeros prove that nothing
        // was written anywhere else.
        EXPECT_EQ(std::count(sFile.begin(), sFile.end(), '\0'), 688 - 3 * kRecLen);
    }
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>());
    EXPECT_EQ(Log(), "");
}

TEST_F(LcmemTest, OutOfRangeAccessIsReportedAndTouchesNothing) {
    Start();
    struct Case {
        bool bWrite;
        int iEntry;
        int iReport;
    };
    // Five records have the indices 0 to 4, so 5 and -1 are the nearest ones outside. A refused
    // read reports 160, a refused write 132.
    const Case kCases[] = {{false, 5, 160}, {false, -1, 160}, {true, 5, 132}, {true, -1, 132}};
    LCMEM a(Shared);
    ASSERT_EQ(a.SendSize(kRecLen, 5), 215u);
    for (const Case& c : kCases) {
        ClearLog();
        Rec r = Filled('x');
        EXPECT_EQ(c.bWrite ? a.SendData(c.iEntry, r.data()) : a.GetData(c.iEntry, r.data()), -1);
        EXPECT_EQ(r, Filled('x'));
        EXPECT_EQ(Reports(Log()), std::vector<int>{c.iReport}) << c.iEntry;
    }
    EXPECT_EQ(testutil::ReadFile(WorkFile()), std::string(215, '\0'));

    // Hides the fixture's SYSERR until the end of the test. The array was made while logging was
    // on, so this also shows that the variable is looked up when a report is made.
    testutil::EnvVar noLog("SYSERR", nullptr);
    ClearLog();
    Rec r = Filled('x');
    EXPECT_EQ(a.GetData(5, r.data()), -1);
    EXPECT_EQ(a.SendData(-1, r.data()), -1);
    EXPECT_EQ(Listing(dir.Path()), kOnlyWorkFile);
    EXPECT_FALSE(testutil::Exists(dir / kLog));
}

TEST_F(LcmemTest, WorkingFileDeletedBehindTheBackDisablesTheArray) {
    struct Case {
        bool bWrite;
        std::vector<int> reports;
    };
    // Both directions first report 191 for the file that cannot be opened, then their own number:
    // 166 for a read, 138 for a write.
    const Case kCases[] = {{false, {191, 166}}, {true, {191, 138}}};
    for (const Case& c : kCases) {
        Start();
        ClearLog();
        LCMEM a(Shared);
        ASSERT_EQ(a.SendSize(kRecLen, 1000), 43000u);
        // Sizing leaves the stream closed, so the next access has to open the file by name and
        // finds it missing. With the stream still open, the removed file could be used on.
        ASSERT_EQ(std::remove(WorkFile().c_str()), 0);
        Rec r = Filled('x');
        EXPECT_EQ(c.bWrite ? a.SendData(0, r.data()) : a.GetData(0, r.data()), -1);
        EXPECT_EQ(r, Filled('x'));
        EXPECT_EQ(Reports(Log()), c.reports);
        EXPECT_EQ(a.GetData(0, r.data()), -1);
        EXPECT_EQ(Reports(Log()).back(), 160) << "disabled: every index is out of range";
        EXPECT_EQ(a.Sort(0, 41, 1, 1), -1) << "a disabled array has no record to sort";
    }
}

TEST_F(LcmemTest, ShortReadZeroFillsButKeepsTheArray) {
    Start();
    LCMEM a(Shared);
    ASSERT_EQ(a.SendSize(kRecLen, 10), 430u);
    // Leaves 225 bytes: records 0 to 4 whole and ten bytes of record 5.
    ASSERT_EQ(truncate(WorkFile().c_str(), 5 * kRecLen + 10), 0);
    Rec r = Filled('x');
    EXPECT_EQ(a.GetData(5, r.data()), -1);
    // Unlike an index out of range, a short read does overwrite the caller's buffer, here with
    // zeros.
    EXPECT_EQ(r, Rec(kRecLen, '\0'));
    EXPECT_EQ(Reports(Log()), std::vector<int>{173});
    EXPECT_EQ(a.GetData(4, r.data()), 0);
}

// Blocks move in one call and stop where moving their records one by one stops, with the same
// reports: at the first record out of range. Records after the stop are left untouched.
TEST_F(LcmemTest, BlocksStopWhereRecordsOneByOneWould) {
    Start();
    struct Case {
        int iFrom, iSum, iMoved;
        std::vector<int> reports; // of the write; the read's are 160 for 132
    };
    // With six records, a block of five from 4 moves records 4 and 5 and stops at 6 with one
    // report. A block from -1 moves nothing, although 0 and 1 lie inside it. An empty block is no
    // error.
    const Case kCases[] = {
        {0, 6, 6, {}},    {2, 3, 3, {}},     {4, 5, 2, {132}},
        {6, 1, 0, {132}}, {-1, 3, 0, {132}}, {3, 0, 0, {}},
    };
    LCMEM a(Shared);
    ASSERT_EQ(a.SendSize(kRecLen, 6), 6u * kRecLen);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.iFrom);
        // One record more than asked for, filled with '?', so that a read running past the block
        // is seen.
        std::string sOut, sIn(size_t(c.iSum + 1) * kRecLen, '?');
        for (int k = 0; k < c.iSum; ++k)
            sOut += Filled(char('a' + k + c.iFrom + 1));
        ClearLog();
        EXPECT_EQ(a.SetDataBlock(sOut.data(), c.iFrom, c.iSum), c.iMoved);
        EXPECT_EQ(Reports(Log()), c.reports);
        ClearLog();
        EXPECT_EQ(a.GetDataBlock(sIn.data(), c.iFrom, c.iSum), c.iMoved);
        std::vector<int> read = c.reports;
        for (int& iReport : read)
            iReport = 160;
        EXPECT_EQ(Reports(Log()), read);
        const size_t iMoved = size_t(c.iMoved) * kRecLen;
        EXPECT_EQ(sIn.substr(0, iMoved), sOut.substr(0, iMoved));
        // Covers the records after the stop and the spare one behind the block.
        EXPECT_EQ(sIn.substr(iMoved), std::string(sIn.size() - iMoved, '?'));
    }
}

// A block read that meets the end of a file cut short stops at the record it could not read
// whole, zeros where nothing was read, with report 173; the records after it are untouched.
TEST_F(LcmemTest, ShortBlockReadStopsAtTheRecordNotReadWhole) {
    Start();
    LCMEM a(Shared);
    ASSERT_EQ(a.SendSize(kRecLen, 10), 430u);
    std::string sOut;
    for (int k = 0; k < 10; ++k)
        sOut += Filled(char('a' + k));
    ASSERT_EQ(a.SetDataBlock(sOut.data(), 0, 10), 10);
    ASSERT_EQ(dos::fcloseall(), 1); // all on disk, and the stream opened afresh by the next read
    ASSERT_EQ(truncate(WorkFile().c_str(), 5 * kRecLen + 10), 0);
    std::string sIn(5 * kRecLen, '?');
    // Records 3 and 4 are whole, so two are counted. Record 5 has ten bytes left in the file and
    // is filled up with 33 zeros; 6 and 7 are not tried.
    EXPECT_EQ(a.GetDataBlock(sIn.data(), 3, 5), 2);
    EXPECT_EQ(sIn.substr(0, 2 * kRecLen), Filled('d') + Filled('e'));
    EXPECT_EQ(sIn.substr(2 * kRecLen, kRecLen), std::string(10, 'f') + std::string(33, '\0'));
    EXPECT_EQ(sIn.substr(3 * kRecLen), std::string(2 * kRecLen, '?'));
    EXPECT_EQ(Reports(Log()), std::vector<int>{173});
}

TEST_F(LcmemTest, StreamStaysOpenAndSurvivesCloseAll) {
    Start();
    {
        LCMEM a(Shared);
        ASSERT_EQ(a.SendSize(kRecLen, 3), 129u);
        ASSERT_EQ(a.SendData(2, Filled('q').data()), 0);
        ASSERT_EQ(a.SendData(1, Filled('p').data()), 0);
        // The count of one closed stream shows that both writes went through a single open one.
        // Load then has to open it again, which the second count confirms.
        EXPECT_EQ(dos::fcloseall(), 1) << "the shared stream is held between accesses";
        EXPECT_EQ(Load(a, 3), (std::vector<Rec>{Rec(kRecLen, '\0'), Filled('p'), Filled('q')}));
        EXPECT_EQ(dos::fcloseall(), 1);
        // The destructor must not close the stream again.
    }
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>());
    EXPECT_EQ(Log(), "");
}

TEST_F(LcmemTest, LongPrefixIsKeptWholeForWorkingAndRunFiles) {
    // Refused whole, and nothing set, when the working file's name would not fit after it.
    EXPECT_EQ(LCMEM(Shared).SendDirectry(std::string(PATHBUF - 12, 'a').c_str()), -1);
    std::string sDeep = dir / std::string(150, 'd');
    ASSERT_EQ(mkdir(sDeep.c_str(), 0700), 0);
    // The file name is joined straight to the prefix, so without the slash the file would lie
    // beside the directory, not in it.
    sDeep += "/";
    Start(sDeep);
    EXPECT_EQ(LCMEM(Shared).SendDirectry(Prefix().c_str()), -1) << "the first prefix is kept";
    // Starts the numbering again at TMP1.$$$, so that the next free name gives the number of run
    // files plus one.
    Names = dos::TMPNAMES();
    {
        LCMEM a(Shared);
        ASSERT_EQ(a.SendSize(kRecLen, 800), 34400u);
        EXPECT_TRUE(testutil::Exists(sDeep + "SysLCMEM.Tmp"));
        std::vector<Rec> v = RandomRecords(800, 7);
        Store(a, v);
        EXPECT_EQ(a.Sort(0, 41, 1, 1), 0);
        EXPECT_EQ(NextTmpName(), "TMP3.$$$") << "two run files";
        EXPECT_EQ(Listing(sDeep), kOnlyWorkFile);
        EXPECT_TRUE(SameRecords(Load(a, 800), v));
    }
    EXPECT_EQ(Listing(sDeep), std::vector<std::string>());
    EXPECT_EQ(Log(), "");
}

// memcmp compares unsigned bytes and goes on past zero bytes, as the key needs. The number in
// bytes 41-42 is left out, so equal keys may come in either order.
int KeyCompare(const Rec& a, const Rec& b) {
    return std::memcmp(a.data(), b.data(), 41);
}

TEST_F(LcmemTest, SortsOfEveryPathKeepEveryRecordInOrder) {
    struct Case {
        int n;
        int iRuns;
    };
    // 700 records take 30100 bytes and are sorted without a run file; 800 take 34400 and need two.
    // The largest case is 29 runs of 762 records, each run 762 * 43 = 32766 bytes.
    const Case kCases[] = {{700, 0}, {800, 2}, {801, 2}, {22098, 29}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.n);
        Start();
        Names = dos::TMPNAMES();
        LCMEM a(Shared);
        ASSERT_EQ(a.SendSize(kRecLen, c.n), uint32_t(c.n * kRecLen));
        std::vector<Rec> v = RandomRecords(c.n, unsigned(c.n));
        Store(a, v);
        EXPECT_EQ(a.Sort(0, 41, 1, 1), 0);
        EXPECT_EQ(NextTmpName(), "TMP" + std::to_string(c.iRuns + 1) + ".$$$");
        EXPECT_EQ(Listing(dir.Path()), kOnlyWorkFile);
        std::vector<Rec> got = Load(a, c.n);
        EXPECT_TRUE(SameRecords(got, v)) << "every record kept";
        for (int i = 0; i + 1 < c.n; ++i)
            ASSERT_LE(KeyCompare(got[i], got[i + 1]), 0) << i;
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(LcmemTest, SortRefusesWhatItCannotDoAndLeavesTheArray) {
    // None or one record leaves nothing to sort, and 22099 is one more than the 29 runs of 762
    // records sorted above.
    const int kCounts[] = {0, 1, 22099};
    for (int n : kCounts) {
        SCOPED_TRACE(n);
        Start();
        Names = dos::TMPNAMES();
        LCMEM a(Shared);
        a.SendSize(kRecLen, n);
        std::vector<Rec> v = RandomRecords(n, 3);
        Store(a, v);
        EXPECT_EQ(a.Sort(0, 41, 1, 1), -1);
        EXPECT_EQ(NextTmpName(), "TMP1.$$$") << "no run file made";
        EXPECT_EQ(Listing(dir.Path()), kOnlyWorkFile);
        // Compared in order, not with SameRecords: a refused sort must not have moved a record.
        EXPECT_EQ(Load(a, n), v);
    }
}

TEST_F(LcmemTest, SortRefusesAKeyOutsideTheRecord) {
    Start();
    struct Case {
        int iOffset, iSize, iType, iResult;
    };
    // The key must end within 43 bytes. For type 1 the size counts: 41 + 3 = 44 is too far. Types
    // 2, 3 and 6 bring their own width and ignore a size of 0: four bytes at 39 just fit, at 40
    // they do not. Type 0 reads no key, so even offset 50 is accepted.
    const Case kCases[] = {{41, 3, 1, -1}, {-1, 2, 1, -1}, {0, -1, 1, -1}, {40, 0, 6, -1},
                           {39, 0, 6, 0},  {41, 0, 2, 0},  {41, 0, 3, -1}, {50, 9, 0, 0}};
    LCMEM a(Shared);
    ASSERT_EQ(a.SendSize(kRecLen, 20), 860u);
    std::vector<Rec> v = RandomRecords(20, 5);
    Store(a, v);
    for (const Case& c : kCases) {
        EXPECT_EQ(a.Sort(c.iOffset, c.iSize, c.iType, 1), c.iResult)
            << c.iOffset << " " << c.iSize << " " << c.iType;
        EXPECT_TRUE(SameRecords(Load(a, 20), v));
    }
}

TEST_F(LcmemTest, RunFileThatCannotBeMadeLeavesNoRunAndTheArray) {
    std::string sSub = dir / "sub";
    ASSERT_EQ(mkdir(sSub.c_str(), 0700), 0);
    // A directory where the second run file is to go: it cannot be created.
    ASSERT_EQ(mkdir((sSub + "/TMP2.$$$").c_str(), 0700), 0);
    Start(sSub + "/");
    // The run files must be named from TMP1.$$$ on, so that the second one meets the directory
    // made above.
    Names = dos::TMPNAMES();
    LCMEM a(Shared);
    ASSERT_EQ(a.SendSize(kRecLen, 800), 34400u);
    std::vector<Rec> v = RandomRecords(800, 11);
    Store(a, v);
    EXPECT_EQ(a.Sort(0, 41, 1, 1), -1);
    EXPECT_EQ(Load(a, 800), v);
    // TMP2.$$$ is the test's own directory; the first run file, already written, must have been
    // removed again.
    EXPECT_EQ(Listing(sSub), (std::vector<std::string>{"SysLCMEM.Tmp", "TMP2.$$$"}));
}

// The 8-byte test records of the key table: the key at byte 2.
Rec KeyRec(const void* key, size_t n) {
    // The key has the six bytes from 2 to 7, so n must not exceed 6. Bytes not filled stay zero.
    Rec r(8, '\0');
    std::memcpy(&r[2], key, n);
    return r;
}
template <class T> Rec IntRec(T v) {
    return KeyRec(&v, sizeof v);
}
Rec BytesRec(const char* s) {
    return KeyRec(s, std::strlen(s));
}

TEST(LcmemQS, KeyTypesAndDirections) {
    struct Case {
        int iType, iUpDown, iSize;
        Rec a, b;
        int iResult;
    };
    // Ascending byte keys give the difference of the first unequal bytes, taken as unsigned: 0x81
    // - 'Z' is 39. The other comparisons give just -1, 0 or 1. "ab" is followed by a zero, hence
    // -'c' against "abc". For 0x0001FFFF and 0x00020000 the low halves alone would give the wrong
    // order. An unknown type or a direction of 0 makes any two records equal.
    const Case kCases[] = {
        {1, 1, 3, BytesRec("abc"), BytesRec("abd"), 'c' - 'd'},
        {1, 1, 3, BytesRec("\x81@"), BytesRec("Zz"), 0x81 - 'Z'},
        {1, 1, 3, BytesRec("ab"), BytesRec("abc"), -'c'},
        {1, 1, 2, BytesRec("abc"), BytesRec("abd"), 0},
        {1, -1, 3, BytesRec("abc"), BytesRec("abd"), 1},
        {1, -1, 3, BytesRec("\x81@"), BytesRec("Zz"), -1},
        {1, -1, 3, BytesRec("abc"), BytesRec("abc"), 0},
        {2, 1, 0, IntRec<uint16_t>(0xFFFF), IntRec<uint16_t>(1), 1},
        {2, -1, 0, IntRec<uint16_t>(0xFFFF), IntRec<uint16_t>(1), -1},
        {5, 1, 0, IntRec<int16_t>(-1), IntRec<int16_t>(1), -1},
        {5, -1, 0, IntRec<int16_t>(-1), IntRec<int16_t>(1), 1},
        {5, 1, 0, IntRec<int16_t>(7), IntRec<int16_t>(7), 0},
        {3, 1, 0, IntRec<uint32_t>(0x80000000u), IntRec<uint32_t>(1), 1},
        {3, 1, 0, IntRec<uint32_t>(0x0001FFFFu), IntRec<uint32_t>(0x00020000u), -1},
        {6, 1, 0, IntRec<int32_t>(INT32_MIN), IntRec<int32_t>(1), -1},
        {6, 1, 0, IntRec<int32_t>(0x00010002), IntRec<int32_t>(0x00010001), 1},
        {6, -1, 0, IntRec<int32_t>(-70000), IntRec<int32_t>(-69999), 1},
        {0, 1, 3, BytesRec("a"), BytesRec("b"), 0},
        {4, 1, 3, BytesRec("a"), BytesRec("b"), 0},
        {7, 1, 3, BytesRec("a"), BytesRec("b"), 0},
        {1, 0, 3, BytesRec("a"), BytesRec("b"), 0},
        {6, 0, 0, IntRec<int32_t>(1), IntRec<int32_t>(2), 0},
    };
    for (const Case& c : kCases) {
        const QSKEY Key{2, c.iSize, c.iType, c.iUpDown};
        EXPECT_EQ(QS(Key, c.a.data(), c.b.data()), c.iResult) << c.iType << " " << c.iUpDown;
    }
}

// Reference value of the integer key of an 8-byte record at byte 2.
template <class T> int64_t IntAt(const Rec& r) {
    T v;
    std::memcpy(&v, r.data() + 2, sizeof v);
    return int64_t(v);
}
// Widening to 64 bits keeps both unsigned and signed 32-bit values exact, so one comparison serves
// the four integer types.
int64_t IntKey(const Rec& r, int iType) {
    switch (iType) {
    case 2:
        return IntAt<uint16_t>(r);
    case 3:
        return IntAt<uint32_t>(r);
    case 5:
        return IntAt<int16_t>(r);
    default:
        return IntAt<int32_t>(r);
    }
}

TEST_F(LcmemTest, SortFollowsKeyTypeAndDirection) {
    struct Case {
        int n, iType, iUpDown;
    };
    // 5000 records of 8 bytes need two blocks and the merge.
    const Case kCases[] = {{60, 2, 1},    {60, 5, 1},   {60, 5, -1}, {60, 3, -1},
                           {5000, 6, -1}, {5000, 2, 1}, {5000, 3, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.iType));
        Start();
        std::mt19937 gen(unsigned(c.n + c.iType));
        std::vector<Rec> v;
        for (int i = 0; i < c.n; ++i) {
            Rec r(8, '\0');
            // Two in three keys are one of 0, 0x7FFF, 0xFFFE, 0x17FFD and 0x1FFFC, the others
            // cover the full range. The 16-bit types see two of these four bytes; on a
            // little-endian machine 0xFFFE is 65534 as type 2 and -2 as type 5.
            uint32_t k = gen() % 3 == 0 ? gen() : gen() % 5 * 0x7FFF; // repeats and extremes
            std::memcpy(&r[2], &k, 4);
            r[0] = char(i & 0xFF);
            r[1] = char(i >> 8);
            v.push_back(r);
        }
        LCMEM a(Shared);
        ASSERT_EQ(a.SendSize(8, c.n), uint32_t(8 * c.n));
        for (int i = 0; i < c.n; ++i)
            ASSERT_EQ(a.SendData(i, v[i].data()), 0);
        // Size 0 will do, since the integer types have a fixed width.
        EXPECT_EQ(a.Sort(2, 0, c.iType, c.iUpDown), 0);
        std::vector<Rec> got = Load(a, c.n, 8);
        EXPECT_TRUE(SameRecords(got, v));
        for (int i = 0; i + 1 < c.n; ++i) {
            int64_t k1 = IntKey(got[i], c.iType), k2 = IntKey(got[i + 1], c.iType);
            ASSERT_TRUE(c.iUpDown > 0 ? k1 <= k2 : k1 >= k2) << i;
        }
        EXPECT_EQ(Listing(dir.Path()), kOnlyWorkFile);
    }
}

TEST_F(LcmemTest, DescendingBytesReverseTheOrder) {
    Start();
    LCMEM a(Shared);
    // 0x81 tells unsigned from signed order: as a signed byte it would be negative and sort below
    // 'Z', not above 'b'.
    const std::vector<Rec> v = {Filled('b'), Filled('\x81'), Filled('a'), Filled('Z')};
    ASSERT_EQ(a.SendSize(kRecLen, 4), 172u);
    Store(a, v);
    EXPECT_EQ(a.Sort(0, 41, 1, -1), 0);
    EXPECT_EQ(Load(a, 4),
              (std::vector<Rec>{Filled('\x81'), Filled('b'), Filled('a'), Filled('Z')}));
    // Starts from the array just sorted the other way, so every record has to change its place.
    EXPECT_EQ(a.Sort(0, 41, 1, 1), 0);
    EXPECT_EQ(Load(a, 4),
              (std::vector<Rec>{Filled('Z'), Filled('a'), Filled('b'), Filled('\x81')}));
}

} // namespace
