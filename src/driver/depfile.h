// The files a run reads, written as a make dependency file: the output of the source as the
// target, the source, its headers and the configuration files as prerequisites.
#pragma once

// Starts noting the files the run reads; until then DepNote costs nothing.
void DepStart();
// A file the run read: noted by the passes (sources and headers) and the configuration loading.
void DepNote(const char* szFile, bool bHeader);
// Writes szDepFile atomically for the source szSource; 0, or -1 with a message on failure.
int WriteDepFile(const char* szDepFile, const char* szSource);
