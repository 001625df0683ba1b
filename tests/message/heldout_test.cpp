/*
 * Checks that heldout orders plain stdout text around marked places. Mark starts holding the text,
 * Settle runs a callback whose output goes to its place, and Release prints everything and
 * restores the stream.
 */
#include "message/heldout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testutil.h"

namespace {

TEST(HeldOut, WhatSettlesAPlaceGoesThereAndTheRestWaitsForIt) {
    testutil::StdoutCapture Capture;
    FILE* npBefore = stdout;
    std::printf("a\n");
    const size_t iFirst = heldout::Mark();
    std::printf("b\n");
    const size_t iSecond = heldout::Mark(); // nothing between two places: each keeps its order
    const size_t iThird = heldout::Mark();
    std::printf("c\n");
    // The variable stdout itself is replaced while text is held, which is how ordinary printf
    // calls are caught.
    EXPECT_NE(stdout, npBefore);
    // A flush in between must not let held text out before its places are settled.
    std::fflush(stdout);
    heldout::Settle(iFirst, [] { std::printf("1\n"); });
    heldout::Settle(iSecond);
    heldout::Settle(iThird, [] { std::printf("3\n"); });
    std::printf("d\n");
    heldout::Release();
    EXPECT_EQ(stdout, npBefore);
    std::printf("e\n");
    EXPECT_EQ(Capture.Stop(), "a\n1\nb\n3\nc\nd\ne\n");
}

TEST(HeldOut, WhatNamesNoPlaceNotSettledGoesAtTheEnd) {
    testutil::StdoutCapture Capture;
    const size_t iMark = heldout::Mark();
    std::printf("after\n");
    // No Mark returned this number, so its text goes to the end.
    heldout::Settle(iMark + 1, [] { std::printf("no place\n"); });
    heldout::Settle(iMark, [] { std::printf("before\n"); });
    heldout::Settle(iMark, [] { std::printf("settled already\n"); });
    heldout::Release();
    EXPECT_EQ(Capture.Stop(), "before\nafter\nno place\nsettled already\n");
}

TEST(HeldOut, ReleaseWithoutAPlaceChangesNothing) {
    testutil::StdoutCapture Capture;
    FILE* npBefore = stdout;
    heldout::Release();
    EXPECT_EQ(stdout, npBefore);
    std::printf("x\n");
    EXPECT_EQ(Capture.Stop(), "x\n");
}

} // namespace
