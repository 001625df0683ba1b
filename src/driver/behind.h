// BEHIND: new files made on a thread of their own while the run goes on with its next file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct JOB {
    std::string sName;   // the file as the run names it
    std::string sTarget; // the new file to make (dos::NewTarget), with dos::MakeNewText
    std::string sText;   // its text, LF for each line end; emptied once it is made
    size_t iMark = 0;    // the caller's: where its messages would have stood
    bool bMade = false;
    int iErrno = 0; // why not, when not made
};

// The files one run makes behind it, with the thread that makes them (started once a few jobs
// have been made at once, ended with the object); every job is done before the object goes.
class BEHIND {
  public:
    BEHIND() = default;
    ~BEHIND();
    BEHIND(const BEHIND&) = delete;
    BEHIND& operator=(const BEHIND&) = delete;

    // Queues Job; made at once among the first few, or where no thread can be had.
    void Queue(JOB Job);
    // Takes the jobs done from the oldest on, in the order queued, up to the first not done:
    // after waiting for every job queued when bAll, or else for every job up to the newest that
    // Which says yes of.
    std::vector<JOB> Take(bool bAll, const std::function<bool(const JOB&)>& Which = nullptr);

  private:
    void Serve();

    std::mutex m;
    std::condition_variable cvWork;
    std::condition_variable cvDone;
    // Jobs are numbered as queued; Jobs holds those not yet taken, from number iBase on. A job
    // stays put while others are queued and taken.
    std::deque<JOB> Jobs;
    std::deque<char> Done;
    size_t iBase = 0;
    size_t iNext = 0;    // the number of the next job to start
    size_t iPending = 0; // jobs not done
    bool bIdle = false;  // the thread waits for a job: only then is it woken
    bool bEnd = false;   // the object goes: the thread ends
    bool bTried = false; // a thread was asked for
    std::thread Thread;
};
