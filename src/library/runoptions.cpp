#include "library/runoptions.h"

namespace sovra {
namespace {

std::string Str(const char* sz) {
    return sz ? std::string(sz) : std::string();
}

} // namespace

void SetFromRunOpt(const RUNOPT& Opt, Options& options) {
    options.config_dir = Str(Opt.szConfigDir);
    options.input_charset = Opt.sInputCharset;
    options.config_charset = Opt.sConfigCharset;
    options.keep_literals = Opt.bKeepLiterals;
    options.fatal_warnings = Opt.bFatalWarnings;
    options.include_names = Opt.bIncludeNames;
    options.line_markers = Opt.bLineMarkers;
    options.absolute_markers = Opt.bAbsoluteMarkers;
    options.output_dir = Str(Opt.szOutputDir);
    options.depfile = Str(Opt.szDepFile);
    options.depfile_target = Str(Opt.szDepTarget);
    options.name_map = Str(Opt.szNameMap);
}

} // namespace sovra
