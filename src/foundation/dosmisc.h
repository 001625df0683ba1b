// The small DOS runtime services: temporary names, environment, keys, ending, number text.
#pragma once

#include <string>

#include "foundation/buflen.h"

namespace dos {

// tmpnam's counter, one for each run, so that each run names its working files from TMP1.$$$ on.
class TMPNAMES {
  public:
    // "TMP" + counter + ".$$$": the counter goes up from 1 and skips names that exist in the
    // current directory. Returns the object's buffer, valid until the next call (s is ignored,
    // callers pass null).
    char* tmpnam(char* s);

  private:
    int iCounter = 0;
    char szName[sizeof "TMP.$$$" + NUMBUF] = {};
};
// Exact, case-sensitive lookup; null when absent.
char* getenv(const char* name);
// One byte from standard input, without echo on a terminal; returns at once at the end of input.
// Standard output is flushed first.
int getch();
// Flushes standard output, closes every stream of dos::fopen, then ends the program.
[[noreturn]] void exit(int status);
// Text of value in radix (2 to 36) into buf, which holds NUMBUF bytes for radix 10.
char* itoa(int value, char* buf, int radix);
// Upper-cases the bytes 'a' to 'z' in place, byte by byte.
char* strupr(char* s);

// The program's own full path: /proc/self/exe, or argv0 made absolute when that fails.
std::string ExePath(const char* argv0);

} // namespace dos
