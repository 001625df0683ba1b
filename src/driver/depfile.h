// The files a run read, written as a make dependency file: the output of the source as the
// target; the source, its headers and the configuration files as prerequisites.
#pragma once

class MSGOUT;
class RUNFILES;

// Writes szDepFile atomically from what the run noted in Files, with szTarget as the target, or
// the source's output when null. 0, or -1 with a message to Msg on failure.
int WriteDepFile(const RUNFILES& Files, MSGOUT& Msg, const char* szDepFile, const char* szTarget);
