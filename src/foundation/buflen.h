// Buffer sizes of the whole program, in one place, each with its reason.
// Paths are sized so that they are never cut; record formats keep their widths. Source lines,
// dictionary records and the lines of the configuration have no size: they are held whole, and
// so are their words, names and comments.
#pragma once

#include <climits>

// Paths and file names: as long as Linux allows (PATH_MAX with its terminator). A longer path
// is refused by the operation that cannot open it; it is never cut into another file's name.
constexpr int PATHBUF = PATH_MAX;
// One piece of a file name from fnsplit (base name or extension): NAME_MAX and a terminator.
constexpr int NAMEBUF = NAME_MAX + 1;
// Drive of fnsplit: a letter, the colon and a terminator.
constexpr int DRIVEBUF = 3;
// A string that the word splitter holds and cuts in itself, without allocating: most lines and
// dictionary records are shorter. A longer one is split on the heap; neither has a limit.
constexpr int SHORTSTR = 256;
// Any int in decimal, with its sign and terminator.
constexpr int NUMBUF = 12;
// The words of one split string that the splitter keeps in itself: a string shorter than
// SHORTSTR holds at most 128 words (every word needs a delimiter after it). A longer string keeps
// its further words on the heap, so no word is dropped.
constexpr int WORDTBL = 128;
// Comment of a type record: a record-format limit, 39 bytes and a terminator.
constexpr int KATACMTBUF = 40;
// Key field of the dictionary check's sort record: 40 bytes and a terminator (stored format).
constexpr int SORTWORDBUF = 41;

static_assert(WORDTBL * 2 >= SHORTSTR, "the word table holds every word of a short string");
