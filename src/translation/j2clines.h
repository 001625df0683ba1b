// J2CLINES: every line of a file through J2C, in order. A large file's lines are translated
// ahead by other threads: the output pass of a large source is most of a run's time, and each
// of its lines is translated on its own from dictionaries that no longer change meanwhile.
#pragma once

#include <functional>
#include <string_view>

#include "foundation/srctext.h"
#include "translation/j2c.h"

class JC_DIC;

// Whether J2CLines translates Text's lines ahead on other threads: the file is large, iThreads
// at least 1, and the translation needs nothing but the lines and the records held in memory.
bool J2CAhead(const SRCTEXT& Text, JC_DIC& KataDic, JC_DIC& HensuDic, int iThreads);
// J2CLines where J2CAhead says so.
bool J2CLinesAhead(const WORDRULES& Rules, MSGOUT& Msg, const SRCTEXT& Text, const char* szFile,
                   JC_DIC& KataDic, JC_DIC& HensuDic, int iThreads,
                   const std::function<bool(int, std::string_view)>& Each);

// Calls Each(iLine, sLineA) for the lines of Text from 1 to the last, in order, on the calling
// thread, which translates with Work; sLineA is the line as J2C gives it, and the reports J2C
// gives for the line have gone to Msg before. Stops at the first Each that returns false: false
// then, else true. Up to iThreads threads besides the caller translate (J2CAhead).
template <class EACH>
bool J2CLines(J2CWORK& Work, MSGOUT& Msg, const SRCTEXT& Text, const char* szFile, JC_DIC& KataDic,
              JC_DIC& HensuDic, int iThreads, EACH Each) {
    if (J2CAhead(Text, KataDic, HensuDic, iThreads))
        return J2CLinesAhead(Work.Rules, Msg, Text, szFile, KataDic, HensuDic, iThreads, Each);
    // Each line's reports are made before the line is handed on: they go to Msg as they come.
    Work.ReportTo(&Msg);
    bool bGoOn = true;
    for (int iLine = 1; iLine <= Text.GetLineSum() && bGoOn; ++iLine)
        bGoOn = Each(iLine, J2C(Work, Text.GetLine(iLine), szFile, iLine, &KataDic, &HensuDic));
    Work.ReportTo(nullptr);
    return bGoOn;
}
