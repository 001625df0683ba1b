/*
 * Runs real programs through lsp::CHILD to check its whole life: start, messages both ways, and
 * the stop, whether the program ends by itself or not. What the child writes arrives through
 * callbacks on another thread, so the first test gathers it in a locked record and waits there.
 */
#include "lsp/child.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using lsp::json;

// What a child wrote, and whether its output ended, as the reader thread hands them over.
struct SEEN {
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<std::string> Bodies;
    int iEnds = 0;
    template <class PRED> void Wait(PRED Pred) {
        // Pred runs with Lock held, so it may read Bodies freely. The time limit turns a message
        // that does not come into a failure instead of a hang.
        std::unique_lock<std::mutex> Guard(Lock);
        ASSERT_TRUE(Changed.wait_for(Guard, std::chrono::seconds(20), Pred));
    }
};

TEST(Child, MessagesBackAndItsEnd) {
    // Declared before Child and so destroyed after it, because the callbacks refer to it.
    SEEN Seen;
    lsp::CHILD Child;
    std::string sError;
    // cat writes back what it reads: the messages come back framed as they went.
    ASSERT_TRUE(Child.Start(
        {"cat"},
        [&](std::string sBody) {
            std::lock_guard<std::mutex> Guard(Seen.Lock);
            Seen.Bodies.push_back(std::move(sBody));
            Seen.Changed.notify_all();
        },
        [&] {
            std::lock_guard<std::mutex> Guard(Seen.Lock);
            ++Seen.iEnds;
            Seen.Changed.notify_all();
        },
        sError))
        << sError;
    EXPECT_TRUE(Child.IsRunning());
    EXPECT_TRUE(Child.Send(lsp::Notification("a", {{"x", "点"}})));
    EXPECT_TRUE(Child.Send(lsp::Notification("b", nullptr)));
    Seen.Wait([&] { return Seen.Bodies.size() == 2; });
    EXPECT_EQ(json::parse(Seen.Bodies[0])["params"]["x"], "点");
    EXPECT_EQ(json::parse(Seen.Bodies[1])["method"], "b");
    // Its input closed, cat ends by itself within the grace.
    Child.Stop(5000);
    EXPECT_FALSE(Child.IsRunning());
    // The end is reported once, and by the time Stop returns.
    EXPECT_EQ(Seen.iEnds, 1);
    EXPECT_FALSE(Child.Send(lsp::Notification("c", nullptr)));
}

TEST(Child, OneThatDoesNotEndIsKilled) {
    lsp::CHILD Child;
    std::string sError;
    // This program does not read its input, so closing that does not end it. Left alone it would
    // run for ten minutes; a stop within ten seconds shows that it was killed.
    ASSERT_TRUE(Child.Start(
        {"sleep", "600"}, [](std::string) {}, [] {}, sError));
    const auto t0 = std::chrono::steady_clock::now();
    Child.Stop(100);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    EXPECT_FALSE(Child.IsRunning());
}

TEST(Child, AProgramThatIsNotThere) {
    lsp::CHILD Child;
    std::string sError;
    // A program that cannot be executed must fail in Start itself, with the system's error text,
    // and not look like a child that started and ended at once.
    EXPECT_FALSE(Child.Start(
        {"/nonexistent/clangd"}, [](std::string) {}, [] {}, sError));
    EXPECT_EQ(sError, "No such file or directory");
    EXPECT_FALSE(Child.IsRunning());
}

} // namespace
