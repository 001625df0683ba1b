#include "message/console.h"

#include <unistd.h>

#include "foundation/charconv.h"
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
    sWork.clear();
    FormatDesign(Rec, sWork);
    if (Def.eKind == MK_TOOL) {
        Err(sWork);
        return;
    }
    if (!Opt.bUtf8) {
        Out(sWork);
    } else {
        sConv.clear();
        charconv::SjisToUtf8(sWork.data(), sWork.size(), sConv, Rec.npGaiji);
        Out(sConv);
    }
    if (!Opt.bGnu || !Def.szGnu) return;
    sWork.clear();
    FormatGnu(Rec, sWork);
    // The usual message of the same report goes out first.
    Flush();
    if (!Opt.bUtf8) {
        Err(sWork);
        return;
    }
    sConv.clear();
    charconv::SjisToUtf8(sWork.data(), sWork.size(), sConv, Rec.npGaiji);
    Err(sConv);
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
