#include "foundation/fsmemo.h"

#include <cerrno>
#include <iterator>
#include <mutex>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/dircache.h"

namespace dos {

namespace {

// One answer of a system call about a path.
struct ANSWER {
    int iResult;
    int iErrno;
    struct stat st;
};
using ANSWERS = std::unordered_map<std::string, ANSWER>;

// The last component of sPath, or empty when what the path names depends on more than the
// entry of that name ("x/..", "x/.", "/"): such a path is asked about every time.
std::string LastName(const std::string& sPath) {
    size_t iEnd = sPath.size();
    while (iEnd > 0 && sPath[iEnd - 1] == '/')
        --iEnd;
    const size_t iSlash = sPath.rfind('/', iEnd == 0 ? 0 : iEnd - 1);
    const size_t iBegin = iSlash == std::string::npos || iEnd == 0 ? 0 : iSlash + 1;
    std::string sName = sPath.substr(iBegin, iEnd - iBegin);
    return sName == "." || sName == ".." ? std::string() : sName;
}

struct MEMO {
    std::mutex m;
    int iRuns = 0; // the FSMEMOs that live
    bool bOn = false;
    ANSWERS Stats;
    ANSWERS Lstats;
    ANSWERS Accesses; // by the path and the mode after a zero byte
    // The answers kept, by the last component of their path: the run making, removing or
    // writing a file changes what is said of the paths that end in its name (its other
    // spellings among them), and of no other.
    std::unordered_map<std::string, std::vector<std::pair<ANSWERS*, std::string>>> ByName;
    void Forget() {
        Stats.clear();
        Lstats.clear();
        Accesses.clear();
        ByName.clear();
    }
    void Keep(ANSWERS& Kept, const std::string& sName, const std::string& sKey, const ANSWER& New) {
        if (Kept.emplace(sKey, New).second) ByName[sName].emplace_back(&Kept, sKey);
    }
    void ForgetName(const std::string& sPath) {
        const auto it = ByName.find(LastName(sPath));
        if (it == ByName.end()) return;
        for (const auto& [pKept, sKey] : it->second)
            pKept->erase(sKey);
        ByName.erase(it);
    }
};

// Never destroyed: a lookup may still come from the destructor of another static object.
MEMO& Memo() {
    static MEMO* pMemo = new MEMO;
    return *pMemo;
}

// The answer kept for sKey (about sPath), or the one fAsk gives now, which is kept while
// remembering.
template <class ASK>
int Answer(ANSWERS& Kept, const std::string& sPath, const std::string& sKey, struct stat* pSt,
           ASK fAsk) {
    MEMO& m = Memo();
    std::unique_lock<std::mutex> Lock(m.m);
    const std::string sName = m.bOn ? LastName(sPath) : std::string();
    if (!sName.empty()) {
        const auto it = Kept.find(sKey);
        if (it != Kept.end()) {
            if (pSt) *pSt = it->second.st;
            errno = it->second.iErrno;
            return it->second.iResult;
        }
    }
    // The system is asked without the lock: other runs' questions need not wait.
    Lock.unlock();
    ANSWER New = {};
    New.iResult = fAsk(New.st);
    New.iErrno = errno;
    if (pSt) *pSt = New.st;
    Lock.lock();
    if (!sName.empty() && m.bOn) m.Keep(Kept, sName, sKey, New);
    errno = New.iErrno;
    return New.iResult;
}

// A name that the run's listing of its directory lacks is not there: no need to ask.
int Missing() {
    errno = ENOENT;
    return -1;
}

} // namespace

FSMEMO::FSMEMO() {
    MEMO& m = Memo();
    {
        const std::lock_guard<std::mutex> Lock(m.m);
        if (m.iRuns++ == 0) m.Forget();
        m.bOn = true;
    }
    KeepRunListings(true);
}

FSMEMO::~FSMEMO() {
    MEMO& m = Memo();
    {
        const std::lock_guard<std::mutex> Lock(m.m);
        m.bOn = --m.iRuns > 0;
        if (!m.bOn) m.Forget();
    }
    KeepRunListings(false);
}

void FSMEMO::Forget() {
    {
        MEMO& m = Memo();
        const std::lock_guard<std::mutex> Lock(m.m);
        m.Forget();
    }
    ForgetRunListings();
}

bool Remembers() {
    MEMO& m = Memo();
    const std::lock_guard<std::mutex> Lock(m.m);
    return m.bOn;
}

int Stat(const std::string& sPath, struct stat& st) {
    return Answer(Memo().Stats, sPath, sPath, &st, [&](struct stat& stNew) {
        return KnownEntry(sPath) == 0 ? Missing() : ::stat(sPath.c_str(), &stNew);
    });
}

int Lstat(const std::string& sPath, struct stat& st) {
    return Answer(Memo().Lstats, sPath, sPath, &st, [&](struct stat& stNew) {
        return KnownEntry(sPath) == 0 ? Missing() : ::lstat(sPath.c_str(), &stNew);
    });
}

int Access(const std::string& sPath, int iMode) {
    return Answer(Memo().Accesses, sPath, sPath + '\0' + std::to_string(iMode), nullptr,
                  [&](struct stat&) { return ::access(sPath.c_str(), iMode); });
}

namespace {

// The run changed sPath: what was said of the paths ending in its name goes. True while
// remembering.
bool ForgetName(const std::string& sPath) {
    MEMO& m = Memo();
    const std::lock_guard<std::mutex> Lock(m.m);
    if (m.bOn) m.ForgetName(sPath);
    return m.bOn;
}

} // namespace

void NoteMade(const std::string& sPath) {
    if (ForgetName(sPath)) NoteEntry(sPath, true);
}

void NoteWritten(const std::string& sPath) {
    ForgetName(sPath);
}

void NoteRemoved(const std::string& sPath) {
    if (ForgetName(sPath)) NoteEntry(sPath, false);
}

} // namespace dos
