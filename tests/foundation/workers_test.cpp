#include "foundation/workers.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST(Workers, ThreadsAsAskedWithinTheProcessors) {
    EXPECT_TRUE(StartThreads(0, [] {}).empty());
    std::atomic<int> iRan{0};
    std::vector<std::thread> Threads = StartThreads(3, [&] { ++iRan; });
    EXPECT_EQ(Threads.size(), 3u);
    for (std::thread& t : Threads)
        t.join();
    EXPECT_EQ(iRan, 3);
    EXPECT_GE(WorkerThreads(), 0);
    EXPECT_LE(WorkerThreads(), 7);
}

} // namespace
