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
    // Makes the directory: in TMP's directory part; without TMP in the current directory, or
    // where that can't be written in $TMPDIR, else /tmp. While any WORKDIR of the process
    // lives, a SIGINT, SIGTERM or SIGHUP removes every one of them and the temporary outputs,
    // and ends the process with status 128 + the signal.
    WORKDIR();
    // Removes the directory and whatever is still in it.
    ~WORKDIR();
    WORKDIR(const WORKDIR&) = delete;
    WORKDIR& operator=(const WORKDIR&) = delete;

    bool IsMade() const { return npSlot != nullptr; }
    // The prefix of every working file's name: the directory made, followed by the file-name
    // part of TMP ("/x/pre" gives "/x/sovra-abc123/pre"). Where the directory could not be
    // made, the place it was to have, in which nothing can be opened, so that each working file
    // reports itself as it would in a TMP that does not exist; TMP itself where it is too long
    // for any working file, which each of them refuses.
    const std::string& GetPrefix() const { return sPrefix; }
    // The run's tmpnam names, and a new working file's path: the prefix and the next name.
    dos::TMPNAMES& GetNames() { return Names; }
    std::string NewFile() { return sPrefix + Names.tmpnam(nullptr); }

  private:
    struct DIRSLOT* npSlot = nullptr;
    std::string sPrefix;
    dos::TMPNAMES Names;
};
