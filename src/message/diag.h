// DIAG: the one path of every message. A report names its message (msgtab.h) and gives its
// place and arguments; the engine counts the failure it stands for and hands it to the sinks
// (the console, a recorder) in the order the run made it. What is made on other threads goes
// into a MSGBUF first and is handed on in order; what belongs before a report not yet made
// (an output made behind the run) is held at a mark until that report is settled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "message/msgtab.h"

namespace charconv {
class GAIJI;
}

struct MSGPLACE {
    const char* szFile = nullptr; // null: the message names no file
    int iLine = 0;                // from 1; 0: none
    int iColumn = 0;              // from 1; 0: none
};

constexpr int MSGARGS = 6;

// One message as a sink sees it; the views last for the call.
struct MSGREC {
    MSGID eId = M_BANNER;
    bool bFile = false;
    std::string_view sFile;
    int iLine = 0;
    int iColumn = 0;
    std::string_view Args[MSGARGS];
    int nArgs = 0;
    std::string_view sReason; // the system's reason, or empty
    // The run's codes for characters without a Shift JIS form, for a sink that shows them.
    const charconv::GAIJI* npGaiji = nullptr;
};

// The message in the program's own form, onto sOut: Shift JIS, as it always printed it.
void FormatDesign(const MSGREC& Rec, std::string& sOut);
// Its GNU form onto sOut, "FILE:LINE:COLUMN: kind: text\n" ("sovra: kind: text" without a
// file), in Shift JIS; nothing for a message without one.
void FormatGnu(const MSGREC& Rec, std::string& sOut);
// Both forms as they are shown, onto sText and sGnu: in UTF-8 when bUtf8 (a code of the run's
// table shown as its character), but the bytes of a bad call as they came; the GNU form only
// when bGnu. sWork: room for the Shift JIS forms that the caller keeps, so that a stream of
// messages seldom allocates.
void FormatMessage(const MSGREC& Rec, bool bUtf8, bool bGnu, std::string& sText, std::string& sGnu,
                   std::string& sWork);
// The system's reason for errno iErrno (strerror; dos::ENOTREGULAR: "not a regular file"), or
// empty for 0.
std::string Reason(int iErrno);

// The fixed part of a message kept: its texts stand one after the other in a string beside it,
// the file first, each ending at its aEnd.
struct MSGHEAD {
    MSGID eId;
    bool bFile;
    unsigned char nArgs;
    int iLine;
    int iColumn;
    size_t iStart;
    size_t aEnd[MSGARGS + 2];
};
// Rec's head, its texts appended to sBytes.
MSGHEAD PackMessage(const MSGREC& Rec, std::string& sBytes);
// The message of Head whose texts are in sBytes; the views last as long as sBytes is unchanged.
MSGREC UnpackMessage(const MSGHEAD& Head, std::string_view sBytes);

// A message kept, its texts owned.
class MSGRECORD {
  public:
    explicit MSGRECORD(const MSGREC& Rec) : Head(PackMessage(Rec, sBytes)) {}
    MSGREC View() const { return UnpackMessage(Head, sBytes); }
    MSGID GetId() const { return Head.eId; }

  private:
    std::string sBytes;
    MSGHEAD Head;
};

// Where a report goes: the engine, or a buffer that hands it on later.
class MSGOUT {
  public:
    void Report(MSGID eId, const MSGPLACE& Place = {},
                std::initializer_list<std::string_view> Args = {}, std::string_view sReason = {});
    virtual void Put(const MSGREC& Rec) = 0;

  protected:
    ~MSGOUT() = default;
};

// Messages kept in order, to be handed on where they belong.
class MSGBUF : public MSGOUT {
  public:
    void Put(const MSGREC& Rec) override { Heads.push_back(PackMessage(Rec, sBytes)); }
    size_t Size() const { return Heads.size(); }
    // Empty, its room kept for the next messages.
    void Clear() {
        Heads.clear();
        sBytes.clear();
    }
    // Messages [iFrom, iTo) to Out, in order.
    void SendTo(MSGOUT& Out, size_t iFrom, size_t iTo) const;
    void SendTo(MSGOUT& Out) const { SendTo(Out, 0, Heads.size()); }

  private:
    // The texts of every message in one string: a buffer of many messages allocates seldom.
    std::string sBytes;
    std::vector<MSGHEAD> Heads;
};

class MSGSINK {
  public:
    virtual ~MSGSINK() = default;
    virtual void Take(const MSGREC& Rec) = 0;
};

// Every message kept, for tests and for the library's callers.
class RECORDER : public MSGSINK {
  public:
    void Take(const MSGREC& Rec) override { Recs.emplace_back(Rec); }
    // The messages in the program's own form, one after the other.
    std::string Design() const;
    // Their GNU forms.
    std::string Gnu() const;
    std::vector<MSGRECORD> Recs;
};

// The engine of one run (or of one call, for what comes before and after its runs). The sinks
// outlive it; it is used by the run's own thread.
class DIAG : public MSGOUT {
  public:
    explicit DIAG(std::vector<MSGSINK*> Sinks = {}) : Sinks(std::move(Sinks)) {}
    DIAG(const DIAG&) = delete;
    DIAG& operator=(const DIAG&) = delete;

    void Put(const MSGREC& Rec) override;
    // A failure that no message tells.
    void Fail(int iKind) { iFailures |= iKind; }
    // The RUNFAIL bits of every message and failure so far, RF_WARNING for a report.
    int GetFailures() const { return iFailures; }
    // Whether the run failed: a failure, or with bFatalWarnings a report.
    bool Failed(bool bFatalWarnings) const {
        return (iFailures & ~(bFatalWarnings ? 0 : RF_WARNING)) != 0;
    }
    // The run's table of codes, shown by the sinks that convert; null: none.
    void SetGaiji(const charconv::GAIJI* npTable) { npGaiji = npTable; }

    // A place after every message so far: from the first place until it is settled, messages
    // are held. Settle(iMark) settles the oldest place, putting there the messages Print makes
    // (where iMark is no longer the oldest place, Print's messages go where messages stand);
    // what is held up to the next place goes on. Release hands on whatever is held.
    size_t Mark();
    void Settle(size_t iMark, const std::function<void()>& Print = nullptr);
    void Release();

  private:
    void Hand(const MSGREC& Rec);
    void Drain();

    std::vector<MSGSINK*> Sinks;
    const charconv::GAIJI* npGaiji = nullptr;
    int iFailures = 0;
    // Held messages, numbered from iHeldBase; each place by its number and where it stands.
    std::deque<MSGRECORD> Held;
    size_t iHeldBase = 0;
    struct PLACE {
        size_t iMark;
        size_t iAt;
    };
    std::deque<PLACE> Places;
    size_t iMarks = 0;
    bool bInsert = false; // messages go in at iInsertAt rather than at the end
    size_t iInsertAt = 0;
};
