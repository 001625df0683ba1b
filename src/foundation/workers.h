// WORKERS: threads that share a pass's work over the lines of a large file with the thread of
// the run.
#pragma once

#include <functional>
#include <thread>
#include <vector>

// Threads a pass may start besides the run's own: one less than the processors the run may
// use, at most 7.
int WorkerThreads();
// iThreads threads running Body, as many as could be made (none: empty). They take no signal:
// the run's handler runs on the run's own thread, which ends the run.
std::vector<std::thread> StartThreads(int iThreads, const std::function<void()>& Body);
// Part(iFrom, iTo) for ranges that together make [0, iCount), each once, on up to iThreads
// threads besides the calling one, which takes a range too; returns when every range is done.
void ForEachPart(int iCount, int iThreads, const std::function<void(int, int)>& Part);
