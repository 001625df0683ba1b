#include "driver/srcfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "dictionary/dic.h"
#include "driver/outwrite.h"
#include "driver/run.h"
#include "driver/runfiles.h"
#include "foundation/buflen.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

// Shift JIS texts of the tests.
const std::string kSeisu = "\x90\xAE\x90\x94";           // 整数
const std::string kKosu = "\x8C\xC2\x90\x94";            // 個数
const std::string kTen = "\x93\x5F";                     // 点
const std::string kSen = "\x90\xFC";                     // 線
const std::string kKata = "\x8C\x5E";                    // 型
const std::string kAtai = "\x92\x6C";                    // 値
const std::string kMiteigi = "\x96\xA2\x92\xE8\x8B\x60"; // 未定義
const std::string kZenBlank = "\x81\x40";                // full-width blank
const std::string kZenComma = "\x81\x43";                // ，
const std::string kZenInclude =
    "\x81\x94\x82\x89\x82\x8E\x82\x83\x82\x8C\x82\x95\x82\x84\x82\x85"; // ＃ｉｎｃｌｕｄｅ
const std::string kZenUtil =
    "\x82\x74\x82\x73\x82\x68\x82\x6B\x81\x44\x82\x69\x82\x67\x82\x6F"; // ＵＴＩＬ．ＪＨＰ
const std::string kZenQuote = "\x81\x68"; // ”: the full-width quote with a half-width form

using testutil::Dos;

// A type declaration, and the line it becomes: the declaring comment gives way to an empty one
// at column 41.
std::string Decl(const std::string& sJ, const std::string& sA) {
    return "struct " + sJ + " { // " + sA + "\n";
}
std::string DeclOut(const std::string& sA) {
    // "struct POINT {" has 14 characters, so 41 - 14 = 27 blanks follow and the comment starts at
    // offset 41. The subtraction is unsigned: sA must be short enough to keep s within 41
    // characters.
    const std::string s = "struct " + sA + " {";
    return s + std::string(41 - s.size(), ' ') + "//  \n";
}

void SetMtime(const std::string& path, time_t t, long iNsec = 0) {
    const timespec ts[2] = {{t, iNsec}, {t, iNsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, 0), 0);
}

// A run over a temporary directory that is also TMP, with a type dictionary that knows 整数 and
// the delimiters of the shipped configuration.
class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override { NewRun(true); }

    // A run of its own, its type dictionary holding 整数 when bKata.
    void NewRun(bool bKata) {
        npRun.reset();
        npWorkDir.reset();
        npWorkDir = std::make_unique<WORKDIR>();
        npRun = std::make_unique<RUN>(Opt, dir.Path() + "/", Msg.Diag, *npWorkDir);
        ASSERT_TRUE(testutil::LoadKugiri(dir, npRun->Rules.Kugiri));
        testutil::WriteFile(dir / "KATA.CFG", Dos(kSeisu + ",int\n"));
        if (bKata) {
            ASSERT_EQ(KataDic().ReadConstData((dir / "KATA.CFG").c_str()), 0);
        }
    }

    // SourceFile on szFile with its messages.
    // Each call is a run of its own, as far as what it read goes.
    // bHeader: the file is a header of the run, as the source's type pass reaches it.
    int Run(const char* szFile, std::string& sOut, bool bHeader = false) {
        npRun->Files = RUNFILES();
        if (bHeader) npRun->Files.NoteTarget("MAIN.CPP");
        npRun->Memo.Forget();
        testutil::Capture out(Msg);
        const int iResult = SourceFile(*npRun, szFile);
        if (bHeader) SettleBehind(*npRun, true, nullptr); // as the run's end does
        sOut = out.Stop();
        return iResult;
    }

    int Include1(const std::string& sActive, std::string& sOut) {
        npRun->Memo.Forget();
        testutil::Capture out(Msg);
        const int iResult = IncludeLineProc(*npRun, sActive.c_str(), "MAIN.JCP", 7);
        sOut = out.Stop();
        return iResult;
    }

    JC_DIC& KataDic() { return npRun->KataDic; }
    JC_DIC& HensuDic() { return npRun->HensuDic; }
    std::string RedoDBName() const { return npRun->WorkDir.GetPrefix() + "redoinc.tmp"; }
    std::string RedoDB() const { return testutil::ReadFile(RedoDBName()); }

    testutil::TempDir dir;
    testutil::EnvVar tmp{"TMP", (dir.Path() + "/").c_str()};
    RUNOPT Opt;
    testutil::Messages Msg;
    std::unique_ptr<WORKDIR> npWorkDir;
    std::unique_ptr<RUN> npRun;
};

