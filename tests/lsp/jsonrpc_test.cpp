/*
 * Checks the framing and the shapes of JSON-RPC messages. Bytes go through a real pipe into
 * RPCREADER, whole or in single bytes, and each status is recorded with its body until the end;
 * the other tests build messages or sort parsed ones by kind.
 */
#include "lsp/jsonrpc.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using lsp::json;
using lsp::RPCREADER;

// What a reader makes of bytes written to a pipe in one piece or a byte at a time.
std::vector<std::pair<RPCREADER::STATUS, std::string>> ReadAll(const std::string& sBytes,
                                                               bool bByteAtATime) {
    int fd[2];
    EXPECT_EQ(pipe(fd), 0);
    // A pipe holds only a limited amount, so writing needs its own thread while this one reads.
    // Closing the writing end lets the reader see the end; without that the loop below would wait
    // forever.
    std::thread Writer([&] {
        if (bByteAtATime)
            for (char c : sBytes)
                lsp::WriteAll(fd[1], std::string(1, c));
        else
            lsp::WriteAll(fd[1], sBytes);
        close(fd[1]);
    });
    RPCREADER In(fd[0]);
    std::vector<std::pair<RPCREADER::STATUS, std::string>> Got;
    std::string sBody;
    for (;;) {
        const RPCREADER::STATUS e = In.Read(sBody);
        // A bad header is recorded and reading goes on. As sBody is reused, the empty bodies
        // expected for bad headers show that Read clears it.
        Got.emplace_back(e, sBody);
        if (e == RPCREADER::RS_END) break;
    }
    Writer.join();
    close(fd[0]);
    return Got;
}

TEST(RpcReader, MessagesWholeOrInPiecesAndBadHeaders) {
    // The header's name may be in any case, blanks may surround the number, and other headers are
    // passed over. A block without a length or with a negative one is bad but has no body to skip,
    // so null after it is still read. The last message promises 10 bytes and has 3: it counts as
    // the end, not as a short message.
    const std::string sBytes = "Content-Length: 2\r\n\r\n{}"
                               "content-length:  7 \r\nContent-Type: x\r\n\r\n[1,2,3]"
                               "X-Other: 1\r\n\r\n"
                               "Content-Length: -3\r\n\r\n"
                               "Content-Length: 4\r\n\r\nnull"
                               "Content-Length: 10\r\n\r\ncut";
    for (bool bPieces : {false, true}) {
        const auto Got = ReadAll(sBytes, bPieces);
        const std::vector<std::pair<RPCREADER::STATUS, std::string>> Expected = {
            {RPCREADER::RS_MESSAGE, "{}"},   {RPCREADER::RS_MESSAGE, "[1,2,3]"},
            {RPCREADER::RS_BADHEADER, ""},   {RPCREADER::RS_BADHEADER, ""},
            {RPCREADER::RS_MESSAGE, "null"}, {RPCREADER::RS_END, ""}};
        EXPECT_EQ(Got, Expected) << bPieces;
    }
}

TEST(RpcReader, ReadsWhatFrameWrites) {
    // The length must count bytes, and 点 has three. Counting characters would cut the first body
    // short and put the second message out of step.
    const json Msg = lsp::Notification("x", {{"text", "点\r\n"}});
    const auto Got = ReadAll(lsp::Frame(Msg) + lsp::Frame(Msg), false);
    ASSERT_EQ(Got.size(), 3u);
    EXPECT_EQ(json::parse(Got[0].second), Msg);
    EXPECT_EQ(json::parse(Got[1].second), Msg);
}

TEST(Frame, BytesThatAreNoUtf8AreReplaced) {
    // By default the JSON library throws on such a byte. Replaced by the three bytes of U+FFFD it
    // gives 2 quotes + 2 letters + 3 = 7.
    const std::string s = lsp::Frame(json("a\x83z"));
    EXPECT_EQ(s, "Content-Length: 7\r\n\r\n\"a\xEF\xBF\xBDz\"");
}

TEST(KindOf, EachShape) {
    // A method with an id is a request, without one a notification. An id without a method needs a
    // result or an error to be a response, and it may be null there, but an array is no id.
    const std::vector<std::pair<const char*, lsp::MSGKIND>> Cases = {
        {R"({"jsonrpc":"2.0","id":1,"method":"m"})", lsp::MK_REQUEST},
        {R"({"id":"a","method":"m","params":{}})", lsp::MK_REQUEST},
        {R"({"method":"m"})", lsp::MK_NOTIFICATION},
        {R"({"id":1,"result":null})", lsp::MK_RESPONSE},
        {R"({"id":null,"error":{"code":1}})", lsp::MK_RESPONSE},
        {R"({"id":1})", lsp::MK_INVALID},
        {R"({"id":[1],"method":"m"})", lsp::MK_INVALID},
        {R"({"method":3})", lsp::MK_INVALID},
        {R"([1])", lsp::MK_INVALID},
        {R"("x")", lsp::MK_INVALID},
    };
    for (const auto& [szText, eKind] : Cases)
        EXPECT_EQ(lsp::KindOf(json::parse(szText)), eKind) << szText;
}

TEST(Messages, TheirFields) {
    // Null params are left out altogether, whereas the null id of an error response below is
    // written, as the protocol wants when the id could not be read.
    EXPECT_EQ(lsp::Request(3, "m", nullptr),
              json::parse(R"({"jsonrpc":"2.0","id":3,"method":"m"})"));
    EXPECT_EQ(lsp::Response("a", {1}), json::parse(R"({"jsonrpc":"2.0","id":"a","result":[1]})"));
    EXPECT_EQ(lsp::ErrorResponse(nullptr, lsp::E_PARSE, "no"),
              json::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"no"}})"));
}

} // namespace
