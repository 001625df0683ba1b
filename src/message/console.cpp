#include "message/console.h"

#include <unistd.h>

#include "foundation/dosfile.h"

namespace {

// Standard output is written in pieces of this size at most, as stdio fills its buffer.
constexpr size_t OUTBUF = 65536;

} // namespace

CONSOLE::CONSOLE(const CONSOLEOPT& _Opt, int _fdOut, int _fdErr)
    : Opt(_Opt), fdOut(_fdOut), fdErr(_fdErr), bLines(isatty(_fdOut) != 0) {}

CONSOLE::~CONSOLE() {
    Flush();
}

void CONSOLE::Take(const MSGREC& Rec) {
    const MSGDEF& Def = MsgDef(Rec.eId);
    if (Def.eKind == MK_PROGRESS && Opt.bQuiet) return;
    sText.clear();
    sGnu.clear();
    FormatMessage(Rec, Opt.bUtf8, Opt.bGnu, sText, sGnu, sWork);
    Show(Def.eKind, sText, sGnu);
}

void CONSOLE::Show(MSGKIND eKind, const std::string& sShownText, const std::string& sShownGnu) {
    if (eKind == MK_PROGRESS && Opt.bQuiet) return;
    if (eKind == MK_TOOL) {
        Err(sShownText);
        return;
    }
    // A message with a GNU form stands once, in that form, on standard error; what went to
    // standard output before it goes first.
    if (Opt.bGnu && !sShownGnu.empty()) {
        Flush();
        Err(sShownGnu);
        return;
    }
    Out(sShownText);
}

void CONSOLE::Out(const std::string& sText) {
    sHeld += sText;
    if (bLines || sHeld.size() >= OUTBUF) Flush();
}

void CONSOLE::Err(const std::string& sText) {
    dos::WriteAll(fdErr, sText.data(), sText.size());
}

bool CONSOLE::Flush() {
    if (!sHeld.empty() && !dos::WriteAll(fdOut, sHeld.data(), sHeld.size())) bFailed = true;
    sHeld.clear();
    return !bFailed;
}