TEST_F(DriverTest, PassesFillTheDictionariesAndTheOutputPassTranslates) {
    testutil::WriteFile(dir / "MAIN.JCP", Dos(Decl(kTen, "POINT") + "};\n" + kSeisu + " " + kKosu +
                                              "; // Count\n" + kKosu +
                                              " = 1;\n"
                                              "\n"
                                              "// " +
                                              kMiteigi + "\n" + kMiteigi + " = 0;"));
    std::string sOut;
    EXPECT_EQ(Run("MAIN.JCP", sOut), 0);
    EXPECT_EQ(sOut, "searching MAIN.JCP\nMAIN.JCP(7):undefined symbol " + kMiteigi + "\n");
    EXPECT_EQ(testutil::ReadFile(dir / "MAIN.CPP"),
              Dos(DeclOut("POINT") +
                  "};\n"
                  "int Count;" +
                  std::string(31, ' ') + "//  " + kKosu +
                  "\n"
                  "Count = 1;\n"
                  "\n"
                  "// " +
                  kMiteigi + "\n" + kMiteigi + " = 0;\n")); // the last line gets its line end
    EXPECT_EQ(testutil::Records(KataDic()),
              (std::vector<std::string>{kSeisu + ",int\n", kTen + ",POINT,MAIN.JCP(1)\n"}));
    EXPECT_EQ(testutil::Records(HensuDic()),
              (std::vector<std::string>{kKosu + ",Count,MAIN.JCP(3)\n"}));
    EXPECT_FALSE(testutil::Exists(RedoDBName())); // the main source is never recorded
}

