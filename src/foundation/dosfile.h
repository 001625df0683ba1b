// Files as DOS opened them: text modes ("rt", "wt", "at") keep CR LF on disk and LF in memory
// and end a text file at Ctrl-Z; binary modes ("rb", "wb", "r+b") are untouched. Every path
// given to the operating system goes through OsPath.
#pragma once

#include <cstdio>
#include <string>

namespace dos {

// The path for the operating system: each '\' that is not a trail byte becomes '/', and a path
// that does not exist as written is looked up component by component ignoring the case of ASCII
// letters (exact match first, then the first match in byte order).
std::string OsPath(const char* szPath);

// Opens through OsPath in one of the six modes above; null on failure or for another mode.
FILE* fopen(const char* szPath, const char* szMode);
// Closes a stream opened by dos::fopen (or any other) and forgets it.
int fclose(FILE* fp);
// Closes every stream dos::fopen opened and that is still open; the count, or -1 when a close
// failed. Standard streams are never touched.
int fcloseall();
// True while fp is a stream of dos::fopen that has not been closed.
bool IsOpen(FILE* fp);
// remove() through OsPath.
int remove(const char* szPath);

} // namespace dos
