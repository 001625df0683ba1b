/*
 * Holds sovra::Translate to what the command line program does with the same project. The fixture
 * lays out two projects in a temporary directory; Reference runs the program in one of them and
 * collects its outputs, messages and status, InDirectory gives the library matching options, and
 * ExpectAsTheCommandLine compares the two. The same comparison is made for runs on two threads at
 * once. Files handed over in memory and refused options are checked against expected values
 * written into the tests.
 */
#include "sovra/sovra.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testutil.h"

namespace {

namespace fs = std::filesystem;

using testutil::Dos;

// Written as Shift JIS bytes, the form in which the sources hold these words and the messages
// quote them; the library's name records give UTF-8 instead.
const std::string kTen = "\x93\x5F";           // 点
const std::string kSeisu = "\x90\xAE\x90\x94"; // 整数
const std::string kYoko = "\x89\xA1";          // 横
const std::string kMichi = "\x96\xA2\x92\x6D"; // 未知
const std::string kKosu = "\x8C\xC2\x90\x94";  // 個数

// A project of a source with a header in sub/, an undefined word and a type declared twice,
// long enough for its passes to take threads.
void WriteSecondProject(const std::string& sDir) {
    fs::create_directories(sDir + "/sub");
    std::string sLines;
    // Every hundredth line, from i = 0 on, calls the undefined word: 90 of the 9000. The others
    // assign to a declared one.
    for (int i = 0; i < 9000; ++i)
        sLines += i % 100 ? kKosu + " = " + std::to_string(i) + ";\n" : kMichi + "();\n";
    testutil::WriteFile(sDir + "/MAIN.JCP",
                        Dos("//INCLUDE=sub\n#include \"UTIL.JHP\"\n" + kTen + " " + kKosu +
                            "; // count\n" + kKosu + " = " + kMichi + ";\nstruct " + kTen +
                            " Again {};\n" + sLines));
    testutil::WriteFile(sDir + "/sub/UTIL.JHP", Dos("struct " + kTen + " Point { // point\n    " +
                                                    kSeisu + " " + kYoko + "; // x\n};\n"));
}

// What the command line does with a project: its outputs by name, its messages (without the
// banner) and its status.
struct REFERENCE {
    std::vector<std::pair<std::string, std::string>> Outputs;
    std::string sMessages;
    int iStatus = 0;
};

REFERENCE Reference(const std::string& sDir) {
    const std::string sOut = sDir + "/cli";
    // Both output streams go into the one pipe, so the messages keep the order in which they were
    // written. LC_ALL=C keeps the tester's locale out of the comparison.
    const std::string sCommand =
        "cd '" + sDir + "' && LC_ALL=C '" SOVRA_BIN "' -o cli --header-names=include MAIN.JCP 2>&1";
    REFERENCE r;
    FILE* fp = popen(sCommand.c_str(), "r");
    char aBuf[4096];
    // Read to the end before pclose: a program with more to say than the pipe holds would
    // otherwise not get to its end.
    for (size_t n; (n = std::fread(aBuf, 1, sizeof aBuf, fp)) > 0;)
        r.sMessages.append(aBuf, n);
    const int iWait = pclose(fp);
    r.iStatus = WEXITSTATUS(iWait);
    // The banner is cut off by its length, not looked for: a banner of another length shifts the
    // whole text, and every comparison of messages fails.
    r.sMessages.erase(0, std::string("SOVRA Version 1.2\n").size());
    for (const auto& e : fs::recursive_directory_iterator(sOut)) {
        if (!e.is_regular_file()) continue;
        // Named as the library names them, with the output directory in front.
        const std::string sName = "cli/" + fs::relative(e.path(), sOut).string();
        r.Outputs.emplace_back(sName, testutil::ReadFile(e.path()));
    }
    std::sort(r.Outputs.begin(), r.Outputs.end());
    // Removed so that a cli directory found after a library run can only come from that run.
    fs::remove_all(sOut);
    return r;
}

// The counterpart of the command in Reference: output_dir stands for -o, include_names for
// --header-names=include. The two must be changed together. Messages stay out of UTF-8 to match
// the program's bytes.
sovra::Options InDirectory(const std::string& sDir) {
    sovra::Options o;
    o.directory = sDir;
    o.config_dir = testutil::ConfigFile("");
    o.output_dir = "cli";
    o.include_names = true;
    o.utf8_messages = false;
    return o;
}

// The library's result as the command line's, output for output and byte for byte.
void ExpectAsTheCommandLine(const sovra::Result& Res, const REFERENCE& Ref) {
    EXPECT_EQ(Res.status, Ref.iStatus);
    std::vector<std::pair<std::string, std::string>> Outputs;
    for (const sovra::Output& o : Res.outputs)
        Outputs.emplace_back(o.name, o.bytes);
    std::sort(Outputs.begin(), Outputs.end());
    EXPECT_EQ(Outputs, Ref.Outputs);
    std::string sMessages;
    for (const sovra::Message& m : Res.messages)
        sMessages += m.text;
    EXPECT_EQ(sMessages, Ref.sMessages);
}

class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy(testutil::ConfigFile("../examples/shapes"), sShapes, fs::copy_options::recursive);
        WriteSecondProject(sSecond);
    }

    // Declared before the two paths, which are initialised from it.
    testutil::TempDir dir;
    const std::string sShapes = dir / "shapes";
    const std::string sSecond = dir / "second";
};