// An output is kept only when it holds what the pass makes, whatever the times say; a kept
// header's output is brought forward when its source is not older (a tie may hold either state
// of it), or back from the future, so that make sees what the program sees.
TEST_F(DriverTest, AnOutputIsKeptOnlyWhenItHoldsTheTranslation) {
    const std::string sSrc = dir / "UTIL.JHP";
    const std::string sOut = dir / "UTIL.HPP";
    const time_t t = 1700000000;
    const long n = 500000000;
    const time_t tFuture = time(nullptr) + 86400;
    struct Case {
        const char* szName;
        const char* szOld; // null: no output
        time_t tOut;
        long iOutNsec;
        bool bKept;
        bool bDated; // its time brought to now
    } cases[] = {
        {"no output", nullptr, 0, 0, false, false},
        {"other bytes, output newer", "old\r\n", t + 86400, n, false, false},
        {"other bytes, output older", "old\r\n", t - 86400, n, false, false},
        {"the line end differs", "x = 1;\n", t + 86400, n, false, false},
        {"same bytes, output a nanosecond newer", "x = 1;\r\n", t, n + 1, true, false},
        {"same bytes, same time", "x = 1;\r\n", t, n, true, true},
        {"same bytes, output older", "x = 1;\r\n", t - 2, n, true, true},
        {"same bytes, output in the future", "x = 1;\r\n", tFuture, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        testutil::WriteFile(sSrc, "x = 1;\r\n");
        std::remove(sOut.c_str());
        if (c.szOld) {
            testutil::WriteFile(sOut, c.szOld);
            SetMtime(sOut, c.tOut, c.iOutNsec);
        }
        SetMtime(sSrc, t, n);
        std::string sMsg;
        const time_t tBefore = time(nullptr);
        EXPECT_EQ(Run("UTIL.JHP", sMsg, true), c.bKept ? -1 : 0);
        EXPECT_EQ(sMsg,
                  c.bKept ? "searching UTIL.JHP\nNo update [UTIL.JHP]\n" : "searching UTIL.JHP\n");
        EXPECT_EQ(testutil::ReadFile(sOut), "x = 1;\r\n");
        struct stat st;
        ASSERT_EQ(stat(sOut.c_str(), &st), 0);
        if (c.bDated || !c.bKept) {
            // time() may lag the clock that the file's time comes from by a tick.
            timespec tNow;
            clock_gettime(CLOCK_REALTIME, &tNow);
            EXPECT_GE(st.st_mtim.tv_sec, tBefore);
            EXPECT_LE(st.st_mtim.tv_sec, tNow.tv_sec);
        } else {
            EXPECT_EQ(st.st_mtim.tv_sec, c.tOut);
            EXPECT_EQ(st.st_mtim.tv_nsec, c.iOutNsec);
        }
    }
}

TEST_F(DriverTest, BeCarefullOnceForFilesOfTwentyOneLinesOrMore) {
    for (int iLines : {1, 20, 21, 22, 500}) {
        SCOPED_TRACE(iLines);
        std::string sText;
        for (int i = 0; i < iLines; ++i)
            sText += "x;\r\n";
        testutil::WriteFile(dir / "MAIN.JCP", sText);
        // The output of the round before could be as new as the source, and the run would then add
        // a "No update" message.
        std::remove((dir / "MAIN.CPP").c_str());
        std::string sOut;
        Run("MAIN.JCP", sOut);
        EXPECT_EQ(sOut, std::string(iLines >= 21 ? "be carefull\n" : "") + "searching MAIN.JCP\n");
    }
}

TEST_F(DriverTest, BeCarefullIsPrintedByTheVariablePass) {
    // After the type pass, which nests the header of line 22, and before "searching".
    std::string sText;
    for (int i = 0; i < 21; ++i)
        sText += "x;\r\n";
    testutil::WriteFile(dir / "MAIN.JCP", sText + "#include \"U.JHP\"\r\n");
    testutil::WriteFile(dir / "U.JHP", "y;\r\n");
    std::string sOut;
    Run("MAIN.JCP", sOut);
    // U.JHP has a single line and causes no warning itself. It is finished within the type pass of
    // MAIN.JCP, so its message comes first.
    EXPECT_EQ(sOut, "searching U.JHP\nbe carefull\nsearching MAIN.JCP\n");
}

TEST_F(DriverTest, FailuresBeforeAnyPass) {
    std::string sOut;
    EXPECT_EQ(Run("NONE.JCP", sOut), -1);
    EXPECT_EQ(sOut, "Open SourceFile Err NONE.JCP \n");
    testutil::WriteFile(dir / "TEST", "struct " + kTen + " POINT {\r\n");
    EXPECT_EQ(Run("TEST", sOut), -1);
    EXPECT_EQ(sOut, "SourceFileName Err TEST\n");
    EXPECT_EQ(KataDic().GetEntrySum(), 1); // no pass ran
    EXPECT_FALSE(testutil::Exists(dir / "NONE.CPP"));
}

TEST_F(DriverTest, HeadersGoThroughAllPassesAtTheirIncludeLine) {
    testutil::WriteFile(dir / "MAIN.JCP",
                        Dos(Decl(kTen, "POINT") + "#include \"UTIL.JHP\"\n" + Decl(kSen, "LINE") +
                            kSeisu + " " + kKosu + "; // Count\n"));
    testutil::WriteFile(dir / "UTIL.JHP",
                        Dos(Decl(kKata, "TYPE") + kSeisu + " " + kAtai + "; // Value\n"));
    std::string sOut;
    EXPECT_EQ(Run("MAIN.JCP", sOut), 0);
    EXPECT_EQ(sOut, "searching UTIL.JHP\nsearching MAIN.JCP\n");
    EXPECT_EQ(
        testutil::Records(KataDic()),
        (std::vector<std::string>{kSeisu + ",int\n", kTen + ",POINT,MAIN.JCP(1)\n",
                                  kKata + ",TYPE,UTIL.JHP(1)\n", kSen + ",LINE,MAIN.JCP(3)\n"}));
    EXPECT_EQ(
        testutil::Records(HensuDic()),
        (std::vector<std::string>{kAtai + ",Value,UTIL.JHP(2)\n", kKosu + ",Count,MAIN.JCP(4)\n"}));
    EXPECT_EQ(testutil::ReadFile(dir / "UTIL.HPP"),
              Dos(DeclOut("TYPE") + "int Value;" + std::string(31, ' ') + "//  " + kAtai + "\n"));
    EXPECT_EQ(testutil::ReadFile(dir / "MAIN.CPP"),
              Dos(DeclOut("POINT") + "#include \"util.hpp\"\n" + DeclOut("LINE") + "int Count;" +
                  std::string(31, ' ') + "//  " + kKosu + "\n"));
    EXPECT_EQ(RedoDB(), "UTIL.JHP\r\n");
}

TEST_F(DriverTest, WhichLinesAreIncludeLines) {
    // Each line either reaches the include handling (and then not the type builder) or the
    // type builder; a struct on it shows which.
    struct Case {
        std::string sLine;
        bool bInclude; // handed to IncludeLineProc
    } cases[] = {
        {"// #include \"A.JHP\"", false}, // no program text
        {"struct " + kTen + " P { const char* s = \"#include\"; };", true},
        {"struct " + kTen + " P {}; " + kZenInclude + " \"A.JHP\"", true},
        {"struct " + kTen + " P {}; \x81\x94include \"A.JHP\"", false}, // mixed widths
        {"struct " + kTen + " P {}; #INCLUDE \"A.JHP\"", false},
        {"struct " + kTen + " P {}; // #include \"A.JHP\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sLine);
        NewRun(false);
        testutil::WriteFile(dir / "MAIN.JCP", c.sLine + "\r\n");
        std::string sOut;
        Run("MAIN.JCP", sOut);
        const bool bTypeAdded = KataDic().GetEntrySum() == 1;
        const bool bCommentOnly = c.sLine[0] == '/';
        EXPECT_EQ(bTypeAdded, !c.bInclude && !bCommentOnly);
    }
}

TEST_F(DriverTest, TheTypePassGoesOnRightAfterTheIncludeLine) {
    testutil::WriteFile(dir / "MAIN.JCP", Dos("struct " + kTen +
                                              " A {};\n"
                                              "#include \"U1.JHP\"\n"
                                              "#include \"U2.JHP\"\n"
                                              "struct " +
                                              kSen +
                                              " B {};\n"
                                              "#include <stdio.h>\n"
                                              "struct " +
                                              kKata + " C {};\n"));
    testutil::WriteFile(dir / "U1.JHP", "");
    testutil::WriteFile(dir / "U2.JHP", "#include \"U1.JHP\"\r\n");
    std::string sOut;
    Run("MAIN.JCP", sOut);
    EXPECT_EQ(sOut, "searching U1.JHP\nsearching U2.JHP\nsearching MAIN.JCP\n");
    EXPECT_EQ(testutil::Records(KataDic()),
              (std::vector<std::string>{kSeisu + ",int\n", kTen + ",A,MAIN.JCP(1)\n",
                                        kSen + ",B,MAIN.JCP(4)\n", kKata + ",C,MAIN.JCP(6)\n"}));
}

TEST_F(DriverTest, APhysicalLineIsOneLineAtAnyLength) {
    for (size_t iLen : {300u, 100000u}) {
        SCOPED_TRACE(iLen);
        const std::string sLong = "const char* s = \"" + std::string(iLen - 19, 'x') + "\";";
        ASSERT_EQ(sLong.size(), iLen);
        testutil::WriteFile(dir / "MAIN.JCP", Dos(sLong + "\n" + kMiteigi + ";\n"));
        std::remove((dir / "MAIN.CPP").c_str());
        std::string sOut;
        EXPECT_EQ(Run("MAIN.JCP", sOut), 0);
        // Lines are numbered as they stand in the file.
        EXPECT_EQ(sOut, "searching MAIN.JCP\nMAIN.JCP(2):undefined symbol " + kMiteigi + "\n");
        EXPECT_EQ(testutil::ReadFile(dir / "MAIN.CPP"), Dos(sLong + "\n" + kMiteigi + ";\n"));
    }
}

// A long line is translated whole, as any line is: past byte 255 too, and its comment stays a
// comment however far it runs.
TEST_F(DriverTest, LongLinesAreTranslatedWhole) {
    struct Case {
        const char* szName;
        std::string sLine; // without its line end
        std::string sOut;
    } cases[] = {
        {"255 bytes", std::string(255, 'a'), std::string(255, 'a')},
        // Trailing blanks are dropped from the end of a long line as from any line.
        {"blanks at the end", std::string(254, 'a') + "  ", std::string(254, 'a')},
        {"blanks inside", std::string(250, 'c') + std::string(10, ' ') + "d",
         std::string(250, 'c') + std::string(10, ' ') + "d"},
        {"full-width blanks", std::string(251, 'c') + kZenBlank + kZenBlank + "d",
         std::string(251, 'c') + "  d"},
        {"a known word past byte 255", std::string(253, 'e') + " " + kSeisu + " x;",
         std::string(253, 'e') + " int x;"},
        {"a comment past byte 255",
         "x = 1;" + std::string(250, ' ') + "// " + kSeisu + " " + kMiteigi,
         "x = 1;" + std::string(250, ' ') + "// " + kSeisu + " " + kMiteigi},
        {"double-byte characters throughout", testutil::Repeat("\x8b\x8b", 150),
         testutil::Repeat("\x8b\x8b", 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        testutil::WriteFile(dir / "MAIN.JCP", Dos(c.sLine + "\nz;\n"));
        std::remove((dir / "MAIN.CPP").c_str());
        std::string sOut;
        Run("MAIN.JCP", sOut);
        EXPECT_EQ(testutil::ReadFile(dir / "MAIN.CPP"), Dos(c.sOut + "\nz;\n"));
    }
    // The last line of a file gets its line end, at any length.
    testutil::WriteFile(dir / "MAIN.JCP", std::string(300, 'f'));
    std::remove((dir / "MAIN.CPP").c_str());
    std::string sOut;
    Run("MAIN.JCP", sOut);
    EXPECT_EQ(testutil::ReadFile(dir / "MAIN.CPP"), std::string(300, 'f') + "\r\n");
}

// Every pass takes the same lines: LF, CR LF and a lone CR end a line, and the output line of a
// lone-CR line ends with a lone CR again; the others end with CR LF.
TEST_F(DriverTest, EveryKindOfLineEndEndsALine) {
    fs::create_directory(dir / "inc");
    testutil::WriteFile(dir / "inc/U.JHP", "");
    std::string sDecl = Decl(kTen, "P");
    sDecl.pop_back();
    std::string sDeclOut = DeclOut("P");
    sDeclOut.pop_back();
    testutil::WriteFile(dir / "MAIN.JCP", "//INCLUDE=inc\r#include \"U.JHP\"\r" + sDecl + "\n" +
                                              kTen + " a; // A\r\n" + kMiteigi + ";\ra;\r");
    std::string sOut;
    EXPECT_EQ(Run("MAIN.JCP", sOut), 0);
    EXPECT_EQ(sOut, "searching inc/U.JHP\nsearching MAIN.JCP\nMAIN.JCP(5):undefined symbol " +
                        kMiteigi + "\n");
    EXPECT_EQ(testutil::Records(KataDic())[1], kTen + ",P,MAIN.JCP(3)\n");
    EXPECT_EQ(testutil::Records(HensuDic()), (std::vector<std::string>{"a,A,MAIN.JCP(4)\n"}));
    EXPECT_EQ(testutil::ReadFile(dir / "MAIN.CPP"),
              "//INCLUDE=inc\r#include \"u.hpp\"\r" + sDeclOut + "\r\nP a;" + std::string(37, ' ') +
                  "//  \r\n" + kMiteigi + ";\ra;\r");
}

TEST_F(DriverTest, IncludeLinesThatProcessNothing) {
    testutil::WriteFile(dir / "X.H", "");
    // The rows build on each other through the database and must keep their order. A system header
    // returns 0 and isn't recorded. X.H is recorded but not searched, as it isn't a .JHP file.
    // NONE.JHP is recorded although it can't be found, so its second mention returns 0 without a
    // message. A line that is no include at all returns -1 silently, unlike a malformed one.
    struct Case {
        std::string sActive;
        int result;
        std::string sOut;
        std::string sRedo; // the database afterwards
    } cases[] = {
        {"#include <stdio.h>", 0, "", ""},
        {"#include <A.JHP> \"B.JHP\"", 0, "", ""},
        {"#define X", -1, "", ""},
        {"#include", -1, "MAIN.JCP(7):include line Err\n", ""},
        {"#include A.JHP", -1, "MAIN.JCP(7):include line Err\n", ""},
        {"#include \"A.JHP", -1, "MAIN.JCP(7):include line Err\n", ""},
        {"#include \"X.H\"", 0, "", "X.H\r\n"},
        {"#include \"NONE.JHP\"", -1, "MAIN.JCP(7):Not defined file [NONE.JHP]\n",
         "X.H\r\nNONE.JHP\r\n"},
        {"#include \"NONE.JHP\"", 0, "", "X.H\r\nNONE.JHP\r\n"}, // reported once per name
        {"#include \"X.H\"", 0, "", "X.H\r\nNONE.JHP\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sActive);
        std::string sOut;
        EXPECT_EQ(Include1(c.sActive, sOut), c.result);
        EXPECT_EQ(sOut, c.sOut);
        EXPECT_EQ(RedoDB(), c.sRedo);
    }
}

TEST_F(DriverTest, FullWidthIncludeLineNamesTheSameHeader) {
    testutil::WriteFile(dir / "UTIL.JHP", "struct " + kKata + " TYPE {};\r\n");
    std::string sOut;
    EXPECT_EQ(Include1(kZenInclude + kZenBlank + kZenQuote + kZenUtil + kZenQuote, sOut), 0);
    EXPECT_EQ(sOut, "searching UTIL.JHP\n");
    EXPECT_EQ(RedoDB(), "UTIL.JHP\r\n");
    EXPECT_EQ(Include1("#include \"UTIL.JHP\"", sOut), 0);
    EXPECT_EQ(sOut, "");
    EXPECT_EQ(KataDic().GetEntrySum(), 2);
}

TEST_F(DriverTest, LongActiveBlocksAndNamesAreHandledWhole) {
    testutil::WriteFile(dir / "U.JHP", "");
    std::string sOut;
    EXPECT_EQ(Include1(std::string(200, ' ') + "#include \"U.JHP\"", sOut), 0);
    EXPECT_EQ(sOut, "searching U.JHP\n");
    // A name no path holds: refused as a file that can't be found, and never cut.
    const std::string sName = std::string(PATHBUF, 'n') + ".JHP";
    EXPECT_EQ(Include1("#include \"" + sName + "\"", sOut), -1);
    EXPECT_EQ(sOut, "MAIN.JCP(7):Not defined file [" + sName + "]\n");
    // The overlong name was reported but not recorded, unlike the missing NONE.JHP of the test
    // above, since no record could hold it whole.
    EXPECT_EQ(RedoDB(), "U.JHP\r\n");
}

TEST_F(DriverTest, AnIncludeCycleStopsAtTheSecondMention) {
    testutil::WriteFile(dir / "A.JHP", "#include \"B.JHP\"\r\n");
    testutil::WriteFile(dir / "B.JHP", "#include \"A.JHP\"\r\n");
    std::string sOut;
    EXPECT_EQ(Include1("#include \"A.JHP\"", sOut), 0);
    // A.JHP is recorded first and its type pass enters B.JHP, whose mention of A.JHP is passed
    // over. B.JHP therefore finishes its output pass before A.JHP does.
    EXPECT_EQ(sOut, "searching B.JHP\nsearching A.JHP\n");
    EXPECT_EQ(RedoDB(), "A.JHP\r\nB.JHP\r\n");
}

TEST_F(DriverTest, HeadersAreFoundThroughRecordedDirectories) {
    fs::create_directory(dir / "inc");
    testutil::WriteFile(dir / "inc/U.JHP", Dos(Decl(kKata, "T")));
    testutil::WriteFile(dir / "MAIN.JCP", "//INCLUDE=inc\r\n#include \"U.JHP\"\r\n");
    std::string sOut;
    EXPECT_EQ(Run("MAIN.JCP", sOut), 0);
    EXPECT_EQ(sOut, "searching inc/U.JHP\nsearching MAIN.JCP\n");
    EXPECT_EQ(testutil::ReadFile(dir / "inc/U.HPP"), Dos(DeclOut("T")));
    EXPECT_EQ(testutil::Records(KataDic())[1], kKata + ",T,inc/U.JHP(1)\n");
}

} // namespace
