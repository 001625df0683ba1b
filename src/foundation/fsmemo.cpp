#include "foundation/fsmemo.h"

#include <cerrno>
#include <iterator>
#include <unistd.h>
#include <unordered_map>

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

struct MEMO {
    bool bOn = false;
    ANSWERS Stats;
    ANSWERS Lstats;
    ANSWERS Accesses; // by the path and the mode after a zero byte
    void Forget() {
        Stats.clear();
        Lstats.clear();
        Accesses.clear();
    }
};

// Never destroyed: a lookup may still come from the destructor of another static object.
MEMO& Memo() {
    static MEMO* pMemo = new MEMO;
    return *pMemo;
}

// The answer kept for sKey, or the one fAsk gives now, which is kept while remembering.
template <class ASK>
int Answer(ANSWERS& Kept, const std::string& sKey, struct stat* pSt, ASK fAsk) {
    if (Memo().bOn) {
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
    if (Memo().bOn) Kept.emplace(sKey, New);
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
    Memo().Forget();
    Memo().bOn = true;
    KeepRunListings(true);
}

FSMEMO::~FSMEMO() {
    Memo().Forget();
    Memo().bOn = false;
    KeepRunListings(false);
}

bool Remembers() {
    return Memo().bOn;
}

int Stat(const std::string& sPath, struct stat& st) {
    return Answer(Memo().Stats, sPath, &st, [&](struct stat& stNew) {
        return KnownEntry(sPath) == 0 ? Missing() : ::stat(sPath.c_str(), &stNew);
    });
}

int Lstat(const std::string& sPath, struct stat& st) {
    return Answer(Memo().Lstats, sPath, &st, [&](struct stat& stNew) {
        return KnownEntry(sPath) == 0 ? Missing() : ::lstat(sPath.c_str(), &stNew);
    });
}

int Access(const std::string& sPath, int iMode) {
    return Answer(Memo().Accesses, sPath + '\0' + std::to_string(iMode), nullptr,
                  [&](struct stat&) { return ::access(sPath.c_str(), iMode); });
}

void NoteMade(const std::string& sPath) {
    if (!Memo().bOn) return;
    Memo().Forget();
    NoteEntry(sPath, true);
}

void NoteWritten(const std::string& sPath) {
    if (!Memo().bOn) return;
    Memo().Stats.erase(sPath);
    Memo().Lstats.erase(sPath);
    for (auto it = Memo().Accesses.begin(); it != Memo().Accesses.end();)
        it = it->first.compare(0, sPath.size() + 1, sPath.c_str(), sPath.size() + 1) == 0
                 ? Memo().Accesses.erase(it)
                 : std::next(it);
}

void NoteRemoved(const std::string& sPath) {
    if (!Memo().bOn) return;
    Memo().Forget();
    NoteEntry(sPath, false);
}

} // namespace dos
