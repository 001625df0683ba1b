// Every message of the run goes out here: the usual text on standard output, the progress
// lines dropped in a quiet run, and with GNU diagnostics each report and error also on standard
// error as "FILE:LINE: kind: text", the form that editors, IDE problem matchers and CI
// annotations read.
#pragma once

#include <string>

namespace charconv {
class GAIJI;
}

enum DIAGKIND { DK_WARNING, DK_ERROR, DK_NOTE };

struct REPORTOPT {
    bool bQuiet = false;                      // -q: no banner, searching, No update, be carefull
    bool bGnu = false;                        // --diagnostics gnu
    bool bUtf8 = false;                       // the messages' charset is UTF-8: so is the GNU form
    const charconv::GAIJI* npGaiji = nullptr; // the run's own codes, shown as their characters
};
void SetReportOpt(const REPORTOPT& Opt);
const REPORTOPT& GetReportOpt();

// A progress line, formatted as printf formats it; nothing in a quiet run.
[[gnu::format(printf, 1, 2)]] void Progress(const char* szFormat, ...);

// The GNU form of a report, when asked for: "szFile:iLine: kind: sText", "szFile: kind: sText"
// for iLine 0, or "sovra: kind: sText" without szFile. Shift JIS text is shown in the messages'
// charset.
void Gnu(DIAGKIND eKind, const char* szFile, int iLine, const std::string& sText);
// The same for a place written "FILE(LINE)", as dictionary records hold it.
void GnuAt(DIAGKIND eKind, const std::string& sPlace, const std::string& sText);
// "sText: the system's reason" for the errno iErrno of a failed call.
std::string WithReason(const std::string& sText, int iErrno);
