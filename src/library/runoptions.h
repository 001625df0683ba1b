// A run's options and the library's, both ways in one place, for the tool and for
// sovra::ParseOptions, so that an option cannot reach one of them only.
#pragma once

#include "driver/runopt.h"
#include "library/sovra.h"

namespace sovra {

// The run's options for sSource; false with sError for a charset refused. The strings are o's.
bool RunOptions(const std::string& sSource, const Options& o, RUNOPT& Opt, std::string& sError);

// Sets what a command line's run and a library call share; the rest of options is left as it is.
void SetFromRunOpt(const RUNOPT& Opt, Options& options);

} // namespace sovra
