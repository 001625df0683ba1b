// HELDOUT: standard output held back from chosen places on until what goes at each is known, so
// that work finished behind the run reports where it would have reported, done in place.
#pragma once

#include <cstddef>
#include <functional>

namespace heldout {

// A place at the end of what standard output has taken so far. From the first place until
// Release, standard output is a stream of this module's, and what it takes after a place that
// is not settled is held back. SIZE_MAX where standard output can't be held: no place then.
size_t Mark();
// Settles the oldest place not yet settled, iMark, putting there what Print prints to standard
// output; what is held back up to the next place not settled goes out. Print prints where
// standard output stands when iMark is not that place.
void Settle(size_t iMark, const std::function<void()>& Print = nullptr);
// Once every place is settled: what is held goes out, and standard output is the one before the
// first place again.
void Release();

} // namespace heldout
