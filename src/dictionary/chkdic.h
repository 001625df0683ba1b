// ChackDic: reports names declared twice or inconsistently in the two dictionaries.
#pragma once

class JC_DIC;
struct WORDRULES;
namespace dos {
class TMPNAMES;
}

// sic: "Chack". The records' words by the run's Rules; the sort's working files under
// szWorkPrefix, named by the run's Names; the reports where the dictionaries report. 0 when all
// three checks ran; -1 when one stopped at an empty record.
int ChackDic(const WORDRULES& Rules, const char* szWorkPrefix, dos::TMPNAMES& Names,
             const char* szFile, JC_DIC& KataDic, JC_DIC& HensuDic);
