// JC_DIC: an arbitrary constant dictionary file loaded, then searched and extended.
// Input: the constant file, optionally followed by "\n@@\n" and a record to add as
// "J\0C\0comment".
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dic.h"
#include "foundation/jctype.h"
#include "fuzz_target.h"

namespace {

const char szTarget[] = "dic";
const char szSeparator[] = "\n@@\n";
// Searches cost a pass over the file each: only the first records are checked one by one.
constexpr int CHECKED = 16;

void Check(bool b, const char* szWhat) {
    if (!b) fuzz::Fail(szTarget, szWhat);
}

// Field 0 of a record as the store reads it: up to ',' or the line end, by characters.
std::string Key(const std::string& sRec) {
    size_t i = 0;
    while (i < sRec.size() && sRec[i] != ',' && sRec[i] != '\n')
        i += fuzz::CharLen(sRec, i);
    return sRec.substr(0, std::min(i, sRec.size()));
}

std::string Rec(JC_DIC& Dic, int i) {
    std::string sRec;
    Check(Dic.GetRec(sRec, i) == 0, "a counted record can't be read");
    Check(sRec.find('\0') == std::string::npos, "record with a zero byte");
    return sRec;
}

int Search(JC_DIC& Dic, const std::string& sKey, std::string_view& sC) {
    return Dic.SearchDicC(DICKEY(sKey.data(), sKey.size()), sC);
}

// Field 1 of a record as the store reads it: after field 0's comma, up to the next or the line
// end; empty without a comma.
std::string Value(const std::string& sRec) {
    const std::string sKey = Key(sRec);
    if (sKey.size() == sRec.size() || sRec[sKey.size()] != ',') return "";
    return Key(sRec.substr(sKey.size() + 1));
}

// Searching a record's own key finds it or an earlier record with that key, and gives that
// record's field 1.
void CheckSearch(JC_DIC& Dic, int i) {
    const std::string sRec = Rec(Dic, i);
    const std::string sKey = Key(sRec);
    std::string_view sC;
    const int j = Search(Dic, sKey, sC);
    Check(j >= 0 && j <= i, "a record's key is not found");
    const std::string sFound = Rec(Dic, j);
    Check(Key(sFound) == sKey, "search found another key");
    Check(sC == Value(sFound), "search gave another ASCII name");
}

void CheckAdded(JC_DIC& Dic, const std::string& sAdd) {
    std::vector<std::string> v(3);
    size_t iAt = 0;
    for (auto& s : v) {
        if (iAt > sAdd.size()) break;
        s = sAdd.substr(iAt, sAdd.find('\0', iAt) - iAt);
        iAt += s.size() + 1;
    }
    const int iSum = Dic.GetEntrySum();
    Dic.SendData(v[0].c_str(), v[1].c_str(), v[2].c_str());
    Check(Dic.GetEntrySum() == iSum + 1, "added record not counted");
    // The builders hand in words and names of lines read as text: never a line feed or a Ctrl-Z.
    for (const auto& s : v)
        if (s.find_first_of("\n\x1a") != std::string::npos) return;
    const std::string sRec = Rec(Dic, iSum);
    // A record is whole and keeps its line end, so it never runs into the next one.
    Check(sRec == v[0] + "," + v[1] + (v[2].empty() ? "" : "," + v[2]) + "\n", "added record");
    // A name is found again, however long, unless it holds the field separator or ends in a lone
    // lead byte, which takes the separator after it as its partner.
    const std::string& sJ = v[0];
    if (sJ.find(',') != std::string::npos) return;
    size_t iLast = 0;
    for (size_t i = 0; i < sJ.size(); i += fuzz::CharLen(sJ, i))
        iLast = i;
    if (!sJ.empty() && fuzz::CharLen(sJ, iLast) == 1 &&
        IsLead(static_cast<unsigned char>(sJ[iLast])))
        return;
    std::string_view sC;
    const int j = Search(Dic, sJ, sC);
    Check(j >= 0 && j <= iSum, "added record not found");
}

// A constant file whose last line has no line end, or whose line end a zero byte hides, makes
// that line join the next record: fewer records can then be read back than were counted, and
// the joined record's key is never found. Such a file is only run, not checked.
bool JoinsRecords(const std::string& sFile) {
    const std::string sText = sFile.substr(0, sFile.find('\x1a'));
    return sText.find('\0') != std::string::npos || (!sText.empty() && sText.back() != '\n');
}

// The calls alone, for a file whose records join.
void RunOnly(JC_DIC& Dic, const std::string& sAdd, bool bAdd) {
    std::string sRec;
    std::string_view sC;
    for (int i = 0; i < Dic.GetEntrySum() && i < CHECKED; ++i)
        if (Dic.GetRec(sRec, i) == 0) Search(Dic, Key(sRec), sC);
    if (bAdd) Dic.SendData(sAdd.c_str(), "C", "");
}

} // namespace

SOVRA_FUZZ_TARGET(dic) {
    const fuzz::WORKDIR Dir(szTarget);
    const std::string& sDir = Dir.Path();
    const std::string sAll(reinterpret_cast<const char*>(data), size);
    const size_t iSep = sAll.find(szSeparator);
    const std::string sFile = sAll.substr(0, iSep);
    const std::string sConst = sDir + "/CONST.CFG";
    if (!fuzz::WriteFile(sConst, sFile)) fuzz::Fail(szTarget, "write");
    JC_DIC Dic(fuzz::Parts().DicFiles, fuzz::Parts().NewFile());
    Check(Dic.ReadConstData(sConst.c_str()) == 0, "ReadConstData");
    if (JoinsRecords(sFile)) {
        RunOnly(Dic, sAll.substr(iSep == std::string::npos ? sAll.size() : iSep),
                iSep != std::string::npos);
        return 0;
    }
    const int iSum = Dic.GetEntrySum();
    for (int i = 0; i < iSum && i < CHECKED; ++i)
        CheckSearch(Dic, i);
    if (iSum > 0) Rec(Dic, iSum - 1);
    std::string sRec;
    Check(Dic.GetRec(sRec, Dic.GetEntrySum()) == -1 && Dic.GetRec(sRec, -1) == -1,
          "GetRec past the end");
    if (iSep != std::string::npos) CheckAdded(Dic, sAll.substr(iSep + std::strlen(szSeparator)));
    return 0;
}
