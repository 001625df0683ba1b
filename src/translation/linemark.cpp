/*
 * Scans forward one line at a time; empty Marks skips nothing.
 */
#include "translation/linemark.h"

int NextMarked(const std::vector<char>& Marks, int iLine, int iLines) {
    while (++iLine <= iLines)
        if (Marked(Marks, iLine)) return iLine;
    return 0;
}
