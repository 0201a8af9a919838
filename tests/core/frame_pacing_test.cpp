// The loop's pacing when vsync is reported but presents return at once (the dummy driver here):
// the loop finds out from the presents and paces itself at 60 frames a second, whether the frames
// are drawn or left out.

#include "core/FrameClock.h"
#include "loop_fixture.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

TEST(VsyncCheck, ARunOfPresentsFasterThanADisplayMeansNoWait) {
    VsyncCheck display;
    for (int i = 0; i < 100; ++i) display.notePresentGap(16.6);
    EXPECT_TRUE(display.blocks) << "60 Hz presents wait for the display";

    VsyncCheck fast;
    for (int i = 0; i < 7; ++i) fast.notePresentGap(2);
    EXPECT_TRUE(fast.blocks) << "seven are not yet a run";
    fast.notePresentGap(14);  // slower than 75 Hz: the run starts again
    for (int i = 0; i < 7; ++i) fast.notePresentGap(2);
    EXPECT_TRUE(fast.blocks);
    fast.notePresentGap(2);
    EXPECT_FALSE(fast.blocks);
    fast.notePresentGap(100);
    EXPECT_FALSE(fast.blocks) << "once found, it stays";
}

struct PacingFixture : test::LoopGame {
    PacingFixture() : LoopGame(true) {}  // vsync reported, and the software renderer's presents return at once
    // Runs the loop for `frames` frames; the driven seconds they took.
    double secondsFor(int frames) {
        int updates = 0;
        game.net.linkHooks.poll = [&](std::vector<uint8_t>&) {
            if (++updates == frames) game.quitRequested = true;
            return false;
        };
        const uint32_t start = clock.ticks();
        game.run();
        return (clock.ticks() - start) / 1000.0;
    }
};

TEST_F(PacingFixture, PresentsThatDoNotWaitArePacedAtSixtyFramesASecond) {
    game.skipUnchanged = false;  // every frame presents
    const double seconds = secondsFor(240);
    EXPECT_EQ(game.shownFrame.presents, 240);
    // The first frames find out; from then on 60 a second.
    EXPECT_GT(seconds, 3.7);
    EXPECT_LT(seconds, 4.1);
}

TEST_F(PacingFixture, LeftOutFramesWaitOutTheirRefresh) {
    const double seconds = secondsFor(240);
    EXPECT_GT(game.shownFrame.skipped, 200) << "the login screen stands still";
    EXPECT_GT(seconds, 3.9);
    EXPECT_LT(seconds, 4.1);
}

TEST_F(PacingFixture, TheSaverPacesAtThirtyFramesASecond) {
    game.options.saver = true;
    game.skipUnchanged = false;
    const double seconds = secondsFor(120);
    EXPECT_GT(seconds, 3.9);
    EXPECT_LT(seconds, 4.1);
}

}  // namespace
}  // namespace kovrane
