// WORKERS: threads that share a pass's work over the lines of a large file with the thread of
// the run.
#pragma once

#include <functional>
#include <thread>

// A file of fewer lines is worked on by the run's own thread alone: a crew would cost more than
// it saves.
constexpr int LINESFORCREWS = 8192;

// Threads a pass may start besides the run's own: one less than the processors the run may
// use, at most 7.
int WorkerThreads();

// Body running on iThreads threads at once beside the caller, from construction until Wait
// (or destruction); as many as could be made, Size() of them. The threads are made when first
// needed and kept for later crews, since making one costs up to a few tenths of a millisecond;
// they take no signal, so that the run's handler runs on the run's own thread. One crew at a
// time in the process: a crew formed while another works gets no thread (Size() 0), and its
// caller does the work, so that runs on several threads each go on.
class CREW {
  public:
    CREW(int iThreads, std::function<void()> Body);
    ~CREW();
    CREW(const CREW&) = delete;
    CREW& operator=(const CREW&) = delete;
    int Size() const { return iSize; }
    // Returns when every Body has returned.
    void Wait();

  private:
    int iSize = 0;
    bool bWaited = false;
};

// Part(iFrom, iTo) for ranges that together make [0, iCount), each once, on up to iThreads
// threads besides the calling one, which takes ranges too; returns when every range is done.
void ForEachPart(int iCount, int iThreads, const std::function<void(int, int)>& Part);

// Body on a thread of its own that takes no signal; not joinable where none could be made.
std::thread StartWithoutSignals(std::function<void()> Body);
