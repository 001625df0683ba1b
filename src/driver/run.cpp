#include "driver/run.h"

namespace {

std::unique_ptr<charconv::CHARSET> MakeCharset(const std::string& sName, charconv::GAIJI& Gaiji) {
    std::unique_ptr<charconv::CHARSET> Charset(new charconv::CHARSET(Gaiji));
    Charset->Open(sName.c_str()); // a name the options took, so one that opens
    return Charset;
}

bool IsShiftJis(const std::string& sCharset) {
    return sCharset.empty() || sCharset == charconv::kShiftJis;
}

// The charsets of the options, over the run's table. Shift JIS configuration beside converted
// sources is read through a charset too, so that the table learns the codes of the
// user-defined area it holds.
RUNCHARSETS MakeCharsets(const RUNOPT& Opt, charconv::GAIJI& Gaiji) {
    RUNCHARSETS Charsets;
    Charsets.Input =
        IsShiftJis(Opt.sInputCharset) ? nullptr : MakeCharset(Opt.sInputCharset, Gaiji);
    if (!IsShiftJis(Opt.sConfigCharset))
        Charsets.Config = MakeCharset(Opt.sConfigCharset, Gaiji);
    else if (Charsets.Input)
        Charsets.Config = MakeCharset(charconv::kShiftJis, Gaiji);
    return Charsets;
}

} // namespace

RUN::RUN(const RUNOPT& _Opt, const std::string& _sCfgDir, DIAG& _Diag, WORKDIR& _WorkDir,
         const MEMFILES* _npFiles, std::vector<MEMOUTPUT>* _npOutputs)
    : Opt(_Opt), sCfgDir(_sCfgDir), Diag(_Diag), npFiles(_npFiles), npOutputs(_npOutputs),
      Charsets(MakeCharsets(_Opt, Gaiji)), WorkDir(_WorkDir), DicFiles(_Diag),
      KataDic(DicFiles, WorkDir.NewFile()), HensuDic(DicFiles, WorkDir.NewFile()),
      Include(_Diag, WorkDir.NewFile(), _npFiles), Redo(WorkDir.GetPrefix(), _Diag), Work(Rules) {
    Rules.bKeepLiterals = Opt.bKeepLiterals;
    Rules.npGaiji = &Gaiji;
    Diag.SetGaiji(&Gaiji);
}

// The messages held for the run go out while its table still stands.
RUN::~RUN() {
    Diag.Release();
    Diag.SetGaiji(nullptr);
}
