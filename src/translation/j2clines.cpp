#include "translation/j2clines.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dic.h"
#include "foundation/workers.h"

namespace {

// Lines a thread translates at a time, and chunks translated ahead of the one handed out, for
// each thread: enough to keep the threads busy, little memory for what waits.
constexpr int CHUNKLINES = 2048;
constexpr size_t AHEADPERTHREAD = 2;

// Lines [iFrom, iTo) translated: their text one after the other, their reports likewise, and
// where each line's text and reports end. A slot of AHEAD::Slots, used again and again: its
// buffers keep their room.
struct CHUNK {
    int iFrom = 0;
    int iTo = 0;
    std::string sText;
    MSGBUF Reports;
    std::vector<std::pair<size_t, size_t>> Ends;
    bool bDone = false; // under AHEAD::m
};

// What the caller and the translating threads share.
struct AHEAD {
    AHEAD(const WORDRULES& R, const SRCTEXT& T, const char* sz, JC_DIC& K, JC_DIC& H)
        : Rules(R), Text(T), szFile(sz), KataDic(K), HensuDic(H) {}

    const WORDRULES& Rules;
    const SRCTEXT& Text;
    const char* szFile;
    JC_DIC& KataDic;
    JC_DIC& HensuDic;
    size_t iChunks = 0;
    // Chunk i is translated into slot i % iAhead once chunk i - iAhead was handed out: at most
    // iAhead chunks are translated ahead of the one handed out.
    std::vector<CHUNK> Slots;
    size_t iAhead = 0;

    std::mutex m;
    std::condition_variable cvDone; // a chunk is translated
    std::condition_variable cvRoom; // a chunk was handed out, or the caller stopped
    size_t iNext = 0;               // the next chunk to take
    size_t iHanded = 0;             // chunks handed out
    bool bStop = false;
};

void Translate(AHEAD& a, J2CWORK& Work, size_t iChunk, CHUNK& c) {
    c.iFrom = 1 + static_cast<int>(iChunk) * CHUNKLINES;
    c.iTo = std::min(c.iFrom + CHUNKLINES, a.Text.GetLineSum() + 1);
    c.sText.clear();
    c.Ends.clear();
    Work.Reports.Clear();
    for (int iLine = c.iFrom; iLine < c.iTo; ++iLine) {
        c.sText.append(J2C(Work, a.Text.GetLine(iLine), a.szFile, iLine, &a.KataDic, &a.HensuDic));
        c.Ends.emplace_back(c.sText.size(), Work.Reports.Size());
    }
    std::swap(c.Reports, Work.Reports);
}

// A translating thread: takes the chunks in order, no further ahead than allowed.
void Work(AHEAD& a) {
    J2CWORK OwnWork(a.Rules);
    for (;;) {
        size_t iChunk;
        {
            std::unique_lock<std::mutex> Lock(a.m);
            a.cvRoom.wait(Lock, [&] {
                return a.bStop || a.iNext == a.iChunks || a.iNext < a.iHanded + a.iAhead;
            });
            if (a.bStop || a.iNext == a.iChunks) return;
            iChunk = a.iNext++;
        }
        CHUNK& c = a.Slots[iChunk % a.iAhead];
        Translate(a, OwnWork, iChunk, c);
        {
            std::lock_guard<std::mutex> Lock(a.m);
            c.bDone = true;
        }
        a.cvDone.notify_one();
    }
}

// The lines of a translated chunk to Each, each after its reports. Each's last answer.
bool HandOut(const CHUNK& c, MSGOUT& Msg, const std::function<bool(int, std::string_view)>& Each) {
    size_t iText = 0;
    size_t iReports = 0;
    for (int iLine = c.iFrom; iLine < c.iTo; ++iLine) {
        const auto [iTextEnd, iReportsEnd] = c.Ends[static_cast<size_t>(iLine - c.iFrom)];
        c.Reports.SendTo(Msg, iReports, iReportsEnd);
        if (!Each(iLine, std::string_view(c.sText).substr(iText, iTextEnd - iText))) return false;
        iText = iTextEnd;
        iReports = iReportsEnd;
    }
    return true;
}

// The crew stopped: after the chunk handed out last, none is taken.
void Stop(AHEAD& a, CREW& Crew) {
    {
        std::lock_guard<std::mutex> Lock(a.m);
        a.bStop = true;
    }
    a.cvRoom.notify_all();
    Crew.Wait();
}

bool HandOutAhead(AHEAD& a, MSGOUT& Msg, const std::function<bool(int, std::string_view)>& Each) {
    for (size_t iChunk = 0; iChunk < a.iChunks; ++iChunk) {
        CHUNK& c = a.Slots[iChunk % a.iAhead];
        {
            std::unique_lock<std::mutex> Lock(a.m);
            a.cvDone.wait(Lock, [&] { return c.bDone; });
        }
        const bool bGoOn = HandOut(c, Msg, Each);
        {
            std::lock_guard<std::mutex> Lock(a.m);
            c.bDone = false;
            a.iHanded = iChunk + 1;
        }
        a.cvRoom.notify_all();
        if (!bGoOn) return false;
    }
    return true;
}

} // namespace

bool J2CAhead(const SRCTEXT& Text, JC_DIC& KataDic, JC_DIC& HensuDic, int iThreads) {
    return iThreads >= 1 && Text.GetLineSum() >= LINESFORCREWS && KataDic.AnswersFromMemory() &&
           HensuDic.AnswersFromMemory();
}

bool J2CLinesAhead(const WORDRULES& Rules, MSGOUT& Msg, const SRCTEXT& Text, const char* szFile,
                   JC_DIC& KataDic, JC_DIC& HensuDic, int iThreads,
                   const std::function<bool(int, std::string_view)>& Each) {
    AHEAD a(Rules, Text, szFile, KataDic, HensuDic);
    a.iChunks = static_cast<size_t>((Text.GetLineSum() + CHUNKLINES - 1) / CHUNKLINES);
    a.iAhead = AHEADPERTHREAD * static_cast<size_t>(iThreads);
    a.Slots.resize(a.iAhead);
    CREW Crew(iThreads, [&a] { Work(a); });
    if (Crew.Size() == 0) {
        J2CWORK Work(Rules);
        return J2CLines(Work, Msg, Text, szFile, KataDic, HensuDic, 0, Each);
    }
    const bool bDone = HandOutAhead(a, Msg, Each);
    Stop(a, Crew);
    return bDone;
}
