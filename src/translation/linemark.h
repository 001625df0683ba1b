// The lines of a large file that a pass may act on, found on several threads before the pass:
// most lines are passed over by the passes that fill the dictionaries, and the question that
// passes over them can be asked of every line at once.
#pragma once

#include <string>
#include <vector>

#include "foundation/srctext.h"
#include "foundation/workers.h"

// For each line of a large file (index 1 on), whether Which(szRec, sWork) says yes of it,
// asked by up to iThreads threads besides the caller; sWork is a string of the thread's own
// for Which to work in. Empty for a small file, or without threads: then every line is to be
// looked at.
template <class WHICH> std::vector<char> MarkLines(const SRCTEXT& Text, int iThreads, WHICH Which) {
    const int iLines = Text.GetLineSum();
    if (iThreads < 1 || iLines < LINESFORCREWS) return {};
    std::vector<char> Marks(static_cast<size_t>(iLines) + 1);
    ForEachPart(iLines, iThreads, [&](int iFrom, int iTo) {
        std::string sWork;
        for (int iLine = iFrom + 1; iLine <= iTo; ++iLine)
            Marks[static_cast<size_t>(iLine)] = Which(Text.GetLine(iLine), sWork);
    });
    return Marks;
}

inline bool Marked(const std::vector<char>& Marks, int iLine) {
    return Marks.empty() || Marks[static_cast<size_t>(iLine)];
}

// The first line after iLine that Marks leaves to be looked at, or 0 after the last. Out of the
// type pass, whose frame every level of nested headers repeats: inlined, it doubled that frame
// under the sanitizers.
int NextMarked(const std::vector<char>& Marks, int iLine, int iLines);
