#include "foundation/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(Workers, EachPartOnceWhateverTheThreads) {
    for (int iCount : {0, 1, 5, 1000}) {
        for (int iThreads : {0, 1, 3, 7, 20}) {
            SCOPED_TRACE(std::to_string(iCount) + " " + std::to_string(iThreads));
            std::vector<std::atomic<int>> Seen(static_cast<size_t>(iCount));
            std::atomic<int> iParts{0};
            ForEachPart(iCount, iThreads, [&](int iFrom, int iTo) {
                EXPECT_LE(0, iFrom);
                EXPECT_LE(iFrom, iTo);
                EXPECT_LE(iTo, iCount);
                for (int i = iFrom; i < iTo; ++i)
                    ++Seen[static_cast<size_t>(i)];
                ++iParts;
            });
            for (const std::atomic<int>& n : Seen)
                EXPECT_EQ(n, 1);
            EXPECT_EQ(iParts, iThreads + 1);
        }
    }
}

TEST(Workers, CrewsRunTheirBodyOnThreadsKeptForTheNext) {
    EXPECT_EQ(CREW(0, [] { ADD_FAILURE(); }).Size(), 0);
    std::mutex m;
    std::set<long> Tids; // the kernel's, which a new thread does not get again soon
    for (int iCrew = 0; iCrew < 10; ++iCrew) {
        int iRan = 0;
        CREW Crew(3, [&] {
            std::lock_guard<std::mutex> Lock(m);
            Tids.insert(syscall(SYS_gettid));
            ++iRan;
        });
        EXPECT_EQ(Crew.Size(), 3);
        Crew.Wait();
        EXPECT_EQ(iRan, 3);
    }
    // Never the caller; no more threads than the most any crew of this process asked for (the
    // test above asks for 20), where 10 crews of new threads would have had 30.
    EXPECT_EQ(Tids.count(syscall(SYS_gettid)), 0u);
    EXPECT_LE(Tids.size(), 20u);
    EXPECT_GE(Tids.size(), 3u);
    EXPECT_GE(WorkerThreads(), 0);
    EXPECT_LE(WorkerThreads(), 7);
}

} // namespace
