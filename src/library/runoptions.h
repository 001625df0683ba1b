// The command line's options as the library's, in one place for the tool and for
// sovra::ParseOptions, so that an option cannot reach one of them only.
#pragma once

#include "driver/runopt.h"
#include "library/sovra.h"

namespace sovra {

// Sets what a command line's run and a library call share; the rest of options is left as it is.
void SetFromRunOpt(const RUNOPT& Opt, Options& options);

} // namespace sovra
