#include "foundation/workers.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <sched.h>
#include <system_error>

int WorkerThreads() {
    cpu_set_t Cpus;
    if (sched_getaffinity(0, sizeof Cpus, &Cpus) != 0) return 0;
    return std::clamp(CPU_COUNT(&Cpus) - 1, 0, 7);
}

std::vector<std::thread> StartThreads(int iThreads, const std::function<void()>& Body) {
    std::vector<std::thread> Threads;
    sigset_t All, Old;
    sigfillset(&All);
    pthread_sigmask(SIG_SETMASK, &All, &Old);
    try {
        for (int i = 0; i < iThreads; ++i)
            Threads.emplace_back(Body);
    } catch (const std::system_error&) {
        // as many as could be made
    }
    pthread_sigmask(SIG_SETMASK, &Old, nullptr);
    return Threads;
}

void ForEachPart(int iCount, int iThreads, const std::function<void(int, int)>& Part) {
    const int iParts = std::max(1, iThreads + 1);
    std::atomic<int> iNext{0};
    // Each thread, the calling one too, takes the next part until none is left: the parts of a
    // thread that could not be made are taken by the others.
    const auto Take = [&] {
        for (int i; (i = iNext++) < iParts;)
            Part(static_cast<int>(static_cast<long>(iCount) * i / iParts),
                 static_cast<int>(static_cast<long>(iCount) * (i + 1) / iParts));
    };
    std::vector<std::thread> Threads = StartThreads(iThreads, Take);
    Take();
    for (std::thread& t : Threads)
        t.join();
}
