/*
 * Runs whole documents through lsp::TranslateDocument and checks the reports, outputs and compile
 * command that come back. The fixture gives each test a project in a temporary directory: Write
 * puts converted bytes on disk, Open hands editor text to Docs, and Run translates one document
 * against Docs, Project and Views. Files and open headers have to be in place before Run, because
 * the result depends on both.
 */
#include "lsp/translator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "lsp/textcode.h"
#include "testutil.h"

namespace {

using lsp::json;

// A project in a temporary directory: files written in Shift JIS, documents opened with the
// editor's (UTF-8) text, translated with the shipped configuration.
class Translation : public ::testing::Test {
  protected:
    Translation() {
        sovra::Options o;
        o.config_dir = SOVRA_CONFIG_DIR;
        Project = std::make_unique<lsp::PROJECT>(o, Dir / "cache");
        Project->SetRoot(Dir.Path());
    }
    // ASSERT_TRUE returns from this helper only: after a failed conversion no file is written, but
    // the calling test goes on.
    void Write(const std::string& sName, const std::string& sUtf8) {
        std::string sBytes;
        int iBad = 0;
        ASSERT_TRUE(lsp::TEXTCODE("").FromUtf8(sUtf8, sBytes, iBad));
        std::ofstream(Dir / sName, std::ios::binary) << sBytes;
    }
    // The URI is built from the path in Dir, which lets Docs.FindPath find the same document by
    // its path later.
    lsp::DOCUMENT& Open(const std::string& sName, const std::string& sText) {
        return Docs.Open({{"uri", lsp::UriOfPath(Dir / sName)}, {"version", 3}, {"text", sText}});
    }
    lsp::TRANSLATED Run(const lsp::DOCUMENT& Doc) {
        return lsp::TranslateDocument(Doc, Docs, *Project, Views);
    }
    // The words the reports of code lie on.
    static std::vector<std::string> Words(const lsp::TRANSLATED& t, const std::string& sCode) {
        std::vector<std::string> v;
        // iStart and iEnd are byte offsets into sLineText, the end exclusive, so a range that cuts
        // a multi-byte character shows up as a broken word.
        for (const lsp::REPORT& r : t.Reports)
            if (r.sCode == sCode) v.push_back(r.sLineText.substr(r.iStart, r.iEnd - r.iStart));
        return v;
    }

