// Directory listings kept between lookups. A directory is watched first and read then; from there
// on its listing follows the notices of the names made, removed and renamed in it, by this
// process or any other on this machine. Where there are no notices, every lookup reads the
// directory again.
#include "foundation/dircache.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "foundation/jctype.h"

namespace dos {

namespace {

// The entries of one directory by key, each set in byte order.
using NAMES = RUNLISTINGS::NAMES;

void AddName(NAMES& Names, const std::string& sName) {
    Names[FoldKey(sName)].insert(sName);
}

void DropName(NAMES& Names, const std::string& sName) {
    auto it = Names.find(FoldKey(sName));
    if (it == Names.end()) return;
    it->second.erase(sName);
    if (it->second.empty()) Names.erase(it);
}

// Every entry of szDir into Names; false when it can't be read, or when pId is given and szDir
// is no longer the directory it describes.
bool ReadNames(const char* szDir, const struct stat* pId, NAMES& Names) {
    const int fd = ::open(szDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool bSame =
        !pId || (::fstat(fd, &st) == 0 && st.st_dev == pId->st_dev && st.st_ino == pId->st_ino);
    DIR* d = bSame ? ::fdopendir(fd) : nullptr;
    if (!d) {
        ::close(fd);
        return false;
    }
    while (const dirent* e = ::readdir(d))
        AddName(Names, e->d_name);
    ::closedir(d);
    return true;
}

using DIRID = std::pair<dev_t, ino_t>;

struct LISTING {
    int wd;            // the watch on the directory
    timespec tsChange; // the directory's st_ctim when last looked at
    bool bNoticed;     // notices arrived since
    NAMES Names;
};

struct CACHE {
    pid_t pid = 0; // the process that fd belongs to: a forked child must not take its notices
    int fd = -1;   // the inotify descriptor, -1 without notices
    std::map<DIRID, LISTING> Listings;
    std::unordered_map<int, DIRID> Watched;       // watch -> directory
    std::unordered_map<std::string, int> Lookups; // lookups in a directory, by its path
};

// Lookups in a directory before its listing is kept. A run looks a few names up, and a notice
// descriptor makes the kernel wait milliseconds for it when the process ends; a chain of
// headers looks names up in the same directories thousands of times.
constexpr int KEEPAFTER = 16;

// The caches of this file, for runs on several threads.
std::mutex& Lock() {
    static std::mutex* npLock = new std::mutex();
    return *npLock;
}

// Never destroyed: a lookup may still come from the destructor of another static object.
CACHE& Cache() {
    static CACHE* pCache = new CACHE;
    return *pCache;
}

constexpr uint32_t WATCHED = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

// The inotify descriptor of this process, or -1.
int Notices(CACHE& c) {
    const pid_t pid = ::getpid();
    if (c.pid == pid) return c.fd;
    // First use in this process. In a forked child the descriptor and the listings are the
    // parent's: its descriptor is left open (it closes on exec), as the number may be reused.
    c.Listings.clear();
    c.Watched.clear();
    c.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    c.pid = pid;
    return c.fd;
}

void Forget(CACHE& c, std::map<DIRID, LISTING>::iterator it) {
    c.Watched.erase(it->second.wd);
    c.Listings.erase(it);
}

void ApplyNotice(CACHE& c, const inotify_event& ev) {
    if (ev.mask & IN_Q_OVERFLOW) { // notices were lost: every listing is read again
        c.Listings.clear();
        c.Watched.clear();
        return;
    }
    auto w = c.Watched.find(ev.wd);
    if (w == c.Watched.end()) return;
    auto it = c.Listings.find(w->second);
    if (ev.mask & IN_IGNORED) { // the directory is gone
        Forget(c, it);
        return;
    }
    it->second.bNoticed = true;
    if (ev.len == 0) return;
    if (ev.mask & (IN_CREATE | IN_MOVED_TO)) AddName(it->second.Names, ev.name);
    if (ev.mask & (IN_DELETE | IN_MOVED_FROM)) DropName(it->second.Names, ev.name);
}

void ApplyNotices(CACHE& c) {
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(c.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t i = 0; i < n;) {
            const inotify_event* ev = reinterpret_cast<const inotify_event*>(buf + i);
            ApplyNotice(c, *ev);
            i += static_cast<ssize_t>(sizeof *ev + ev->len);
        }
    }
}

// Watches szDir (the directory st describes) and reads it. The watch comes first, so a change
// made while the directory is read arrives as a notice afterwards; a notice of a change the
// reading saw already changes nothing.
const NAMES* NewListing(CACHE& c, const char* szDir, const struct stat& st) {
    const int wd = ::inotify_add_watch(c.fd, szDir, WATCHED);
    if (wd < 0 || c.Watched.count(wd)) return nullptr; // unwatchable, or not st's directory
    LISTING Listing{wd, st.st_ctim, false, NAMES()};
    if (!ReadNames(szDir, &st, Listing.Names)) {
        ::inotify_rm_watch(c.fd, wd);
        return nullptr;
    }
    const DIRID id(st.st_dev, st.st_ino);
    c.Watched[wd] = id;
    c.Listings[id] = std::move(Listing);
    ApplyNotices(c);
    auto it = c.Listings.find(id); // the notices may have dropped it
    return it == c.Listings.end() ? nullptr : &it->second.Names;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The current listing of szDir; null where notices are not to be had, or not yet wanted.
const NAMES* Listing(const char* szDir) {
    CACHE& c = Cache();
    if (c.fd < 0 && ++c.Lookups[szDir] <= KEEPAFTER) return nullptr;
    if (Notices(c) < 0) return nullptr;
    ApplyNotices(c);
    struct stat st;
    if (::stat(szDir, &st) != 0) return nullptr;
    auto it = c.Listings.find(DIRID(st.st_dev, st.st_ino));
    if (it == c.Listings.end()) return NewListing(c, szDir, st);
    LISTING& Listing = it->second;
    // A change without a notice was made where notices don't come from (another machine on a
    // network file system): the directory is read again.
    if (!Listing.bNoticed && !SameTime(Listing.tsChange, st.st_ctim)) {
        Forget(c, it);
        return NewListing(c, szDir, st);
    }
    Listing.tsChange = st.st_ctim;
    Listing.bNoticed = false;
    return &Listing.Names;
}

// The listings of the run going on on this thread, or null: the run's own, bound to its thread
// as the current directory is.
thread_local RUNLISTINGS* npRunListings = nullptr;

// The run's listing of szDir, read at its first lookup; null where it can't be read.
const NAMES* RunListing(RUNLISTINGS& r, const char* szDir) {
    auto itDir = r.Dirs.find(szDir);
    if (itDir == r.Dirs.end()) {
        struct stat st;
        if (::stat(szDir, &st) != 0) return nullptr;
        const DIRID id(st.st_dev, st.st_ino);
        auto [it, bNew] = r.Listings.try_emplace(id);
        if (bNew && !ReadNames(szDir, &st, it->second)) {
            r.Listings.erase(it);
            return nullptr;
        }
        itDir = r.Dirs.emplace(szDir, id).first;
    }
    return &r.Listings[itDir->second];
}

// The directory of sPath as a lookup names it, and the name in it (empty for "/").
void SplitPath(const std::string& sPath, std::string& sDir, std::string& sName) {
    sName = sPath;
    while (sName.size() > 1 && sName.back() == '/')
        sName.pop_back();
    const size_t iSlash = sName.rfind('/');
    sDir = iSlash == std::string::npos ? "." : sName.substr(0, iSlash + 1);
    if (iSlash != std::string::npos) sName.erase(0, iSlash + 1);
}

} // namespace

std::string FoldKey(const std::string& sName) {
    std::string sKey(sName);
    for (size_t i = 0; i < sKey.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(sKey[i]);
        if (IsLead(c) && i + 1 < sKey.size())
            ++i;
        else if (c >= 'a' && c <= 'z')
            sKey[i] = static_cast<char>(c - 'a' + 'A');
    }
    return sKey;
}

void KeepRunListings(RUNLISTINGS* npListings) {
    npRunListings = npListings;
}

RUNLISTINGS* KeptRunListings() {
    return npRunListings;
}

int KnownEntry(const std::string& sPath) {
    if (!npRunListings || npRunListings->Listings.empty()) return -1;
    RUNLISTINGS& r = *npRunListings;
    std::string sDir, sName;
    SplitPath(sPath, sDir, sName);
    if (sName.empty() || sName == "." || sName == "..") return -1;
    const auto itDir = r.Dirs.find(sDir);
    if (itDir == r.Dirs.end()) return -1;
    const NAMES& Names = r.Listings[itDir->second];
    const auto it = Names.find(FoldKey(sName));
    return it != Names.end() && it->second.count(sName) ? 1 : 0;
}

void NoteEntry(const std::string& sPath, bool bMade) {
    if (!npRunListings || npRunListings->Listings.empty()) return;
    RUNLISTINGS& r = *npRunListings;
    std::string sDir, sName;
    SplitPath(sPath, sDir, sName);
    if (sName.empty()) return;
    // The directory as a lookup named it, or else as the system finds it.
    const auto itDir = r.Dirs.find(sDir);
    struct stat st;
    if (itDir == r.Dirs.end() && ::stat(sDir.c_str(), &st) != 0) return;
    const auto it =
        r.Listings.find(itDir != r.Dirs.end() ? itDir->second : DIRID(st.st_dev, st.st_ino));
    if (it == r.Listings.end()) return;
    if (bMade)
        AddName(it->second, sName);
    else
        DropName(it->second, sName);
}

namespace {

// The entry of pNames (or, where there is no listing, of szDir read now) that matches sName.
std::string FirstMatch(const NAMES* pNames, const char* szDir, const std::string& sName) {
    NAMES Fresh;
    if (!pNames && ReadNames(szDir, nullptr, Fresh)) pNames = &Fresh;
    if (!pNames) return std::string();
    auto it = pNames->find(FoldKey(sName));
    return it == pNames->end() ? std::string() : *it->second.begin();
}

} // namespace

std::string MatchInDir(const std::string& sDir, const std::string& sName) {
    const char* szDir = sDir.empty() ? "." : sDir.c_str();
    if (npRunListings) return FirstMatch(RunListing(*npRunListings, szDir), szDir, sName);
    const std::lock_guard<std::mutex> Guard(Lock());
    return FirstMatch(Listing(szDir), szDir, sName);
}

} // namespace dos
