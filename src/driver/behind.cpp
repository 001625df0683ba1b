#include "driver/behind.h"

#include <cerrno>

#include "foundation/dosfile.h"
#include "foundation/workers.h"

namespace {

void Make(JOB& Job) {
    Job.bMade = dos::MakeNewText(Job.sTarget, Job.sText);
    Job.iErrno = Job.bMade ? 0 : errno;
    if (Job.bMade) std::string().swap(Job.sText);
}

// Jobs queued and not done before Queue waits: what they hold stays small.
constexpr size_t MAXPENDING = 64;
// Jobs made at once before a thread is asked for: starting and ending one costs about what
// making a few files does, and a run of a few headers waits for it at its end.
constexpr size_t MADEHERE = 4;

} // namespace

BEHIND::~BEHIND() {
    {
        std::lock_guard<std::mutex> Lock(m);
        bEnd = true;
    }
    cvWork.notify_all();
    if (Thread.joinable()) Thread.join();
}

// One thread: more made no run faster, the file system taking the names one after another.
void BEHIND::Serve() {
    std::unique_lock<std::mutex> Lock(m);
    for (;;) {
        bIdle = true;
        cvWork.wait(Lock, [&] { return bEnd || iNext < iBase + Jobs.size(); });
        bIdle = false;
        if (iNext == iBase + Jobs.size()) return;
        const size_t iJob = iNext++;
        JOB& Job = Jobs[iJob - iBase];
        Lock.unlock();
        Make(Job);
        Lock.lock();
        Done[iJob - iBase] = 1;
        --iPending;
        cvDone.notify_all();
    }
}

void BEHIND::Queue(JOB Job) {
    std::unique_lock<std::mutex> Lock(m);
    if (!bTried && iNext >= MADEHERE) {
        bTried = true;
        Thread = StartWithoutSignals([this] { Serve(); });
    }
    if (!Thread.joinable()) {
        Make(Job);
        Jobs.push_back(std::move(Job));
        Done.push_back(1);
        ++iNext;
        return;
    }
    cvDone.wait(Lock, [&] { return iPending < MAXPENDING; });
    Jobs.push_back(std::move(Job));
    Done.push_back(0);
    ++iPending;
    if (bIdle) cvWork.notify_one();
}

std::vector<JOB> BEHIND::Take(bool bAll, const std::function<bool(const JOB&)>& Which) {
    std::unique_lock<std::mutex> Lock(m);
    size_t iUpTo = 0; // jobs [0, iUpTo) of Jobs to wait for
    if (bAll) {
        iUpTo = Jobs.size();
    } else if (Which) {
        for (size_t i = Jobs.size(); i > 0 && iUpTo == 0; --i)
            if (Which(Jobs[i - 1])) iUpTo = i;
    }
    cvDone.wait(Lock, [&] {
        for (size_t i = 0; i < iUpTo; ++i)
            if (!Done[i]) return false;
        return true;
    });
    std::vector<JOB> Taken;
    while (!Jobs.empty() && Done.front()) {
        Taken.push_back(std::move(Jobs.front()));
        Jobs.pop_front();
        Done.pop_front();
        ++iBase;
    }
    return Taken;
}
