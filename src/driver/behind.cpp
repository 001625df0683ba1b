#include "driver/behind.h"

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "foundation/dosfile.h"
#include "foundation/workers.h"

namespace behind {
namespace {

// Jobs are numbered as queued; Jobs holds those not yet taken, from number iBase on.
struct QUEUE {
    std::mutex m;
    std::condition_variable cvWork;
    std::condition_variable cvDone;
    std::deque<JOB> Jobs; // a job stays put while others are queued and taken
    std::deque<char> Done;
    size_t iBase = 0;
    size_t iNext = 0;    // the number of the next job to start
    size_t iPending = 0; // jobs not done
    bool bThread = false;
    bool bIdle = false; // the thread waits for a job: only then is it woken
};

QUEUE& Q() {
    static QUEUE* npQ = new QUEUE(); // never destroyed: its thread waits on it at the end
    return *npQ;
}

void Make(JOB& Job) {
    Job.bMade = dos::MakeNewText(Job.sTarget, Job.sText);
    Job.iErrno = Job.bMade ? 0 : errno;
    if (Job.bMade) std::string().swap(Job.sText);
}

// One thread: more made no run faster, the file system taking the names one after another.
void Serve(QUEUE& q) {
    std::unique_lock<std::mutex> Lock(q.m);
    for (;;) {
        q.bIdle = true;
        q.cvWork.wait(Lock, [&] { return q.iNext < q.iBase + q.Jobs.size(); });
        q.bIdle = false;
        const size_t iJob = q.iNext++;
        JOB& Job = q.Jobs[iJob - q.iBase];
        Lock.unlock();
        Make(Job);
        Lock.lock();
        q.Done[iJob - q.iBase] = 1;
        --q.iPending;
        q.cvDone.notify_all();
    }
}

// Jobs queued and not done before Queue waits: what they hold stays small.
constexpr size_t MAXPENDING = 64;

} // namespace

void Queue(JOB Job) {
    QUEUE& q = Q();
    std::unique_lock<std::mutex> Lock(q.m);
    if (!q.bThread) q.bThread = StartWithoutSignals([&q] { Serve(q); });
    if (!q.bThread) {
        Make(Job);
        q.Jobs.push_back(std::move(Job));
        q.Done.push_back(1);
        ++q.iNext;
        return;
    }
    q.cvDone.wait(Lock, [&] { return q.iPending < MAXPENDING; });
    q.Jobs.push_back(std::move(Job));
    q.Done.push_back(0);
    ++q.iPending;
    if (q.bIdle) q.cvWork.notify_one();
}

std::vector<JOB> Take(bool bAll, const std::function<bool(const JOB&)>& Which) {
    QUEUE& q = Q();
    std::unique_lock<std::mutex> Lock(q.m);
    size_t iUpTo = 0; // jobs [0, iUpTo) of Jobs to wait for
    if (bAll) {
        iUpTo = q.Jobs.size();
    } else if (Which) {
        for (size_t i = q.Jobs.size(); i > 0 && iUpTo == 0; --i)
            if (Which(q.Jobs[i - 1])) iUpTo = i;
    }
    q.cvDone.wait(Lock, [&] {
        for (size_t i = 0; i < iUpTo; ++i)
            if (!q.Done[i]) return false;
        return true;
    });
    std::vector<JOB> Taken;
    while (!q.Jobs.empty() && q.Done.front()) {
        Taken.push_back(std::move(q.Jobs.front()));
        q.Jobs.pop_front();
        q.Done.pop_front();
        ++q.iBase;
    }
    return Taken;
}

} // namespace behind
