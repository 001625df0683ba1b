// Full-width forms of the half-width bytes and the way back.
#pragma once

extern const unsigned short han2zen1[95]; // bytes 0x20-0x7E
extern const unsigned short han2zen2[64]; // bytes 0xA0-0xDF

// The first byte (0x20-0x7E, then 0xA0-0xDF) whose full-width form is ch, or ch unchanged.
unsigned zen2han(unsigned ch);
// The full-width form of a byte 0x20-0x7E or 0xA0-0xDF, or ch unchanged.
unsigned short han2zen(unsigned ch);
