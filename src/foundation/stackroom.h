// How much of the stack is left, so that recursion can stop before it overruns the stack.
#pragma once

#include <cstddef>

// Bytes of stack left below the caller's frame on the current thread (the stack grows down);
// SIZE_MAX where the end of the stack can't be found.
size_t StackRoom();
