#include "driver/depfile.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "driver/runfiles.h"
#include "foundation/dosfile.h"
#include "message/diag.h"

namespace {

// make's escapes for a path in a rule; Ninja reads them too.
std::string Escape(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '$')
            r += "$$";
        else if (c == ' ' || c == '#' || c == ':' || c == '\t')
            r += std::string("\\") + c;
        else
            r += c;
    }
    return r;
}

std::string Rules(const RUNFILES& Files, const std::string& sTarget) {
    std::string s = Escape(sTarget);
    for (const std::string& sOutput : Files.GetOutputs())
        s += " " + Escape(sOutput);
    s += ":";
    for (const RUNFILE& f : Files.GetInputs())
        s += " \\\n " + Escape(f.sPath);
    for (const std::string& sOutput : Files.GetHeaderOutputs())
        s += " \\\n " + Escape(sOutput);
    s += "\n";
    for (const RUNFILE& f : Files.GetInputs())
        if (f.bHeader) s += "\n" + Escape(f.sPath) + ":\n";
    for (const std::string& sOutput : Files.GetHeaderOutputs())
        s += "\n" + Escape(sOutput) + ":\n";
    return s;
}

} // namespace

int WriteDepFile(const RUNFILES& Files, MSGOUT& Msg, const char* szDepFile, const char* szTarget) {
    const std::string sTarget = szTarget ? std::string(szTarget) : Files.GetTarget();
    // A source without an output name was reported by the run already.
    if (sTarget.empty()) return -1;
    // Written whole or not at all, so that make never reads half a rule.
    if (dos::WriteWhole(szDepFile, Rules(Files, sTarget)) == 0) return 0;
    Msg.Report(M_DEPFILE, {szDepFile}, {}, Reason(errno));
    return -1;
}
