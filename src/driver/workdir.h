// WORKDIR: a run's own directory for its working files, the one reader of TMP. Each run makes a
// new directory ("sovra-" and six random characters, mode 0700) where TMP puts the working
// files (the directory part of TMP, or the current directory without TMP), so that runs never
// share a working file: nothing another run left there, nor a link planted under a working
// file's name, can change what this run does. Runs at once each have their own.
#pragma once

#include <string>

#include "foundation/dosmisc.h"

class WORKDIR {
  public:
    // Makes the directory with mkdtemp: in TMP's directory part; without TMP in the current
    // directory, or where that can't be written in $TMPDIR, else /tmp. Nowhere else: where it
    // can't be made, IsMade says so and the run does not begin. While any WORKDIR of the process
    // lives, a SIGINT, SIGTERM, SIGHUP or SIGPIPE removes every one of them and the temporary
    // outputs, and ends the process with status 128 + the signal; the handlers are set before
    // the directory is made, and a signal ignored when the first run began stays ignored.
    WORKDIR();
    // Removes the directory and whatever is still in it.
    ~WORKDIR();
    WORKDIR(const WORKDIR&) = delete;
    WORKDIR& operator=(const WORKDIR&) = delete;

    bool IsMade() const { return npSlot != nullptr; }
    // Where the directory was to be made (the last place tried, with its final '/'), and the
    // system's reason why it could not be, for a directory not made.
    const std::string& GetPlace() const { return sPlace; }
    int GetErrno() const { return iErrno; }
    // The prefix of every working file's name: the directory made, followed by the file-name
    // part of TMP ("/x/pre" gives "/x/sovra-abc123/pre").
    const std::string& GetPrefix() const { return sPrefix; }
    // The run's tmpnam names, and a new working file's path: the prefix and the next name.
    dos::TMPNAMES& GetNames() { return Names; }
    std::string NewFile() { return sPrefix + Names.tmpnam(nullptr); }

  private:
    struct DIRSLOT* npSlot = nullptr;
    std::string sPlace;
    int iErrno = 0;
    std::string sPrefix;
    dos::TMPNAMES Names;
};
