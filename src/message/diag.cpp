/*
 * Fills the message table's templates with a record's texts and carries records from a report to
 * the sinks. Report gathers views into a MSGREC; DIAG::Put hands it on at once or, while a place
 * is open, keeps a packed copy in Held. Places store running message numbers rather than indexes,
 * so Drain can take records off the front without touching them. Marks are meant to be settled
 * oldest first, since only the front place can receive messages.
 */
#include "message/diag.h"

#include <cstring>

#include "foundation/charconv.h"
#include "foundation/dosfile.h"

namespace {

void AppendNumber(int i, std::string& sOut) {
    char szNumber[16];
    const int n = std::snprintf(szNumber, sizeof szNumber, "%d", i);
    sOut.append(szNumber, static_cast<size_t>(n));
}

// An argument that is missing reads as empty, so %N prints nothing and %{N:...} drops its text.
std::string_view Arg(const MSGREC& Rec, int i) {
    return i >= 0 && i < Rec.nArgs ? Rec.Args[i] : std::string_view();
}

// The template sTemplate (msgtab.h) with Rec's texts, onto sOut.
void Expand(std::string_view sTemplate, const MSGREC& Rec, std::string& sOut) {
    for (size_t i = 0; i < sTemplate.size();) {
        const size_t iPercent = sTemplate.find('%', i);
        if (iPercent != i) {
            sOut.append(sTemplate.substr(i, iPercent - i));
            if (iPercent == std::string_view::npos) return;
            i = iPercent;
        }
        // A lone '%' at the end is taken as "%%": it prints one percent sign and i passes the
        // size, which ends the loop.
        const char c = i + 1 < sTemplate.size() ? sTemplate[i + 1] : '%';
        i += 2;
        if (c == 'f') {
            sOut.append(Rec.sFile);
        } else if (c == 'l') {
            AppendNumber(Rec.iLine, sOut);
        } else if (c == 'r') {
            if (!Rec.sReason.empty()) sOut.append(": ").append(Rec.sReason);
        } else if (c >= '1' && c <= '0' + MSGARGS) {
            sOut.append(Arg(Rec, c - '1'));
        } else if (c == '{') {
            // %{N:text}: N at i, the text from i + 2 to the closing brace.
            const size_t iClose = sTemplate.find('}', i);
            // The first '}' closes the group, so groups can't nest. For "%{2:, first at %2}" i
            // stands at the 2, and the inner text ", first at %2" is expanded only if argument 2
            // has text.
            if (!Arg(Rec, sTemplate[i] - '1').empty())
                Expand(sTemplate.substr(i + 2, iClose - i - 2), Rec, sOut);
            i = iClose + 1;
        } else {
            sOut += c;
        }
    }
}

const char* KindName(MSGKIND eKind) {
    switch (eKind) {
    case MK_WARNING:
        return "warning";
    case MK_ERROR:
        return "error";
    default:
        return "note";
    }
}

} // namespace

void FormatDesign(const MSGREC& Rec, std::string& sOut) {
    Expand(MsgDef(Rec.eId).szDesign, Rec, sOut);
}

void FormatGnu(const MSGREC& Rec, std::string& sOut) {
    const MSGDEF& Def = MsgDef(Rec.eId);
    if (!Def.szGnu) return;
    if (!Rec.bFile) {
        sOut += "sovra";
    } else {
        // The view need not end in a null byte (in a packed message the next text follows
        // directly), hence the std::string before c_str().
        sOut += dos::SlashPath(std::string(Rec.sFile).c_str());
        if (Rec.iLine > 0) {
            sOut += ':';
            AppendNumber(Rec.iLine, sOut);
        }
        if (Rec.iLine > 0 && Rec.iColumn > 0) {
            sOut += ':';
            AppendNumber(Rec.iColumn, sOut);
        }
    }
    sOut.append(": ").append(KindName(Def.eKind)).append(": ");
    Expand(Def.szGnu, Rec, sOut);
    sOut += '\n';
}

void FormatMessage(const MSGREC& Rec, bool bUtf8, bool bGnu, std::string& sText, std::string& sGnu,
                   std::string& sWork) {
    const bool bConvert = bUtf8 && MsgDef(Rec.eId).eKind != MK_TOOL;
    sWork.clear();
    FormatDesign(Rec, bConvert ? sWork : sText);
    if (bConvert) charconv::SjisToUtf8(sWork.data(), sWork.size(), sText, Rec.npGaiji);
    if (!bGnu) return;
    sWork.clear();
    FormatGnu(Rec, bUtf8 ? sWork : sGnu);
    // The MK_TOOL entries have no GNU form, so sWork is empty for them and the exception made
    // above isn't needed here.
    if (bUtf8) charconv::SjisToUtf8(sWork.data(), sWork.size(), sGnu, Rec.npGaiji);
}

std::string Reason(int iErrno) {
    if (iErrno == dos::ENOTREGULAR) return "not a regular file";
    return iErrno ? std::strerror(iErrno) : std::string();
}

