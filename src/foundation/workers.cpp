#include "foundation/workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The threads of the run's crews, waiting for work between them. Never destroyed: a thread
// that waits at the end of the run waits on it.
struct POOL {
    std::mutex m;
    std::condition_variable cvWork; // a crew was formed
    std::condition_variable cvDone; // a thread's Body returned
    std::vector<std::thread> Threads;
    std::function<void()> Body;
    int iToTake = 0;         // threads still to start Body for the crew
    int iRunning = 0;        // threads in Body
    bool bBusy = false;      // a crew is formed and not yet waited for
    unsigned long iCrew = 0; // crews formed: a thread starts Body once for each crew
};

POOL& Pool() {
    static POOL* npPool = new POOL();
    return *npPool;
}

void Serve(POOL& p) {
    std::unique_lock<std::mutex> Lock(p.m);
    unsigned long iServed = 0; // the last crew this thread started Body for
    for (;;) {
        // A thread quick to return would otherwise start a crew's Body again, in turn with
        // itself rather than beside the others.
        p.cvWork.wait(Lock, [&] { return p.iToTake > 0 && p.iCrew != iServed; });
        iServed = p.iCrew;
        --p.iToTake;
        ++p.iRunning;
        Lock.unlock();
        p.Body();
        Lock.lock();
        --p.iRunning;
        p.cvDone.notify_all();
    }
}

// Make runs with every signal blocked, so that the threads it makes take none.
template <class MAKE> void WithoutSignals(MAKE Make) {
    sigset_t All, Old;
    sigfillset(&All);
    pthread_sigmask(SIG_SETMASK, &All, &Old);
    try {
        Make();
    } catch (const std::system_error&) {
        // as many threads as could be made
    }
    pthread_sigmask(SIG_SETMASK, &Old, nullptr);
}

// The pool grown to iThreads threads where it can be; its size.
int Grow(POOL& p, int iThreads) {
    WithoutSignals([&] {
        while (static_cast<int>(p.Threads.size()) < iThreads)
            p.Threads.emplace_back(Serve, std::ref(p));
    });
    return static_cast<int>(p.Threads.size());
}

} // namespace

int WorkerThreads() {
    cpu_set_t Cpus;
    if (sched_getaffinity(0, sizeof Cpus, &Cpus) != 0) return 0;
    return std::clamp(CPU_COUNT(&Cpus) - 1, 0, 7);
}

CREW::CREW(int iThreads, std::function<void()> Body) {
    if (iThreads < 1) return;
    POOL& p = Pool();
    // The threads made wait for the lock, and take the crew's Body once it is set.
    std::lock_guard<std::mutex> Lock(p.m);
    if (p.bBusy) return;
    iSize = std::min(iThreads, Grow(p, iThreads));
    if (iSize == 0) return;
    p.bBusy = true;
    p.Body = std::move(Body);
    p.iToTake = iSize;
    ++p.iCrew;
    p.cvWork.notify_all();
}

CREW::~CREW() {
    Wait();
}

void CREW::Wait() {
    if (bWaited || iSize == 0) return;
    bWaited = true;
    POOL& p = Pool();
    std::unique_lock<std::mutex> Lock(p.m);
    p.cvDone.wait(Lock, [&] { return p.iToTake == 0 && p.iRunning == 0; });
    p.Body = nullptr;
    p.bBusy = false;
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
    CREW Crew(iThreads, Take);
    Take();
    Crew.Wait();
}

std::thread StartWithoutSignals(std::function<void()> Body) {
    std::thread Thread;
    WithoutSignals([&] { Thread = std::thread(std::move(Body)); });
    return Thread;
}
