// CHILD: a language server started as a child process (clangd), spoken to through pipes: the
// messages it writes are handed to a callback from a thread of the object's own, and so is the
// end of its output when it exits or dies.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "lsp/jsonrpc.h"

namespace lsp {

class CHILD {
  public:
    // OnBody: each message's bytes; OnEnd: once, after the last of them.
    using BODYFN = std::function<void(std::string)>;
    using ENDFN = std::function<void()>;
    CHILD() = default;
    ~CHILD() { Stop(0); }
    CHILD(const CHILD&) = delete;
    CHILD& operator=(const CHILD&) = delete;

    // Starts Argv (Argv[0] searched on PATH where it has no '/'), its standard error the
    // server's; false with the system's reason in sError.
    bool Start(const std::vector<std::string>& Argv, BODYFN OnBody, ENDFN OnEnd,
               std::string& sError);
    // False when the child no longer reads.
    bool Send(const json& Msg);
    // Closes its input, gives it iGraceMs to exit, then kills it, and reaps it.
    void Stop(int iGraceMs);
    pid_t GetPid() const { return pid; }
    bool IsRunning() const { return pid > 0; }

  private:
    pid_t pid = -1;
    int fdIn = -1;  // the child's standard input
    int fdOut = -1; // its standard output
    std::thread Reader;
};

} // namespace lsp
