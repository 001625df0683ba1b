// RUNLOCK: one run at a time in the directory of the working files. Runs that share it (one TMP
// for a whole parallel build) use the same working-file names, so each run holds an exclusive
// lock on that directory from before its first working file until its last one is removed.
#pragma once

#include <string>

// The directory of the working files, as the operating system sees it: the directory part of
// TMP, which is a prefix ("/x/tmp/" gives /x/tmp/, "/x/pre" gives /x/), or "." when TMP is unset
// or has none. Empty when TMP is too long for any working file.
std::string GetWorkDir();

class RUNLOCK {
  public:
    // Waits until no other run holds the directory of the working files, then holds it. Where
    // the directory can't be opened or locked, the run goes on without the lock.
    RUNLOCK();
    // Lets the next run go on.
    ~RUNLOCK();
    RUNLOCK(const RUNLOCK&) = delete;
    RUNLOCK& operator=(const RUNLOCK&) = delete;

    bool IsHeld() const { return fd >= 0; }

  private:
    int fd; // the directory, open while the lock is held
};
