// Removes trailing blanks.
#pragma once

#include <cstddef>

// Overwrites blanks (0x20 only) at the end of the string with zero bytes. Always 0.
int DelEndSpace(char* _szLineA);
// The same for a text of _iLen bytes whose length is known; its new length.
size_t DelEndSpace(char* _szLineA, size_t _iLen);
