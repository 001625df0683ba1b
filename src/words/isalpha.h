// Tells a word of full-width letters and digits from a Japanese word.
#pragma once

// 1 when szWordJ is made only of the full-width letters a-z, A-Z and digits 0-9 (or is empty),
// else 0. The string is taken two bytes at a time.
int IsAlpha(const char* szWordJ);