MSGHEAD PackMessage(const MSGREC& Rec, std::string& sBytes) {
    // Offsets are absolute in sBytes, which may already hold the texts of earlier messages. With
    // sBytes empty, file "A.C", one argument "x" and no reason, iStart is 0, aEnd[0] is 3 and the
    // other ends are 4.
    MSGHEAD Head{Rec.eId,   Rec.bFile,   static_cast<unsigned char>(Rec.nArgs),
                 Rec.iLine, Rec.iColumn, sBytes.size(),
                 {}};
    sBytes.append(Rec.sFile);
    Head.aEnd[0] = sBytes.size();
    // Unused arguments get an end too, equal to the one before, so UnpackMessage cuts all slots
    // alike and finds them empty.
    for (int i = 0; i < MSGARGS; ++i) {
        if (i < Rec.nArgs) sBytes.append(Rec.Args[i]);
        Head.aEnd[i + 1] = sBytes.size();
    }
    sBytes.append(Rec.sReason);
    Head.aEnd[MSGARGS + 1] = sBytes.size();
    return Head;
}

MSGREC UnpackMessage(const MSGHEAD& Head, std::string_view sBytes) {
    // npGaiji isn't packed and stays null here; DIAG::Hand sets it before the sinks see the
    // record.
    MSGREC Rec;
    Rec.eId = Head.eId;
    Rec.bFile = Head.bFile;
    Rec.iLine = Head.iLine;
    Rec.iColumn = Head.iColumn;
    Rec.nArgs = Head.nArgs;
    Rec.sFile = sBytes.substr(Head.iStart, Head.aEnd[0] - Head.iStart);
    for (int i = 0; i < MSGARGS; ++i)
        Rec.Args[i] = sBytes.substr(Head.aEnd[i], Head.aEnd[i + 1] - Head.aEnd[i]);
    Rec.sReason = sBytes.substr(Head.aEnd[MSGARGS], Head.aEnd[MSGARGS + 1] - Head.aEnd[MSGARGS]);
    return Rec;
}

void MSGOUT::Report(MSGID eId, const MSGPLACE& Place, std::initializer_list<std::string_view> Args,
                    std::string_view sReason) {
    MSGREC Rec;
    Rec.eId = eId;
    Rec.bFile = Place.szFile != nullptr;
    // A string_view must not be built from a null pointer.
    if (Place.szFile) Rec.sFile = Place.szFile;
    Rec.iLine = Place.iLine;
    Rec.iColumn = Place.iColumn;
    // Arguments past MSGARGS are dropped.
    for (std::string_view sArg : Args)
        if (Rec.nArgs < MSGARGS) Rec.Args[Rec.nArgs++] = sArg;
    Rec.sReason = sReason;
    Put(Rec);
}

// Out must not be this buffer: its Put would append to the string that the views point into.
void MSGBUF::SendTo(MSGOUT& Out, size_t iFrom, size_t iTo) const {
    for (size_t i = iFrom; i < iTo; ++i)
        Out.Put(UnpackMessage(Heads[i], sBytes));
}

std::string RECORDER::Design() const {
    std::string s;
    for (const MSGRECORD& r : Recs)
        FormatDesign(r.View(), s);
    return s;
}

std::string RECORDER::Gnu() const {
    std::string s;
    for (const MSGRECORD& r : Recs)
        FormatGnu(r.View(), s);
    return s;
}

void DIAG::Put(const MSGREC& Rec) {
    const MSGDEF& Def = MsgDef(Rec.eId);
    // Counted when reported, not when shown, so GetFailures includes messages still held.
    iFailures |= Def.iFail | (Def.eKind == MK_WARNING ? RF_WARNING : 0);
    // Without a place Held is empty, as Settle and Release drain it when the last place goes;
    // handing on directly keeps the order.
    if (Places.empty()) {
        Hand(Rec);
        return;
    }
    if (!bInsert) {
        Held.emplace_back(Rec);
        return;
    }
    Held.emplace(Held.begin() + static_cast<long>(iInsertAt - iHeldBase), Rec);
    ++iInsertAt;
    // With places at 5 and 7 and messages 5 and 6 held, one message printed for the first place
    // becomes number 5, and the second place moves to 8, still after the same two.
    for (size_t i = 1; i < Places.size(); ++i) // the places after the one being settled
        ++Places[i].iAt;
}

void DIAG::Hand(const MSGREC& Rec) {
    MSGREC Shown = Rec;
    Shown.npGaiji = npGaiji;
    for (MSGSINK* npSink : Sinks)
        npSink->Take(Shown);
}

void DIAG::Drain() {
    const size_t iEnd = Places.empty() ? iHeldBase + Held.size() : Places.front().iAt;
    while (iHeldBase < iEnd) {
        // The views point into the front record, so it is popped only after the sinks have
        // returned.
        Hand(Held.front().View());
        Held.pop_front();
        ++iHeldBase;
    }
}

size_t DIAG::Mark() {
    Places.push_back(PLACE{iMarks, iHeldBase + Held.size()});
    return iMarks++;
}

void DIAG::Settle(size_t iMark, const std::function<void()>& Print) {
    // Print's messages then take the usual way through Put, and no place is closed.
    if (Places.empty() || Places.front().iMark != iMark) {
        if (Print) Print();
        return;
    }
    if (Print) {
        bInsert = true;
        iInsertAt = Places.front().iAt;
        Print();
        bInsert = false;
    }
    // The place goes before Drain, which would otherwise stop at it.
    Places.pop_front();
    Drain();
}

void DIAG::Release() {
    Places.clear();
    Drain();
}
