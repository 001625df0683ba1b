// Removes trailing blanks.
#pragma once

// Overwrites blanks (0x20 only) at the end of the string with zero bytes. Always 0.
int DelEndSpace(char* _szLineA);
