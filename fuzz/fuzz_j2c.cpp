// The line translator on fixed small dictionaries, one line of any length as SRCTEXT hands it
// out; without literals kept and with them.
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/dic.h"
#include "fuzz_target.h"
#include "translation/j2c.h"
#include "words/getactbl.h"
#include "words/getcmt.h"
#include "words/literal.h"
#include "words/str2han.h"
#include "words/strword.h"

namespace {

const char szTarget[] = "j2c";

void Check(bool b, const char* szWhat) {
    if (!b) fuzz::Fail(szTarget, szWhat);
}

struct DICS {
    JC_DIC KataDic{fuzz::Parts().DicFiles, fuzz::Parts().NewFile()};
    JC_DIC HensuDic{fuzz::Parts().DicFiles, fuzz::Parts().NewFile()};
    J2CWORK Work{fuzz::Parts().Rules};
    J2CWORK KeptWork{fuzz::Parts().KeptRules};
    DICS() {
        KataDic.SendData("\x93\x5f", "Point", "");               // 点
        KataDic.SendData("\x90\xae\x90\x94", "int", "");         // 整数
        KataDic.SendData("\x8d\x5c\x91\xa2", "struct_type", ""); // 構造
        HensuDic.SendData("\x8c\xc2\x90\x94", "Count", "a(1)");  // 個数
        HensuDic.SendData("\x89\xa1", "x", "a(2)");              // 横
        std::string sLongJ;
        for (int i = 0; i < 60; ++i)
            sLongJ += "\x92\xb7"; // 長 ...
        HensuDic.SendData(sLongJ.c_str(), "LongName", "");
        HensuDic.SendData("\x92\xb7\x82\xa2", std::string(240, 'L').c_str(), ""); // 長い
    }
};

DICS& Dics() {
    static DICS d;
    return d;
}

// True when a lead byte takes the line feed as its partner.
bool LeadBeforeLineEnd(const std::string& s) {
    for (size_t i = 0; i < s.size(); i += fuzz::CharLen(s, i))
        if (fuzz::CharLen(s, i) == 2 && s[i + 1] == '\n') return true;
    return false;
}

std::string HalfWidth(const std::string& s) {
    std::vector<char> sz(s.size() + 1, '\0');
    Str2Han(sz.data(), s.c_str());
    return sz.data();
}

// What the translation keeps whatever the dictionaries say: every single-byte character of the
// program text (blanks at its end aside), and the comment, unless a declaration replaced it.
void CheckLine(const std::string& sLine, const std::string& sOut) {
    std::vector<char> szLineJ(sLine.size() + 1, '\0');
    WORDSTR WordStr(fuzz::Parts().Rules.Kugiri, fuzz::Parts().Diag);
    WordStr.ChangeKugiriZen2Han(szLineJ.data(), sLine.c_str());
    const std::string sLineJ(szLineJ.data());
    std::vector<char> szActive(sLineJ.size() + 1, '\0');
    std::vector<char> szComment(sLineJ.size() + 1, '\0');
    GetActiveBlock(szActive.data(), sLineJ.c_str());
    GetComment(szComment.data(), sLineJ.c_str());
    const std::string sActive(szActive.data());
    const std::string sComment(szComment.data());

    Check(!sOut.empty() && sOut.back() == '\n', "output line without its line end");
    if (LeadBeforeLineEnd(sLineJ)) return;
    Check(sOut.find('\n') == sOut.size() - 1, "output holds more than one line");
    // An include line is lowered and its header renamed on purpose.
    if (HalfWidth(sActive).find("#include") == std::string::npos) {
        std::string sKeep = fuzz::SingleBytes(sActive);
        sKeep.erase(sKeep.find_last_not_of(' ') + 1);
        Check(fuzz::IsSubsequence(sKeep, sOut), "program text lost");
    }
    if (sComment.empty()) return;
    const bool bKept =
        sOut.size() > sComment.size() &&
        sOut.compare(sOut.size() - 1 - sComment.size(), sComment.size(), sComment) == 0;
    Check(bKept || sOut.find("//  ") != std::string::npos, "comment lost");
}

// With literals kept: a line without one, or an include line, gives what it gives without the
// option; otherwise every literal of the program text (before any comment marker that the
// delimiter conversion makes, ／／) stands in the output as it is, in order.
void CheckKeptLiterals(const std::string& sLine, const std::string& sDefault,
                       const std::string& sKept) {
    Check(!sKept.empty() && sKept.back() == '\n', "output line without its line end");
    LITSCAN Scan(sLine.c_str());
    if (!Scan.Next() || IsIncludeLineKept(sLine.c_str())) {
        Check(sKept == sDefault, "a line without literals translated otherwise");
        return;
    }
    std::string sCopy;
    const std::string sBlank = BlankLiterals(sLine.c_str(), sCopy);
    WORDSTR WordStr(fuzz::Parts().Rules.Kugiri, fuzz::Parts().Diag);
    size_t iAt = 0;
    do {
        std::vector<char> szBefore(Scan.GetBegin() + 1, '\0');
        WordStr.ChangeKugiriZen2Han(szBefore.data(), sBlank.substr(0, Scan.GetBegin()).c_str());
        if (GetActiveBlockLen(szBefore.data()) < static_cast<int>(strlen(szBefore.data()))) return;
        const std::string sLiteral = sLine.substr(Scan.GetBegin(), Scan.GetEnd() - Scan.GetBegin());
        iAt = sKept.find(sLiteral, iAt);
        Check(iAt != std::string::npos, "literal not kept");
        iAt += sLiteral.size();
    } while (Scan.Next());
}

} // namespace

SOVRA_FUZZ_TARGET(j2c) {
    const fuzz::WORKDIR Dir(szTarget);
    DICS& d = Dics();
    // One line as SRCTEXT hands it out: up to its line end (LF, CR LF or a lone CR), which
    // becomes "\n", at any length; its reader sees it up to its first zero byte.
    std::string sLine(reinterpret_cast<const char*>(data), size);
    const size_t iEnd = sLine.find_first_of("\r\n");
    if (iEnd != std::string::npos) sLine = sLine.substr(0, iEnd) + "\n";
    sLine = sLine.substr(0, sLine.find('\0'));
    std::string sOut = "a line before";
    J2C(d.Work, sLine.c_str(), sOut, "F.JCP", 1, &d.KataDic, &d.HensuDic);
    Check(sOut.find('\0') == std::string::npos, "zero byte in the output");
    CheckLine(sLine, sOut);
    std::string sKept;
    J2C(d.KeptWork, sLine.c_str(), sKept, "F.JCP", 1, &d.KataDic, &d.HensuDic);
    d.Work.Reports.Clear();
    d.KeptWork.Reports.Clear();
    CheckKeptLiterals(sLine, sOut, sKept);
    return 0;
}
