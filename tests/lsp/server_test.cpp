#include "lsp/server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "testutil.h"

namespace {

using lsp::json;

// A server on pipes, without clangd (a program that is not there): the translation alone.
class Server : public ::testing::Test {
  protected:
    Server() {
        EXPECT_EQ(pipe(aIn), 0);
        EXPECT_EQ(pipe(aOut), 0);
        lsp::SETUP Setup;
        Setup.Options.config_dir = SOVRA_CONFIG_DIR;
        Setup.Clangd = {Dir / "no-clangd"};
        Setup.sCacheBase = Dir / "cache";
        Thread = std::thread([this, Setup] {
            lsp::SERVER s(Setup, aIn[0], aOut[1]);
            iStatus = s.Run();
            close(aOut[1]);
        });
    }
    ~Server() override {
        // The end of its input ends the server's reader, which the server leaves running; its
        // end of the pipe stays open for it.
        close(aIn[1]);
        Thread.join();
        close(aOut[0]);
    }
    void Send(const json& Msg) { lsp::WriteAll(aIn[1], lsp::Frame(Msg)); }
    // The next message of the server that is no showMessage.
    json Next() {
        std::string sBody;
        for (;;) {
            EXPECT_EQ(In.Read(sBody), lsp::RPCREADER::RS_MESSAGE);
            const json Msg = json::parse(sBody);
            if (Msg.value("method", "") != "window/showMessage") return Msg;
        }
    }

    testutil::TempDir Dir;
    int aIn[2], aOut[2];
    lsp::RPCREADER In{-1};
    std::thread Thread;
    int iStatus = -1;
};

TEST_F(Server, TranslationAloneFromInitializeToExit) {
    In = lsp::RPCREADER(aOut[0]);
    Send(lsp::Request(1, "textDocument/hover", json::object()));
    EXPECT_EQ(Next()["error"]["code"], lsp::E_NOT_INITIALIZED);
    Send(lsp::Request(2, "initialize",
                      {{"rootUri", lsp::UriOfPath(Dir.Path())},
                       {"capabilities", {{"general", {{"positionEncodings", {"utf-32"}}}}}}}));
    const json Init = Next();
    EXPECT_EQ(Init["id"], 2);
    EXPECT_EQ(Init["result"]["capabilities"]["positionEncoding"], "utf-32");
    EXPECT_EQ(Init["result"]["capabilities"]["textDocumentSync"]["change"], 2);
    const std::string sUri = lsp::UriOfPath(Dir / "A.JCP");
    Send(lsp::Notification(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", sUri}, {"version", 4}, {"text", "// a\r\n整数 甲 = 謎;  // a\r\n"}}}}));
    const json d = Next();
    EXPECT_EQ(d["method"], "textDocument/publishDiagnostics");
    EXPECT_EQ(d["params"]["uri"], sUri);
    EXPECT_EQ(d["params"]["version"], 4);
    ASSERT_EQ(d["params"]["diagnostics"].size(), 1u);
    EXPECT_EQ(d["params"]["diagnostics"][0]["range"]["start"],
              json({{"line", 1}, {"character", 7}}));
    EXPECT_EQ(d["params"]["diagnostics"][0]["code"], "undefined-symbol");
    // Without clangd a request about the document gets no answer but null; nothing was written
    // beside it.
    Send(lsp::Request(
        "h", "textDocument/hover",
        {{"textDocument", {{"uri", sUri}}}, {"position", {{"line", 1}, {"character", 4}}}}));
    EXPECT_EQ(Next(), lsp::Response("h", nullptr));
    EXPECT_FALSE(std::ifstream(Dir / "A.CPP"));
    Send(lsp::Request(3, "shutdown", nullptr));
    EXPECT_EQ(Next(), lsp::Response(3, nullptr));
    Send(lsp::Notification("exit", nullptr));
    Thread.join();
    Thread = std::thread([] {});
    EXPECT_EQ(iStatus, 0);
}

} // namespace