    // Declared first and so destroyed last: the directory is removed only after the project,
    // documents and views that use it are gone.
    testutil::TempDir Dir;
    std::unique_ptr<lsp::PROJECT> Project;
    lsp::DOCS Docs;
    lsp::VIEWS Views;
};

// The trailing comments supply the names used in the output: 点 comes out as Point.
const char kHeader[] = "ｓｔｒｕｃｔ 点 {  // Point\r\n    整数 横;  // x\r\n};\r\n";

TEST_F(Translation, ReportsLieOnTheirWords) {
    Write("inc/x", "");
    const std::string sMain = "//INCLUDE=inc\r\n#include \"NONE.JHP\"\r\n"
                              "整数 主() { return 謎 + 謎 + 未知; }  // main\r\n";
    const lsp::TRANSLATED t = Run(Open("MAIN.JCP", sMain));
    ASSERT_TRUE(t.Main);
    EXPECT_EQ(Words(t, "undefined-symbol"), (std::vector<std::string>{"謎", "謎", "未知"}));
    EXPECT_EQ(Words(t, "header-not-found"), (std::vector<std::string>{"NONE.JHP"}));
    std::vector<size_t> Starts;
    for (const lsp::REPORT& r : t.Reports) {
        if (r.sCode == "undefined-symbol") Starts.push_back(r.iStart);
        EXPECT_EQ(r.sPath, Dir / "MAIN.JCP");
    }
    EXPECT_EQ(Starts.size(), 3u);
    // 謎 stands twice on the line, and two reports on its first occurrence would still pass the
    // check of the words. The rising starts show that each has its own place.
    EXPECT_LT(Starts[0], Starts[1]);
    const json d = lsp::DiagnosticOf(t.Reports.back(), lsp::ENCODING::utf16);
    EXPECT_EQ(d["source"], "sovra");
    // LSP lines count from 0, so the third line of the text is 2.
    EXPECT_EQ(d["range"]["start"]["line"], 2);
}

TEST_F(Translation, OutputsInTheCacheWithTheirCompileCommand) {
    // Must come before Write, since an ofstream creates no directories.
    mkdir((Dir / "inc").c_str(), 0700);
    Write("inc/util.jhp", kHeader);
    const lsp::TRANSLATED t =
        Run(Open("MAIN.JCP", "//INCLUDE=inc\r\n#include \"util.jhp\"\r\n点 原点;  // origin\r\n"));
    ASSERT_TRUE(t.Main);
    // Outputs mirror the project's full path below the cache directory.
    const std::string sCache = Project->GetCacheDir() + Dir.Path();
    EXPECT_EQ(t.Main->sOutputPath, sCache + "/MAIN.CPP");
    EXPECT_EQ(t.Main->sSourcePath, Dir / "MAIN.JCP");
    // The include line is rewritten to the header's output, and the new extension keeps the case
    // of the old: .jhp gives .hpp, .JCP gives .CPP.
    EXPECT_NE(t.Main->sOutput.find("#include \"util.hpp\"\r\nPoint origin;"), std::string::npos);
    ASSERT_EQ(t.Headers.size(), 1u);
    EXPECT_EQ(t.Headers[0]->sOutputPath, sCache + "/inc/util.hpp");
    EXPECT_EQ(t.Headers[0]->sSourcePath, Dir / "inc/util.jhp");
    EXPECT_EQ(t.HeaderSources, (std::set<std::string>{Dir / "inc/util.jhp"}));
    std::string sOnDisk;
    ASSERT_TRUE(lsp::ReadFile(sCache + "/inc/util.hpp", sOnDisk));
    EXPECT_EQ(sOnDisk, t.Headers[0]->sOutput);
    EXPECT_NE(sOnDisk.find("struct Point {"), std::string::npos);
    const json Command = t.Command["compilationCommand"];
    EXPECT_EQ(Command.back(), sCache + "/MAIN.CPP");
    // //INCLUDE=inc has to become the cache's copy of inc, because that is where util.hpp lies.
    EXPECT_NE(std::find(Command.begin(), Command.end(), "-I" + sCache + "/inc"), Command.end());
    // Nothing was written in the project.
    EXPECT_FALSE(std::ifstream(Dir / "MAIN.CPP"));
    EXPECT_FALSE(std::ifstream(Dir / "inc/util.hpp"));
}

TEST_F(Translation, TheEditorsTextOfAnOpenHeader) {
    mkdir((Dir / "inc").c_str(), 0700);
    Write("inc/util.jhp", kHeader);
    // The file on disk declares 横 and the editor's text 縦 instead, so a report on 横 in MAIN.JCP
    // proves that the open text was used.
    Open("inc/util.jhp", "ｓｔｒｕｃｔ 点 {  // Point\r\n    整数 縦;  // y\r\n};\r\n");
    const lsp::TRANSLATED t = Run(
        Open("MAIN.JCP",
             "//INCLUDE=inc\r\n#include \"util.jhp\"\r\n点 原点;  // origin\r\n原点.横 = 1;\r\n"));
    EXPECT_EQ(Words(t, "undefined-symbol"), (std::vector<std::string>{"横"}));
    // The header as a document of its own: its output named as an include line names it.
    const lsp::TRANSLATED h = Run(*Docs.FindPath(Dir / "inc/util.jhp"));
    ASSERT_TRUE(h.Main);
    EXPECT_EQ(h.Main->sOutputPath, Project->GetCacheDir() + Dir.Path() + "/inc/util.hpp");
    EXPECT_NE(h.Main->sOutput.find("int y;"), std::string::npos);
}

TEST_F(Translation, ACharacterTheCharsetLacksIsAReport) {
    const lsp::TRANSLATED t = Run(Open("MAIN.JCP", "整数 甲;  // a\r\n// 😀\r\n"));
    EXPECT_FALSE(t.Main);
    ASSERT_EQ(t.Reports.size(), 1u);
    EXPECT_EQ(t.Reports[0].sCode, "not-in-charset");
    // Counted from 0, so this is the second line, the one with 😀. Severity 1 is LSP's Error.
    EXPECT_EQ(t.Reports[0].iLine, 1u);
    EXPECT_EQ(t.Reports[0].iSeverity, 1);
}

TEST_F(Translation, InvalidBytesOfAHeaderOnDisk) {
    sovra::Options o;
    o.config_dir = SOVRA_CONFIG_DIR;
    o.input_charset = "utf-8";
    // Destroys the old project before the new one is built on the same cache directory; a plain
    // assignment would build the new one first.
    Project.reset();
    Project = std::make_unique<lsp::PROJECT>(o, Dir / "cache");
    // Written directly, because Write converts its text and these bytes must reach the disk
    // unchanged.
    std::ofstream(Dir / "BAD.JHP", std::ios::binary) << "int a;\r\n\xFF\r\n";
    const lsp::TRANSLATED t = Run(Open("MAIN.JCP", "#include \"BAD.JHP\"\r\n"));
    ASSERT_FALSE(t.Reports.empty());
    EXPECT_EQ(t.Reports[0].sCode, "invalid-text");
    EXPECT_EQ(t.Reports[0].sPath, Dir / "BAD.JHP");
    EXPECT_EQ(t.Reports[0].iLine, 1u);
}

TEST_F(Translation, TheChecksReportsOnTheSecondDeclaration) {
    const lsp::TRANSLATED t = Run(Open(
        "MAIN.JCP", "ｓｔｒｕｃｔ 点 {  // Point\r\n};\r\nｓｔｒｕｃｔ 点 {  // Pt\r\n};\r\n"
                    "整数 値;  // v\r\n整数 値;  // w\r\n長整数 甲;  // u\r\n整数 乙;  // u\r\n"));
    EXPECT_EQ(Words(t, "same-word"), (std::vector<std::string>{"点"}));
    // 値 is given two names, v and w, while 甲 and 乙 share the one name u.
    EXPECT_EQ(Words(t, "different-word"), (std::vector<std::string>{"値", "乙"}));
    std::vector<size_t> Lines;
    for (const lsp::REPORT& r : t.Reports)
        Lines.push_back(r.iLine);
    EXPECT_EQ(Lines, (std::vector<size_t>{2, 5, 7}));
}

TEST_F(Translation, TheProjectsCompileCommand) {
    Write("MAIN.JCP", "");
    const std::string sDb =
        "[{\"directory\": \"" + Dir.Path() +
        "/b\", \"command\": \"g++ -DX=\\\"1 2\\\" -c ../MAIN.CPP -o m.o -Iinc\", "
        "\"file\": \"../MAIN.CPP\"}]";
    std::ofstream(Dir / "compile_commands.json") << sDb;
    // Set again now that compile_commands.json exists; the fixture's own call ran while the
    // directory had none.
    Project->SetRoot(Dir.Path());
    const lsp::TRANSLATED t = Run(Open("MAIN.JCP", "整数 甲;  // a\r\n"));
    const std::string sCache = Project->GetCacheDir() + Dir.Path() + "/MAIN.CPP";
    // The quoted command is split as a shell would, so -DX="1 2" becomes the single argument -DX=1
    // 2. The options -c and -o m.o and the source are dropped, -xc++ is put after the compiler,
    // and the cached output ends the list.
    EXPECT_EQ(t.Command,
              json({{"workingDirectory", Dir / "b"},
                    {"compilationCommand", {"g++", "-xc++", "-DX=1 2", "-Iinc", sCache}}}));
}

} // namespace
