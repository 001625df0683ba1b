// What the file system said during a run. While an FSMEMO lives, stat, lstat and access are
// asked once for each path and their answers kept, and so are the listings of the directories
// that case-insensitive lookups read (dircache): a run that nests a thousand headers asks about
// the same few directories and files again and again. The run's own changes keep the answers
// true: a name it makes, removes, renames or writes drops what was said of every path ending in
// that name (a file has many spellings: "inc/A.HPP", "inc/../inc/A.HPP"), and the listings
// follow the names made and removed. A symbolic link of another name to a file the run writes
// is not followed up, nor is what other programs change meanwhile: a run sees the tree as it
// first looked at it. Without an FSMEMO every call asks the file system.
//
// The answers are the run's, and hold for the thread it runs on, as the current directory does
// (a run in a directory of its own has one for its thread): an FSMEMO serves the calls of the
// thread that made it, until it ends; runs on other threads have their own.
#pragma once

#include <memory>
#include <string>
#include <sys/stat.h>

#include "foundation/dircache.h"

namespace dos {

struct MEMO;

class FSMEMO {
  public:
    FSMEMO();
    // Forgets every answer; the thread's calls go to what served them before.
    ~FSMEMO();
    FSMEMO(const FSMEMO&) = delete;
    FSMEMO& operator=(const FSMEMO&) = delete;
    // Forgets every answer, as a new run would begin: for a run that lets the tree change
    // between its passes (a test of them).
    void Forget();

  private:
    std::unique_ptr<MEMO> npMemo;
    RUNLISTINGS Listings;
    MEMO* npBefore;
    RUNLISTINGS* npListingsBefore;
};

// True while an FSMEMO serves the calling thread.
bool Remembers();
// As ::stat, ::lstat and ::access: 0, or -1 with errno as the system call set it.
int Stat(const std::string& sPath, struct stat& st);
int Lstat(const std::string& sPath, struct stat& st);
int Access(const std::string& sPath, int iMode);
// The run made sPath (a file or a directory), or removed it: what was said of the paths ending
// in its name goes. A rename is the removal of one name and the making of the other.
void NoteMade(const std::string& sPath);
void NoteRemoved(const std::string& sPath);
// The run opened the existing file sPath for writing: its size and times change, and what was
// said of the paths ending in its name goes.
void NoteWritten(const std::string& sPath);

} // namespace dos
