// The end of the stack comes from the thread's attributes, which for the main thread follow the
// stack size limit (ulimit -s); the current position is the frame address, which stays on the
// real stack also when a sanitizer moves local variables elsewhere.
#include "foundation/stackroom.h"

#include <cstdint>
#include <pthread.h>

namespace {

// The lowest address the stack of this thread may grow down to, or 0.
uintptr_t StackEnd() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* pAddr = nullptr;
    size_t iSize = 0;
    const int iResult = pthread_attr_getstack(&attr, &pAddr, &iSize);
    pthread_attr_destroy(&attr);
    return iResult == 0 ? reinterpret_cast<uintptr_t>(pAddr) : 0;
}

} // namespace

size_t StackRoom() {
    static thread_local const uintptr_t iEnd = StackEnd();
    const uintptr_t iHere = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (iEnd == 0) return SIZE_MAX;
    return iHere > iEnd ? iHere - iEnd : 0;
}
