// JSON-RPC as the Language Server Protocol carries it on a byte stream: each message a header of
// "Name: value" lines, among them Content-Length, ended by an empty line, then that many bytes of
// JSON.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace lsp {

using json = nlohmann::json;

// The codes of the errors a server answers with.
enum ERRCODE {
    E_PARSE = -32700,
    E_INVALID_REQUEST = -32600,
    E_NO_METHOD = -32601,
    E_INVALID_PARAMS = -32602,
    E_INTERNAL = -32603,
    E_NOT_INITIALIZED = -32002,
    E_CANCELLED = -32800,
    E_CONTENT_MODIFIED = -32801,
};

// Reads framed messages from a file descriptor, through a buffer of its own, so that one read
// of the system may hold several messages or part of one.
class RPCREADER {
  public:
    explicit RPCREADER(int _fd) : fd(_fd) {}
    enum STATUS {
        RS_MESSAGE,   // sBody holds the next message's bytes
        RS_END,       // the stream ended (or failed) before a whole message
        RS_BADHEADER, // a header without a Content-Length that can be read; skipped
    };
    STATUS Read(std::string& sBody);

  private:
    bool Fill();
    int fd;
    std::string sBuf;
};

// The message framed for the stream.
std::string Frame(const json& Msg);
// Writes the whole of s to fd, through interruptions and short writes; false when the stream is
// gone.
bool WriteAll(int fd, const std::string& s);

enum MSGKIND { MK_REQUEST, MK_NOTIFICATION, MK_RESPONSE, MK_INVALID };
// What a parsed message is: a request has an id and a method, a notification a method alone, a
// response an id and a result or an error.
MSGKIND KindOf(const json& Msg);

json Request(const json& Id, const std::string& sMethod, json Params);
json Notification(const std::string& sMethod, json Params);
json Response(const json& Id, json Result);
json ErrorResponse(const json& Id, int iCode, const std::string& sMessage);

} // namespace lsp
