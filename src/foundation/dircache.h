// Directory listings kept between lookups, so that a directory of many files is not read again
// for every name looked up in it. A listing follows the kernel's change notices (inotify), so a
// lookup answers as a fresh reading of the directory would.
#pragma once

#include <string>

namespace dos {

// sName with the ASCII letters outside double-byte characters in capitals: two names match
// ignoring case exactly when their keys are equal.
std::string FoldKey(const std::string& sName);

// The entry of directory sDir (a path for the operating system; "" is the current directory)
// that equals sName but for the case of ASCII letters outside double-byte characters: the first
// such entry in byte order (an exact match is the caller's to try first). Empty when there is
// none or the directory can't be read.
std::string MatchInDir(const std::string& sDir, const std::string& sName);

// While a run remembers what the file system said (fsmemo), each directory is read once and its
// listing kept for the run, following only the changes the run tells: NoteEntry for the file
// or directory sPath that the run made (bMade) or removed. Runs at once share the listings,
// which each of them keeps on (bOn) until it ends (!bOn); once the last ends, every listing of
// the runs is forgotten and lookups follow the kernel's notices as above. Safe on any thread.
void KeepRunListings(bool bOn);
// The runs' listings forgotten, to be read again at their next lookup.
void ForgetRunListings();
void NoteEntry(const std::string& sPath, bool bMade);
// Whether the run's listing of sPath's directory holds sPath's name: 1 it does, 0 it doesn't
// (so nothing is there), -1 no such listing is kept.
int KnownEntry(const std::string& sPath);

} // namespace dos
