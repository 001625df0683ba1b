#include "foundation/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <sched.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "testutil.h"

namespace {

long Tid() {
    return syscall(SYS_gettid);
}

// The threads of this process, by the kernel's ids: the pool's threads stay from one test to
// the next, whatever order the tests run in.
std::set<long> ProcessThreads() {
    std::set<long> Tids;
    DIR* d = opendir("/proc/self/task");
    if (!d) return Tids;
    while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.') Tids.insert(std::stol(e->d_name));
    closedir(d);
    return Tids;
}

// The signals the run handles that this thread blocks, as a bit each.
int Blocked() {
    sigset_t Mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &Mask);
    int iBits = 0;
    for (int iSig : {SIGINT, SIGTERM, SIGHUP})
        iBits = iBits << 1 | sigismember(&Mask, iSig);
    return iBits;
}

bool TakesNoSignal() {
    return Blocked() == 0b111;
}

// Each of the iParts parts of [0, iCount) taken once: what ForEachPart promises however many
// threads it had.
bool EachPartOnce(int iCount, int iThreads) {
    std::vector<std::atomic<int>> Seen(static_cast<size_t>(iCount));
    std::atomic<int> iParts{0};
    std::atomic<bool> bInRange{true};
    ForEachPart(iCount, iThreads, [&](int iFrom, int iTo) {
        if (iFrom < 0 || iFrom > iTo || iTo > iCount) bInRange = false;
        for (int i = iFrom; i < iTo; ++i)
            ++Seen[static_cast<size_t>(i)];
        ++iParts;
    });
    for (const std::atomic<int>& n : Seen)
        if (n != 1) return false;
    return bInRange && iParts == iThreads + 1;
}

TEST(Workers, EachPartOnceWhateverTheThreads) {
    for (int iCount : {0, 1, 5, 1000})
        for (int iThreads : {0, 1, 3, 7, 20})
            EXPECT_TRUE(EachPartOnce(iCount, iThreads)) << iCount << " " << iThreads;
}

TEST(Workers, CrewsRunTheirBodiesOnThreadsKeptForTheNext) {
    EXPECT_EQ(CREW(0, [] { ADD_FAILURE(); }).Size(), 0);
    // The pool holds three threads at least from here on, however many an earlier test had it
    // make.
    if (CREW(3, [] {}).Size() < 3) GTEST_SKIP() << "three threads can't be made here";
    const std::set<long> Before = ProcessThreads();
    std::mutex m;
    std::set<long> Tids; // the kernel's, which a new thread does not get again soon
    // Bodies that return at once: a thread quick to return must not take another's body.
    for (int iCrew = 0; iCrew < 100; ++iCrew) {
        std::set<long> Crew;
        int iRan = 0;
        CREW Crew3(3, [&] {
            std::lock_guard<std::mutex> Lock(m);
            Crew.insert(Tid());
            Tids.insert(Tid());
            ++iRan;
        });
        EXPECT_EQ(Crew3.Size(), 3);
        Crew3.Wait();
        EXPECT_EQ(iRan, 3);
        EXPECT_EQ(Crew.size(), 3u) << "a thread ran two bodies of crew " << iCrew;
    }
    // No thread was made: every body ran on a thread the pool had, never the caller.
    for (long t : ProcessThreads())
        EXPECT_EQ(Before.count(t), 1u) << "a new thread " << t;
    EXPECT_EQ(Tids.count(Tid()), 0u);
    for (long t : Tids)
        EXPECT_EQ(Before.count(t), 1u) << t;
}

TEST(Workers, ACrewsBodiesRunBesideOneAnotherAndTakeNoSignal) {
    const int iCallers = Blocked();
    std::mutex m;
    std::condition_variable cv;
    int iArrived = 0;
    std::atomic<int> iTogether{0};
    std::atomic<int> iWithoutSignals{0};
    CREW Crew(3, [&] {
        if (TakesNoSignal()) ++iWithoutSignals;
        std::unique_lock<std::mutex> Lock(m);
        ++iArrived;
        cv.notify_all();
        // Every body waits for all of the crew's: bodies run one after another would wait for
        // ever, and are given up on instead.
        if (cv.wait_for(Lock, std::chrono::seconds(30), [&] { return iArrived == 3; })) ++iTogether;
    });
    if (Crew.Size() < 3) {
        Crew.Wait();
        GTEST_SKIP() << "three threads can't be made here";
    }
    Crew.Wait();
    EXPECT_EQ(iTogether, 3);
    EXPECT_EQ(iWithoutSignals, 3);
    EXPECT_EQ(Blocked(), iCallers);
}

TEST(Workers, AThreadStartedWithoutSignals) {
    const int iCallers = Blocked();
    // Shared with the thread, which is detached and may outlive this test's frame.
    struct SEEN {
        std::mutex m;
        std::condition_variable cv;
        long iTid = 0;
        bool bWithoutSignals = false;
    };
    const auto Seen = std::make_shared<SEEN>();
    std::thread Thread = StartWithoutSignals([Seen] {
        const bool bWithout = TakesNoSignal();
        std::lock_guard<std::mutex> Lock(Seen->m);
        Seen->bWithoutSignals = bWithout;
        Seen->iTid = Tid();
        Seen->cv.notify_all();
    });
    ASSERT_TRUE(Thread.joinable());
    Thread.detach();
    {
        std::unique_lock<std::mutex> Lock(Seen->m);
        ASSERT_TRUE(Seen->cv.wait_for(Lock, std::chrono::seconds(30), [&] { return Seen->iTid; }));
    }
    EXPECT_TRUE(Seen->bWithoutSignals);
    EXPECT_NE(Seen->iTid, Tid());
    EXPECT_EQ(Blocked(), iCallers);
    // Its end is awaited, so that no test after this one meets it.
    for (int i = 0; i < 3000 && ProcessThreads().count(Seen->iTid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(Workers, OneThreadLessThanTheProcessorsTheRunMayUseAndSevenAtMost) {
    cpu_set_t Mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof Mine, &Mine), 0);
    std::vector<int> Cpus;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &Mine)) Cpus.push_back(i);
    for (size_t n : {size_t{1}, size_t{2}, size_t{9}, Cpus.size()}) {
        if (n > Cpus.size()) continue;
        cpu_set_t Some;
        CPU_ZERO(&Some);
        for (size_t i = 0; i < n; ++i)
            CPU_SET(Cpus[i], &Some);
        ASSERT_EQ(sched_setaffinity(0, sizeof Some, &Some), 0);
        EXPECT_EQ(WorkerThreads(), std::min(static_cast<int>(n) - 1, 7)) << n;
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof Mine, &Mine), 0);
}

// Where no thread can be made, a crew has none and the caller takes every part. Run in a process
// of its own, whose pool is empty, and bound by a limit of no process at all (root is not).
bool WithoutThreads() {
    const rlimit None = {0, 0};
    if (!testutil::BecomeUnprivileged() || setrlimit(RLIMIT_NPROC, &None) != 0) return false;
    const std::set<long> Before = ProcessThreads();
    return CREW(3, [] {}).Size() == 0 && EachPartOnce(1000, 3) && ProcessThreads() == Before;
}

TEST(WorkersDeathTest, WhereNoThreadCanBeMadeTheCallerTakesEveryPart) {
    if (testutil::RunUnprivileged([] { return true; }) < 0)
        GTEST_SKIP() << "root can't run a process as nobody here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(WithoutThreads() ? 0 : 1), testing::ExitedWithCode(0), "");
}

} // namespace
