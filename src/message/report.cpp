/*
 * Prints progress lines on standard output and GNU lines on standard error, as one set of options
 * shared by the whole process directs. Until SetReportOpt is called the defaults hold: progress is
 * shown and Gnu prints nothing. GnuAt splits a written place and passes it on to Gnu.
 */
#include "message/report.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/charconv.h"
#include "foundation/dosfile.h"

namespace {

REPORTOPT Current;

const char* KindName(DIAGKIND eKind) {
    switch (eKind) {
    case DK_WARNING:
        return "warning";
    case DK_ERROR:
        return "error";
    case DK_NOTE:
        break;
    }
    return "note";
}

} // namespace

// Only the pointer npGaiji is copied, so the table has to outlive the reports that use it.
void SetReportOpt(const REPORTOPT& Opt) {
    Current = Opt;
}

const REPORTOPT& GetReportOpt() {
    return Current;
}

void Progress(const char* szFormat, ...) {
    if (Current.bQuiet) return;
    va_list Args;
    va_start(Args, szFormat);
    std::vprintf(szFormat, Args);
    va_end(Args);
}

void Gnu(DIAGKIND eKind, const char* szFile, int iLine, const std::string& sText) {
    if (!Current.bGnu) return;
    std::string sLine = szFile ? dos::SlashPath(szFile) : std::string("sovra");
    if (szFile && iLine > 0) sLine += ":" + std::to_string(iLine);
    sLine += std::string(": ") + KindName(eKind) + ": " + sText + "\n";
    if (Current.bUtf8) {
        std::string sUtf8;
        charconv::SjisToUtf8(sLine.data(), sLine.size(), sUtf8, Current.npGaiji);
        sLine.swap(sUtf8);
    }
    // Standard output holds the usual message of the same report: it goes out first.
    std::fflush(stdout);
    std::fwrite(sLine.data(), 1, sLine.size(), stderr);
}

void GnuAt(DIAGKIND eKind, const std::string& sPlace, const std::string& sText) {
    const size_t iOpen = sPlace.rfind('(');
    // In "A.H(12)" the first non-digit after '(' is the final ')', so 12 is the line. "A.H()" is
    // too short and counts as a file name without a line.
    const bool bLine = iOpen != std::string::npos && sPlace.size() > iOpen + 2 &&
                       sPlace.back() == ')' &&
                       sPlace.find_first_not_of("0123456789", iOpen + 1) == sPlace.size() - 1;
    if (!bLine) {
        Gnu(eKind, sPlace.empty() ? nullptr : sPlace.c_str(), 0, sText);
        return;
    }
    const std::string sFile = sPlace.substr(0, iOpen);
    // atoi stops at the ')'.
    Gnu(eKind, sFile.c_str(), std::atoi(sPlace.c_str() + iOpen + 1), sText);
}

std::string WithReason(const std::string& sText, int iErrno) {
    return iErrno ? sText + ": " + std::strerror(iErrno) : sText;
}
