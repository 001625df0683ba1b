// Brings a string to half width: letters, digits, symbols and kana (a voiced kana as the kana
// and its sound mark, デ as ﾃﾞ); kanji stay.
#pragma once

// szDest is at least as long as szSrc, or is szSrc: the result is never longer, and is written
// from the front. A lone lead byte before the terminator is copied unchanged. Always 0.
int Str2Han(char* szDest, const char* szSrc);