TEST_F(LibraryTest, RunsAsTheCommandLineRuns) {
    const REFERENCE Ref = Reference(sSecond);
    ASSERT_EQ(Ref.Outputs.size(), 2u);
    const sovra::Result Res = sovra::Translate("MAIN.JCP", {}, InDirectory(sSecond));
    ExpectAsTheCommandLine(Res, Ref);
    // The messages as records: the word's place, and the GNU form.
    bool bUndefined = false;
    for (const sovra::Message& m : Res.messages) {
        // The generated lines use the same undefined word, so the line number picks out the one
        // whose column is known.
        if (m.id != "undefined-symbol" || m.line != 4) continue;
        bUndefined = true;
        EXPECT_EQ(m.severity, sovra::Severity::warning);
        EXPECT_EQ(m.file, "MAIN.JCP");
        EXPECT_EQ(m.line, 4);
        EXPECT_EQ(m.column, 8);
        EXPECT_EQ(m.gnu, "MAIN.JCP:4:8: warning: undefined symbol '" + kMichi + "'\n");
    }
    EXPECT_TRUE(bUndefined);
    // The name pairs with where each was declared, the configuration's first.
    ASSERT_FALSE(Res.names.empty());
    EXPECT_EQ(Res.names.front().kind, sovra::Name::constant_type);
    // Points into Res.names, so it is good only as long as Res is.
    const sovra::Name* npPoint = nullptr;
    for (const sovra::Name& n : Res.names)
        if (n.ascii == "Point") npPoint = &n;
    ASSERT_NE(npPoint, nullptr);
    EXPECT_EQ(npPoint->kind, sovra::Name::type);
    EXPECT_EQ(npPoint->japanese, u8"点");
    EXPECT_EQ(npPoint->file, "sub/UTIL.JHP");
    EXPECT_EQ(npPoint->line, 1);
    EXPECT_FALSE(fs::exists(sSecond + "/cli")) << "given back, nothing written";
}

// Two projects at once on two threads, each run in its own directory, many times: every result
// is the command line's.
TEST_F(LibraryTest, TwoProjectsAtOnceOnTwoThreads) {
    // Both references are taken before a thread starts, so the program's runs and the removal of
    // their outputs do not meet the library's.
    const REFERENCE Refs[2] = {Reference(sShapes), Reference(sSecond)};
    const std::string* Dirs[2] = {&sShapes, &sSecond};
    std::vector<sovra::Result> Results[2];
    std::vector<std::thread> Threads;
    for (int k = 0; k < 2; ++k)
        Threads.emplace_back([&, k] {
            for (int i = 0; i < 20; ++i)
                Results[k].push_back(sovra::Translate("MAIN.JCP", {}, InDirectory(*Dirs[k])));
        });
    for (std::thread& t : Threads)
        t.join();
    for (int k = 0; k < 2; ++k)
        for (const sovra::Result& Res : Results[k])
            ExpectAsTheCommandLine(Res, Refs[k]);
}

// A file given in memory is read instead of the disk's; the disk is left as it is.
TEST_F(LibraryTest, FilesInMemoryComeBeforeTheDisk) {
    const std::string sDisk = testutil::ReadFile(sSecond + "/sub/UTIL.JHP");
    const std::string sHeader = Dos("struct " + kTen + " Pt {}; // pt\n");
    const sovra::Result Res =
        sovra::Translate("MAIN.JCP", {{"SUB/util.jhp", sHeader}}, InDirectory(sSecond));
    bool bFound = false;
    for (const sovra::Output& o : Res.outputs)
        if (o.name == "cli/sub/util.hpp") {
            bFound = true;
            EXPECT_EQ(o.source, "sub/UTIL.JHP");
            // "struct Pt " is 10 bytes; the header on the disk would give "struct Poi" here.
            EXPECT_EQ(o.bytes.substr(0, 10), "struct Pt ");
        }
    EXPECT_TRUE(bFound);
    EXPECT_EQ(testutil::ReadFile(sSecond + "/sub/UTIL.JHP"), sDisk);
}

// Status 2 is for an option that is refused, 1 for a directory that can't be entered; each comes
// with a single message. ParseOptions also brings a charset's name to one spelling, utf8 to UTF-8.
TEST(Library, BadOptionsAndDirectories) {
    sovra::Options o;
    o.input_charset = "no-such-charset";
    const sovra::Result Bad = sovra::Translate("A.JCP", {}, o);
    EXPECT_EQ(Bad.status, 2);
    ASSERT_EQ(Bad.messages.size(), 1u);
    EXPECT_EQ(Bad.messages[0].id, "usage");
    sovra::Options Nowhere;
    Nowhere.directory = "/no/such/directory";
    const sovra::Result None = sovra::Translate("A.JCP", {}, Nowhere);
    EXPECT_EQ(None.status, 1);
    ASSERT_EQ(None.messages.size(), 1u);
    EXPECT_EQ(None.messages[0].text, "sovra: /no/such/directory: No such file or directory\n");
    std::string sError;
    sovra::Options Parsed;
    ASSERT_TRUE(sovra::ParseOptions({"--keep-literals", "--input-charset=utf8"}, Parsed, sError));
    EXPECT_TRUE(Parsed.keep_literals);
    EXPECT_EQ(Parsed.input_charset, "UTF-8");
    EXPECT_FALSE(sovra::ParseOptions({"--no-such-option"}, Parsed, sError));
    EXPECT_EQ(sError, "unknown option: --no-such-option");
}

} // namespace
