#include "message/sjisterm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/charconv.h"

namespace {

// What a child process writes to its standard output, converted, when Print has run in it.
template <class PRINT> std::string ConvertedOutput(const charconv::GAIJI* npGaiji, PRINT Print) {
    int aFd[2];
    if (pipe(aFd) != 0) return "no pipe";
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(aFd[1], STDOUT_FILENO);
        close(aFd[0]);
        close(aFd[1]);
        if (!sjisterm::ConvertStdout(npGaiji)) _exit(1);
        Print();
        _exit(std::fclose(stdout) == 0 ? 0 : 2);
    }
    close(aFd[1]);
    std::string s;
    char aBuf[256];
    for (ssize_t n; (n = read(aFd[0], aBuf, sizeof aBuf)) > 0;)
        s.append(aBuf, static_cast<size_t>(n));
    close(aFd[0]);
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
    return s;
}

TEST(SjisTerm, ACharacterSplitBetweenWritesArrivesWhole) {
    const std::string s = ConvertedOutput(nullptr, [] {
        std::fputs("undefined symbol \x89", stdout); // 横, its trail byte in the next write
        std::fflush(stdout);
        std::fputs("\xa1\n\x80\x83", stdout); // no character, then a lone lead byte at the end
    });
    EXPECT_EQ(s, std::string(u8"undefined symbol 横\n") + "\x80\x83");
}

TEST(SjisTerm, CodesOfTheRunShowTheirCharacters) {
    charconv::GAIJI gaiji;
    charconv::CHARSET utf8(gaiji);
    ASSERT_TRUE(utf8.Open("utf-8"));
    std::string sSjis;
    int iLine;
    ASSERT_EQ(utf8.ToSjis(u8"😀", 4, sSjis, iLine), 0);
    EXPECT_EQ(ConvertedOutput(&gaiji, [&] { std::fputs((sSjis + "\n").c_str(), stdout); }),
              u8"😀\n");
    EXPECT_EQ(ConvertedOutput(nullptr, [&] { std::fputs((sSjis + "\n").c_str(), stdout); }),
              u8"\uE000\n");
}

} // namespace
