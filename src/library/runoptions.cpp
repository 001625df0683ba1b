/*
 * Copies option values between the library's Options and the run's RUNOPT, one field after another
 * in each direction. The two differ in how they hold an unset string: empty in Options, a null
 * pointer in RUNOPT, with OrNull and Str converting between them. On the way in, charset names are
 * also checked and put in canonical form, the only step that can fail.
 */
#include "library/runoptions.h"

#include "foundation/charconv.h"

namespace sovra {
namespace {

std::string Str(const char* sz) {
    return sz ? std::string(sz) : std::string();
}

// The charset name of an option as the run takes it: false with the message of one that
// can't be read and written back.
bool Charset(const std::string& sName, const char* szOption, std::string& sCanonical,
             std::string& sError) {
    // An empty name is accepted without writing sCanonical, so Opt keeps the charset it already
    // had.
    if (sName.empty() || charconv::AcceptCharset(sName.c_str(), sCanonical)) return true;
    sError = std::string(szOption) + " takes shift_jis, utf-8 or another charset that iconv " +
             "reads and writes, not " + sName;
    return false;
}

const char* OrNull(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}

} // namespace

bool RunOptions(const std::string& sSource, const Options& o, RUNOPT& Opt, std::string& sError) {
    // Sources keeps the bare pointer, so sSource must outlive Opt.
    Opt.Sources = {sSource.c_str()};
    Opt.szConfigDir = OrNull(o.config_dir);
    Opt.szOutputDir = OrNull(o.output_dir);
    Opt.bKeepLiterals = o.keep_literals;
    Opt.bFatalWarnings = o.fatal_warnings;
    Opt.bIncludeNames = o.include_names;
    Opt.bLineMarkers = o.line_markers;
    Opt.bAbsoluteMarkers = o.absolute_markers;
    // Without write_files these names are dropped here, so a depfile set in Options has no effect.
    if (o.write_files) {
        Opt.szDepFile = OrNull(o.depfile);
        Opt.szDepTarget = OrNull(o.depfile_target);
        Opt.szNameMap = OrNull(o.name_map);
    }
    // The first charset refused ends the check, so sError names the input charset when both are
    // bad.
    return Charset(o.input_charset, "--input-charset", Opt.sInputCharset, sError) &&
           Charset(o.config_charset, "--config-charset", Opt.sConfigCharset, sError);
}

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
