/*
 * Gathers failure bits in one process-wide value until it is reset.
 */
#include "message/runstat.h"

namespace {

int iFailures = 0;

} // namespace

void RunFail(int iKind) {
    iFailures |= iKind;
}

int RunFailures() {
    return iFailures;
}

void RunStatReset() {
    iFailures = 0;
}
