/*
 * Checks the smoothed frame step, its limits and the sleep used without vsync.
 */
#include "core/FrameClock.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

TEST(FrameClock, SteadySixtyKeepsItsStep) {
    StepClock c;
    for (int i = 0; i < 200; ++i) EXPECT_NEAR(c.advance(1.0f / 60.0f), 1.0f / 60.0f, 1e-4f);
}

TEST(FrameClock, LongFrameSmoothsAndSnapsTheGameClock) {
    StepClock c;
    float step = c.advance(0.5f);
    // 0.025 equals nine tenths of 1/60 plus a tenth of 0.1, so one long frame barely moves the
    // average.
    EXPECT_NEAR(c.smoothed, 0.025f, 1e-6f);
    EXPECT_NEAR(step, 0.0725f, 1e-6f);
    // The real clock led by more than 0.25 s: the game clock jumped to it.
    EXPECT_DOUBLE_EQ(c.gameClock, c.realClock);
    float next = c.advance(1.0f / 60.0f);
    EXPECT_LT(next, step);
}

TEST(FrameClock, StepStaysWithinBounds) {
    StepClock c;
    // Zero and very long frames alternate to push at both limits.
    for (float u : {0.0f, 5.0f, 0.2f, 0.0f, 0.0f, 3.0f}) {
        float s = c.advance(u);
        EXPECT_GE(s, 0.0f);
        EXPECT_LE(s, 0.1f);
    }
}

TEST(FrameClock, NoVsyncSleep) {
    // Frame time plus sleep makes 15 ms here; longer frames sleep 0, never less.
    EXPECT_EQ(noVsyncSleepMs(5.0f, false), 10);
    EXPECT_EQ(noVsyncSleepMs(15.0f, false), 0);
    EXPECT_EQ(noVsyncSleepMs(5.5f, true), 26);
    EXPECT_EQ(noVsyncSleepMs(40.0f, true), 0);
}

}  // namespace
}  // namespace kovrane
