// Directory listings kept between lookups, so that a directory of many files is not read again
// for every name looked up in it. A listing follows the kernel's change notices (inotify), so a
// lookup answers as a fresh reading of the directory would.
#pragma once

#include <map>
#include <set>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <utility>

namespace dos {

// sName with the ASCII letters outside double-byte characters in capitals: two names match
// ignoring case exactly when their keys are equal.
std::string FoldKey(const std::string& sName);

// The entry of directory sDir (a path for the operating system; "" is the current directory)
// that equals sName but for the case of ASCII letters outside double-byte characters: the first
// such entry in byte order (an exact match is the caller's to try first). Empty when there is
// none or the directory can't be read.
std::string MatchInDir(const std::string& sDir, const std::string& sName);

// The listings of one run, by directory, and which directory each path of a lookup named.
struct RUNLISTINGS {
    using NAMES = std::unordered_map<std::string, std::set<std::string>>;
    std::map<std::pair<dev_t, ino_t>, NAMES> Listings;
    std::unordered_map<std::string, std::pair<dev_t, ino_t>> Dirs;
};

// While a run remembers what the file system said (fsmemo), its thread keeps its listings
// (KeepRunListings(&Listings); null to stop): each directory is read once and its listing kept
// for the run, following only the changes the run tells, NoteEntry for the file or directory
// sPath that the run made (bMade) or removed. Runs on other threads keep their own. Without
// them lookups follow the kernel's notices as above, which any thread may ask for.
void KeepRunListings(RUNLISTINGS* npListings);
// The listings the calling thread keeps, or null.
RUNLISTINGS* KeptRunListings();
void NoteEntry(const std::string& sPath, bool bMade);
// Whether the run's listing of sPath's directory holds sPath's name: 1 it does, 0 it doesn't
// (so nothing is there), -1 no such listing is kept.
int KnownEntry(const std::string& sPath);

} // namespace dos
