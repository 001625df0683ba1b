// Buffer sizes of the whole program, in one place, each with its reason.
// Paths and words are sized so that they are never cut; record formats keep their widths.
#pragma once

#include <climits>

// Paths and file names: as long as Linux allows (PATH_MAX with its terminator). A longer path
// is refused by the operation that cannot open it; it is never cut into another file's name.
constexpr int PATHBUF = PATH_MAX;
// One piece of a file name from fnsplit (base name or extension): NAME_MAX and a terminator.
constexpr int NAMEBUF = NAME_MAX + 1;
// Drive of fnsplit: a letter, the colon and a terminator.
constexpr int DRIVEBUF = 3;
// A line as one Read delivers it, and a dictionary record: 255 bytes and a terminator.
// A longer physical line arrives in pieces of this size.
constexpr int RECBUF = 256;
// Any word a line can carry: a word is part of a line, so it never exceeds a record.
constexpr int WORDBUF = RECBUF;
// Any int in decimal, with its sign and terminator.
constexpr int NUMBUF = 12;
// The words of one split string: a string of up to 255 bytes holds at most 128 words
// (every word needs a delimiter after it), so every word of a line is kept.
constexpr int WORDTBL = 128;
// Comment of a type record: a record-format limit, 39 bytes and a terminator.
constexpr int KATACMTBUF = 40;
// Key field of the dictionary check's sort record: 40 bytes and a terminator (stored format).
constexpr int SORTWORDBUF = 41;
// A translated line: an ASCII name of up to 253 bytes may replace a two-byte word, and a line
// of 255 bytes holds at most 85 Japanese words; the comment, its fill and the line end follow.
constexpr int OUTBUF = 32768;

static_assert(WORDBUF >= RECBUF, "a word buffer holds any word of a record");
static_assert(WORDTBL * 2 >= RECBUF, "the word table holds every word of a line");
static_assert(OUTBUF >= 85 * 253 + 84 + 4 * RECBUF, "a translated line always fits");
