/*
 * Cuts a byte stream into JSON-RPC messages, frames and writes outgoing ones, and builds and sorts
 * the messages themselves. Reading gathers bytes in the reader's buffer until a header is whole,
 * takes the body length from it, then gathers until the body is whole; bytes beyond that stay
 * buffered for the next call. Parsing a body is left to the caller, who passes the result to
 * KindOf.
 */
#include "lsp/jsonrpc.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace lsp {
namespace {

// The Content-Length of a header (its lines without the empty one), or -1.
long ContentLength(const std::string& sHeader) {
    static const char kName[] = "content-length:";
    size_t iLine = 0;
    while (iLine < sHeader.size()) {
        size_t iEnd = sHeader.find("\r\n", iLine);
        if (iEnd == std::string::npos) iEnd = sHeader.size();
        const std::string sLine = sHeader.substr(iLine, iEnd - iLine);
        // Header names match in any case, and other header lines are passed over.
        if (strncasecmp(sLine.c_str(), kName, sizeof kName - 1) == 0) {
            const char* szValue = sLine.c_str() + sizeof kName - 1;
            char* szEnd = nullptr;
            const long n = std::strtol(szValue, &szEnd, 10);
            // strtol skips blanks before the number; those after it are skipped here. " 42 " gives
            // 42, while "42x", an empty value and a negative number give -1.
            while (*szEnd == ' ' || *szEnd == '\t')
                ++szEnd;
            return szEnd == szValue || *szEnd || n < 0 ? -1 : n;
        }
        // Steps over the line end. After a last line without one this lies past the size, which
        // ends the loop.
        iLine = iEnd + 2;
    }
    return -1;
}

} // namespace

bool RPCREADER::Fill() {
    char aBuf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, aBuf, sizeof aBuf);
        if (n > 0) {
            sBuf.append(aBuf, static_cast<size_t>(n));
            return true;
        }
        // A signal that interrupts the read is no end of the stream. Zero bytes and any other
        // error are.
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

RPCREADER::STATUS RPCREADER::Read(std::string& sBody) {
    sBody.clear();
    size_t iEnd;
    while ((iEnd = sBuf.find("\r\n\r\n")) == std::string::npos)
        if (!Fill()) return RS_END;
    const long nBody = ContentLength(sBuf.substr(0, iEnd));
    // The header and its four-byte empty line go before the length is judged, so a bad header
    // isn't met again on the next call.
    sBuf.erase(0, iEnd + 4);
    // Without a length the body can't be told from the next header: what follows is read as one.
    if (nBody < 0) return RS_BADHEADER;
    // The buffer may already hold the whole body, and then nothing is read; reading when not
    // needed could block.
    while (sBuf.size() < static_cast<size_t>(nBody))
        if (!Fill()) return RS_END;
    sBody.assign(sBuf, 0, static_cast<size_t>(nBody));
    sBuf.erase(0, static_cast<size_t>(nBody));
    return RS_MESSAGE;
}

std::string Frame(const json& Msg) {
    // Bytes that are no UTF-8 (a name cut in a record) must not make the message unwritable.
    const std::string sBody = Msg.dump(-1, ' ', false, json::error_handler_t::replace);
    // The length counts the bytes of the dumped UTF-8 text, not its characters, so it must be
    // taken after the dump.
    return "Content-Length: " + std::to_string(sBody.size()) + "\r\n\r\n" + sBody;
}

bool WriteAll(int fd, const std::string& s) {
    size_t iDone = 0;
    while (iDone < s.size()) {
        const ssize_t n = ::write(fd, s.data() + iDone, s.size() - iDone);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A pipe may take only part of the bytes; the next round goes on from there.
        iDone += static_cast<size_t>(n);
    }
    return true;
}

MSGKIND KindOf(const json& Msg) {
    if (!Msg.is_object()) return MK_INVALID;
    const auto itId = Msg.find("id");
    // Only integers and strings count as ids; a fraction, a boolean or null with a method makes
    // the message invalid, not a notification.
    const bool bId = itId != Msg.end() && (itId->is_number_integer() || itId->is_string());
    const auto itMethod = Msg.find("method");
    if (itMethod != Msg.end()) {
        if (!itMethod->is_string()) return MK_INVALID;
        if (itId == Msg.end()) return MK_NOTIFICATION;
        return bId ? MK_REQUEST : MK_INVALID;
    }
    // A null id is accepted here alone: JSON-RPC answers with it when the id of the request
    // couldn't be determined.
    if ((bId || (itId != Msg.end() && itId->is_null())) &&
        (Msg.contains("result") || Msg.contains("error")))
        return MK_RESPONSE;
    return MK_INVALID;
}

json Request(const json& Id, const std::string& sMethod, json Params) {
    json Msg = {{"jsonrpc", "2.0"}, {"id", Id}, {"method", sMethod}};
    // Null parameters are left out altogether, as JSON-RPC allows params only as an object or an
    // array.
    if (!Params.is_null()) Msg["params"] = std::move(Params);
    return Msg;
}

json Notification(const std::string& sMethod, json Params) {
    json Msg = {{"jsonrpc", "2.0"}, {"method", sMethod}};
    if (!Params.is_null()) Msg["params"] = std::move(Params);
    return Msg;
}

json Response(const json& Id, json Result) {
    return {{"jsonrpc", "2.0"}, {"id", Id}, {"result", std::move(Result)}};
}

json ErrorResponse(const json& Id, int iCode, const std::string& sMessage) {
    return {{"jsonrpc", "2.0"}, {"id", Id}, {"error", {{"code", iCode}, {"message", sMessage}}}};
}

} // namespace lsp
