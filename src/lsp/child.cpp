/*
 * Runs a program with its standard input and output on two pipes and exchanges framed messages
 * with it. Start makes the pipes, the process and a reader thread; Send writes from the caller's
 * thread, while OnBody and OnEnd run on the reader's. Stop closes the input, reaps the process,
 * then joins the reader.
 */
#include "lsp/child.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lsp {

bool CHILD::Start(const std::vector<std::string>& Argv, BODYFN OnBody, ENDFN OnEnd,
                  std::string& sError) {
    int aIn[2], aOut[2];
    // Close-on-exec, so that a clangd started later does not hold this one's pipes open.
    if (pipe2(aIn, O_CLOEXEC) != 0) {
        sError = std::strerror(errno);
        return false;
    }
    if (pipe2(aOut, O_CLOEXEC) != 0) {
        sError = std::strerror(errno);
        close(aIn[0]);
        close(aIn[1]);
        return false;
    }
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // The copies made by dup2 lack close-on-exec, so the child keeps these two ends and loses the
    // originals.
    posix_spawn_file_actions_adddup2(&Actions, aIn[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, aOut[1], STDOUT_FILENO);
    std::vector<char*> Args;
    for (const std::string& s : Argv)
        Args.push_back(const_cast<char*>(s.c_str()));
    Args.push_back(nullptr);
    // Returns the error number itself, so the message below is made from iErr and not from errno.
    const int iErr = posix_spawnp(&pid, Args[0], &Actions, nullptr, Args.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    // The child's ends must be closed here: with aOut[1] still open in this process, the reader
    // would never see the end of the output.
    close(aIn[0]);
    close(aOut[1]);
    if (iErr != 0) {
        pid = -1;
        close(aIn[1]);
        close(aOut[0]);
        sError = std::strerror(iErr);
        return false;
    }
    fdIn = aIn[1];
    fdOut = aOut[0];
    // The thread holds its own copy of the descriptor and the callbacks, and touches no member of
    // CHILD.
    Reader = std::thread([fd = fdOut, OnBody = std::move(OnBody), OnEnd = std::move(OnEnd)] {
        RPCREADER In(fd);
        std::string sBody;
        for (;;) {
            const RPCREADER::STATUS e = In.Read(sBody);
            if (e == RPCREADER::RS_END) break;
            // Any other status is passed over and reading goes on.
            if (e == RPCREADER::RS_MESSAGE) OnBody(std::move(sBody));
        }
        OnEnd();
    });
    return true;
}

bool CHILD::Send(const json& Msg) {
    return fdIn >= 0 && WriteAll(fdIn, Frame(Msg));
}

// Closing the input lets the child end by itself; one still running after iGraceMs is killed. Must
// not be called from OnBody or OnEnd, whose thread would then join itself. A second call finds
// everything reset and does nothing.
void CHILD::Stop(int iGraceMs) {
    if (fdIn >= 0) close(fdIn);
    fdIn = -1;
    if (pid > 0) {
        int iStatus = 0;
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iGraceMs);
        while (waitpid(pid, &iStatus, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= tEnd) {
                kill(pid, SIGKILL);
                waitpid(pid, &iStatus, 0);
                break;
            }
            usleep(10000);
        }
        pid = -1;
    }
    // The child reaped, its output has ended, and so does the reader.
    if (Reader.joinable()) Reader.join();
    // Closed only after the join, because the reader uses this descriptor until then.
    if (fdOut >= 0) close(fdOut);
    fdOut = -1;
}

} // namespace lsp
