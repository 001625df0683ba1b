#include "foundation/fsmemo.h"

#include <cerrno>
#include <iterator>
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

} // namespace

// The answers of one run.
struct MEMO {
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

namespace {

// The answers of the run on this thread, or null.
thread_local MEMO* npThreadMemo = nullptr;

// The answer kept in the thread's memo for sKey (about sPath; Which picks the kind of answers),
// or the one fAsk gives now, which is kept while remembering.
template <class WHICH, class ASK>
int Answer(WHICH Which, const std::string& sPath, const std::string& sKey, struct stat* pSt,
           ASK fAsk) {
    MEMO* m = npThreadMemo;
    const std::string sName = m ? LastName(sPath) : std::string();
    if (!sName.empty()) {
        ANSWERS& Kept = Which(*m);
        const auto it = Kept.find(sKey);
        if (it != Kept.end()) {
            if (pSt) *pSt = it->second.st;
            errno = it->second.iErrno;
            return it->second.iResult;
        }
    }
    ANSWER New = {};
    New.iResult = fAsk(New.st);
    New.iErrno = errno;
    if (pSt) *pSt = New.st;
    if (!sName.empty()) m->Keep(Which(*m), sName, sKey, New);
    errno = New.iErrno;
    return New.iResult;
}

// A name that the run's listing of its directory lacks is not there: no need to ask.
int Missing() {
    errno = ENOENT;
    return -1;
}

} // namespace

FSMEMO::FSMEMO() : npMemo(new MEMO()), npBefore(npThreadMemo), npListingsBefore(KeptRunListings()) {
    npThreadMemo = npMemo.get();
    KeepRunListings(&Listings);
}

FSMEMO::~FSMEMO() {
    npThreadMemo = npBefore;
    KeepRunListings(npListingsBefore);
}

void FSMEMO::Forget() {
    npMemo->Forget();
    Listings = RUNLISTINGS();
}

bool Remembers() {
    return npThreadMemo != nullptr;
}

int Stat(const std::string& sPath, struct stat& st) {
    return Answer([](MEMO& m) -> ANSWERS& { return m.Stats; }, sPath, sPath, &st,
                  [&](struct stat& stNew) {
                      return KnownEntry(sPath) == 0 ? Missing() : ::stat(sPath.c_str(), &stNew);
                  });
}

int Lstat(const std::string& sPath, struct stat& st) {
    return Answer([](MEMO& m) -> ANSWERS& { return m.Lstats; }, sPath, sPath, &st,
                  [&](struct stat& stNew) {
                      return KnownEntry(sPath) == 0 ? Missing() : ::lstat(sPath.c_str(), &stNew);
                  });
}

int Access(const std::string& sPath, int iMode) {
    return Answer([](MEMO& m) -> ANSWERS& { return m.Accesses; }, sPath,
                  sPath + '\0' + std::to_string(iMode), nullptr,
                  [&](struct stat&) { return ::access(sPath.c_str(), iMode); });
}

namespace {

// The run changed sPath: what was said of the paths ending in its name goes. True while
// remembering.
bool ForgetName(const std::string& sPath) {
    if (npThreadMemo) npThreadMemo->ForgetName(sPath);
    return npThreadMemo != nullptr;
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
