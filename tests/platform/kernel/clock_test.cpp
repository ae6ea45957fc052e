// tests/platform/kernel/clock_test.cpp
#include "platform/kernel/clock.h"

#include <gtest/gtest.h>

namespace {

// Checks that the virtual clock stands still until AdvanceVirtualClock moves it, and that the tick
// functions read the same time. The tests skip themselves on a real clock and measure from the
// start value they find.
TEST(VirtualClock, MovesOnlyWhenAdvanced) {
    if (!ClockIsVirtual()) GTEST_SKIP() << "runs under QRV_CLOCK=virtual";
    uint32_t start = ClockNowMs();
    EXPECT_EQ(ClockNowMs(), start);
    EXPECT_EQ(GetTickCount(), start);
    AdvanceVirtualClock(250);
    EXPECT_EQ(ClockNowMs(), start + 250);
    EXPECT_EQ(GetTickCount(), start + 250);
    EXPECT_EQ(GetCurrentTime(), start + 250);
    AdvanceVirtualClock(0);
    EXPECT_EQ(ClockNowMs(), start + 250);
}

TEST(VirtualClock, WrapsAfterTwoToTheThirtyTwoMilliseconds) {
    if (!ClockIsVirtual()) GTEST_SKIP() << "runs under QRV_CLOCK=virtual";
    uint32_t start = ClockNowMs();
    AdvanceVirtualClock(0xFFFFFFFFu);
    // 0xFFFFFFFF + 11 is 2^32 + 10, which leaves start + 10 in 32 bits.
    AdvanceVirtualClock(11);
    EXPECT_EQ(ClockNowMs(), start + 10);
}

}  // namespace
