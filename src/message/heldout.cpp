#include "message/heldout.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <unistd.h>

namespace heldout {
namespace {

// Offsets count every byte standard output took since the first place, inserted ones too.
struct HOLD {
    FILE* npReal = nullptr; // standard output before the first place; null while not holding
    std::string sHeld;      // the bytes from offset iOut on
    size_t iOut = 0;
    struct PLACE {
        size_t iMark; // as Mark returned it
        size_t iAt;   // its offset
    };
    std::deque<PLACE> Places; // not settled, oldest first
    size_t iMarks = 0;        // places made
    bool bInsert = false;     // what is taken goes at iInsertAt rather than at the end
    size_t iInsertAt = 0;
};

HOLD& Hold() {
    static HOLD* npHold = new HOLD();
    return *npHold;
}

void Drain(HOLD& h) {
    const size_t iEnd = h.Places.empty() ? h.iOut + h.sHeld.size() : h.Places.front().iAt;
    if (iEnd == h.iOut) return;
    std::fwrite(h.sHeld.data(), 1, iEnd - h.iOut, h.npReal);
    h.sHeld.erase(0, iEnd - h.iOut);
    h.iOut = iEnd;
}

ssize_t Take(void*, const char* p, size_t n) {
    HOLD& h = Hold();
    if (!h.bInsert) {
        h.sHeld.append(p, n);
        if (h.Places.empty()) Drain(h);
        return static_cast<ssize_t>(n);
    }
    h.sHeld.insert(h.iInsertAt - h.iOut, p, n);
    h.iInsertAt += n;
    for (size_t i = 1; i < h.Places.size(); ++i) // the places after the one being settled
        h.Places[i].iAt += n;
    return static_cast<ssize_t>(n);
}

} // namespace

size_t Mark() {
    HOLD& h = Hold();
    std::fflush(stdout);
    if (!h.npReal) {
        cookie_io_functions_t io = {nullptr, Take, nullptr, nullptr};
        FILE* fp = fopencookie(nullptr, "w", io);
        if (!fp) return SIZE_MAX;
        // Buffered as standard output is: by lines only on a terminal.
        setvbuf(fp, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
        h.npReal = stdout;
        stdout = fp;
    }
    const size_t iMark = h.iMarks++;
    h.Places.push_back(HOLD::PLACE{iMark, h.iOut + h.sHeld.size()});
    return iMark;
}

void Settle(size_t iMark, const std::function<void()>& Print) {
    HOLD& h = Hold();
    if (!h.npReal || h.Places.empty() || h.Places.front().iMark != iMark) { // none: here
        if (Print) Print();
        return;
    }
    if (Print) {
        std::fflush(stdout);
        h.bInsert = true;
        h.iInsertAt = h.Places.front().iAt;
        Print();
        std::fflush(stdout);
        h.bInsert = false;
    }
    h.Places.pop_front();
    Drain(h);
}

void Release() {
    HOLD& h = Hold();
    if (!h.npReal) return;
    std::fflush(stdout);
    h.Places.clear();
    Drain(h);
    std::fclose(stdout);
    stdout = h.npReal;
    h.npReal = nullptr;
}

} // namespace heldout
