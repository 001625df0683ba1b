#include "foundation/stackroom.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The room left iDepth frames deeper, each frame holding a buffer of its own.
[[gnu::noinline]] size_t RoomBelow(int iDepth) {
    volatile char szBuf[1024] = {};
    if (iDepth == 0) return StackRoom() + szBuf[0];
    return RoomBelow(iDepth - 1) + szBuf[iDepth % sizeof szBuf];
}

TEST(StackRoomTest, ShrinksAsTheStackGrowsAndStaysWithinTheLimit) {
    const size_t iHere = StackRoom();
    ASSERT_NE(iHere, SIZE_MAX);
    const size_t iDeeper = RoomBelow(64);
    EXPECT_LT(iDeeper, iHere);
    EXPECT_GE(iHere - iDeeper, 64u * 1024); // every frame took its buffer from the room
    rlimit rl;
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &rl), 0);
    if (rl.rlim_cur != RLIM_INFINITY) {
        EXPECT_LT(iHere, rl.rlim_cur);
    }
}

} // namespace
