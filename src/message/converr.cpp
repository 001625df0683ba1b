/*
 * Turns the failure status of a charset conversion into one of three messages, reported at the
 * file and line where the conversion stopped.
 */
#include "message/converr.h"

#include "foundation/charconv.h"
#include "message/diag.h"

void ReportConvErr(MSGOUT& Msg, const char* _szFile, int iStatus, int iLine,
                   const std::string& sCharset) {
    const MSGPLACE Place{_szFile, iLine};
    // The to_string temporary lives until Report returns, so the view on it stays valid.
    if (iStatus == -1)
        Msg.Report(M_INVALIDTEXT, Place, {sCharset});
    else if (iStatus == -2)
        Msg.Report(M_GAIJIFULL, Place, {std::to_string(charconv::GAIJI::kCodes)});
    else
        Msg.Report(M_NOROUNDTRIP, Place, {sCharset});
}
