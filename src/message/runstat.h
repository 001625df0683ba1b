// What went wrong in a run, for its exit status: the code that meets a failure reports it with
// its usual message, notes it here and returns; only main turns the notes into a status.
#pragma once

enum RUNFAIL {
    RF_READ = 1,     // a file of the run could not be read (source, header, configuration)
    RF_WORKFILE = 2, // a working file could not be made or written: the dictionaries are unsure
    RF_WRITE = 4,    // an output, the depfile or standard output could not be written
};

void RunFail(int iKind);
// The kinds noted since the run began.
int RunFailures();
// A run begins with nothing noted.
void RunStatReset();
