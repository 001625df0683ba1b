// Path splitting and directory lookup as DOS did them, on Linux paths.
#pragma once

#include "foundation/buflen.h"

namespace dos {

// fnsplit result flags: which parts the path holds.
enum { WILDCARDS = 0x01, EXTENSION = 0x02, FILENAME = 0x04, DIRECTORY = 0x08, DRIVE = 0x10 };

// Splits path into drive (DRIVEBUF, "C:"), directory with its final separator (PATHBUF), base
// name (NAMEBUF) and extension with its dot (NAMEBUF); absent parts are empty, null buffers are
// skipped. Both '/' and '\' separate, except as the trail byte of a double-byte character.
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);

// Attribute bits of ffblk::ff_attrib and of findfirst's mask.
enum { FA_RDONLY = 0x01, FA_HIDDEN = 0x02, FA_SYSTEM = 0x04, FA_DIREC = 0x10, FA_ARCH = 0x20 };

struct ffblk {
    char ff_reserved[21];
    unsigned char ff_attrib;
    unsigned short ff_ftime; // bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
    unsigned short ff_fdate; // bits 15-9 years since 1980, 8-5 month, 4-0 day
    long ff_fsize;
    char ff_name[NAMEBUF]; // the whole name, never cut
};

// 0 and blk filled when path names a file; directories are found only when attrib has FA_DIREC
// (mask 22 finds them, mask 7 does not). Nonzero otherwise.
int findfirst(const char* path, ffblk* blk, int attrib);

} // namespace dos
