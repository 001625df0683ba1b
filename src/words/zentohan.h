// zentohan: the width table of the runtime's Japanese services.
#pragma once

// Half-width form of a full-width code (a single byte value), or c unchanged.
unsigned short zentohan(unsigned short c);
// The full-width katakana of a hiragana code (the katakana block has a gap at 0x837F), or c
// unchanged: the first step of zentohan.
unsigned short Hira2Kata(unsigned short c);
