/*
 * Checks scrolling in two layers: the physics helpers on plain numbers, then the regions that Game
 * keeps from frame to frame. A region is registered anew in each frame and is known by the address
 * of its offset, which the caller owns. Presses, drags and the wheel act on the registered
 * regions, while the registration itself clamps the offset, notices a release and moves a running
 * fling. The order of calls therefore matters: register first, then send input, then register
 * again to see what a release did.
 */
#include "core/Game.h"
#include "ui/ScrollRegions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kovrane::test {
namespace {

// All three conditions are strict: the finger moved, the last sample is younger than 0.12 s, and
// the speed is above 150 in either direction. Exactly 150 or exactly 0.12 s does not start a
// fling.
TEST(ScrollPhysics, FlingStartsOnlyAfterAQuickFreshDrag) {
    struct Case {
        bool moved;
        float since, velocity;
        bool starts;
    } cases[] = {
        {true, 0.05f, 160, true},  {true, 0.05f, 140, false}, {true, 0.05f, -160, true},
        {true, 0.15f, 3000, false}, {true, 0.119f, 151, true}, {true, 0.12f, 3000, false},
        {false, 0.01f, 3000, false}, {true, 0.05f, 150, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flingStarts(c.moved, c.since, c.velocity), c.starts) << c.since << " " << c.velocity;
    // The start speed is limited to 4000 with its sign kept.
    EXPECT_FLOAT_EQ(flingStartVelocity(6000), 4000);
    EXPECT_FLOAT_EQ(flingStartVelocity(-6000), -4000);
    EXPECT_FLOAT_EQ(flingStartVelocity(300), 300);
}

// The arguments are the fling's own position, its speed, the frame time, the current offset and
// the largest offset. The position keeps fractions while the offset is rounded, 116.67 to 117, so
// slow movement is not lost between frames.
TEST(ScrollPhysics, FlingStepsDecayAndStop) {
    // dt 1/60 s at 1000 px/s from 100: moves 16.67 px, decays by exp(-0.0505).
    FlingStep s = stepFling(100, 1000, 1.0f / 60, 100, 500);
    EXPECT_NEAR(s.pos, 116.667f, 0.01f);
    EXPECT_NEAR(s.velocity, 1000 * std::exp(-(1.0f / 60) / 0.33f), 0.01f);
    EXPECT_EQ(s.offset, 117);
    EXPECT_FALSE(s.stopped);

    // A long frame moves at most 0.05 s worth.
    s = stepFling(100, 1000, 0.2f, 100, 500);
    EXPECT_NEAR(s.pos, 150, 0.01f);
    EXPECT_FALSE(s.stopped);

    // A gap of more than 0.25 s ends the fling and leaves the offset alone.
    s = stepFling(100, 1000, 0.3f, 100, 500);
    EXPECT_TRUE(s.stopped);
    EXPECT_FALSE(s.offsetTouched);
    EXPECT_EQ(s.velocity, 0);

    // The ends and slow speeds stop it, the offset clamped.
    s = stepFling(490, 1000, 0.05f, 490, 500);
    // 490 + 1000 x 0.05 = 540 lies past the end, so the offset lands on 500 and the fling ends.
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.offset, 500);
    s = stepFling(10, -1000, 0.05f, 10, 500);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.offset, 0);
    s = stepFling(100, 20, 0.01f, 100, 500);
    EXPECT_TRUE(s.stopped) << "below 20 px/s after the decay";

    // Someone else moved the offset: the fling goes on from there.
    s = stepFling(100.4f, 600, 0.01f, 300, 500);
    // The offset 300 no longer matches the remembered 100.4, so it wins: 300 + 600 x 0.01 = 306.
    EXPECT_NEAR(s.pos, 306, 0.01f);
}

// Once the slop is passed, the press point moves towards the finger by the slop. From 100 to 86 is
// 14 px, so the point becomes 90 and the content moves by 4 instead of jumping 14. A distance
// equal to the slop does not start a drag.
TEST(ScrollPhysics, SlopMovesThePressPointBySlop) {
    struct Case {
        int32_t pressY, y, slop;
        bool started;
        int32_t newPressY;
    } cases[] = {
        {100, 92, 10, false, 100}, {100, 90, 10, false, 100}, {100, 86, 10, true, 90},
        {100, 114, 10, true, 110}, {100, 100, 0, false, 100},  {100, 101, 0, true, 100},
    };
    for (const Case& c : cases) {
        int32_t pressY = c.pressY;
        EXPECT_EQ(passSlop(pressY, c.y, c.slop), c.started) << c.y;
        EXPECT_EQ(pressY, c.newPressY) << c.y;
    }
}

TEST(ScrollPhysics, DragVelocitySmoothsCloseSamples) {
    // A sample of 10 px in 0.05 s is 200 px/s. It is weighted 0.6 and the previous speed 0.4, so
    // 100 adds 40.
    EXPECT_FLOAT_EQ(dragVelocity(10, 0.05f, 0), 0.6f * 200);
    EXPECT_FLOAT_EQ(dragVelocity(10, 0.05f, 100), 0.6f * 200 + 40);
    EXPECT_FLOAT_EQ(dragVelocity(30, 0.2f, 1000), 150) << "older samples are not smoothed";
}

TEST(ScrollPhysics, PageStepIsOneLineLessThanTheWholeLinesThatFit) {
    // The numbers fit a text area 16 lower than the list: 284 / 24 gives 11 whole lines, less one
    // is 10, and 10 x 24 = 240.
    EXPECT_EQ(scrollPageStep(300, 24), 240);
    EXPECT_EQ(scrollPageStep(300, 40), 240);
    EXPECT_EQ(scrollPageStep(60, 40), 40) << "at least one line";
}

TEST(ScrollPhysics, TheDownArrowBreathesButKeepsItsPlace) {
    ArrowBreath b = downArrowBreath(0);
    EXPECT_EQ(b.size, 22);   // trunc(38 * 0.6)
    EXPECT_EQ(b.shift, -7);  // trunc(-0.5 * 38 * 0.4)
    b = downArrowBreath(3.14159265f / 6);  // the full size at the top of the breath
    // Size and shift belong together: as the arrow shrinks, the shift makes up for half of the
    // lost size, and at full size it is 0.
    EXPECT_NEAR(b.size, 38, 1);
    EXPECT_EQ(b.shift, 0);
}

struct RegionFixture : ::testing::Test {
    std::unique_ptr<Game> g = std::make_unique<Game>();
    int offset = 0;
    Rect rect{100, 100, 200, 300};
    // Stands for one drawn frame: the old regions are dropped and the same one is registered again
    // with the same offset address, which lets a drag or fling carry on.
    void frame(int32_t max, int32_t slop = 10, bool fling = true, int32_t direction = 1) {
        g->ui.scrollRegions.clear();
        g->scrollRegion(rect, &offset, max, direction, slop, fling);
    }
};

// The press at 300 moves to 290 when the slop is passed, so the finger at 286 gives offset 4 and
// at 246 gives 44.
TEST_F(RegionFixture, DragWithSlopThenReleaseFlings) {
    g->now = 1.0f;
    frame(1000);
    g->pressScrollRegion({150, 300});
    EXPECT_EQ(g->ui.scrollPressIndex, 0);
    g->now = 1.01f;
    g->dragScrollRegion({150, 292});  // 8 px: within the slop
    EXPECT_EQ(offset, 0);
    EXPECT_FALSE(g->ui.scrollMoved);
    g->now = 1.02f;
    g->dragScrollRegion({150, 286});  // 14 px: scrolls by 4
    EXPECT_EQ(offset, 4);
    g->now = 1.05f;
    g->dragScrollRegion({150, 246});
    EXPECT_EQ(offset, 44);
    EXPECT_GT(g->ui.scrollVelocity, 150);
    // Clearing the index is all that a release does. The next registration finds the drag ended
    // with a sample 0.01 s old and starts the fling.
    g->ui.scrollPressIndex = -1;  // the release
    g->now = 1.06f;
    frame(1000);
    EXPECT_EQ(g->ui.flingTarget, &offset);
    int32_t before = offset;
    for (int i = 0; i < 10; ++i) {
        g->now += 1.0f / 60;
        frame(1000);
    }
    EXPECT_GT(offset, before) << "the fling keeps moving";
}

// The drag is fast enough, but its last sample is older than the 0.12 s limit, so the registration
// drops the drag without a fling.
TEST_F(RegionFixture, ReleaseAfterAStaleSampleDoesNotFling) {
    g->now = 1.0f;
    frame(1000, 0);
    g->pressScrollRegion({150, 300});
    g->now = 1.01f;
    g->dragScrollRegion({150, 200});
    g->ui.scrollPressIndex = -1;
    g->now = 1.16f;  // 0.15 s after the last sample
    frame(1000, 0);
    EXPECT_EQ(g->ui.flingTarget, nullptr);
    EXPECT_EQ(g->ui.scrollDragTarget, nullptr);
}

// The fling state is set by hand. The gap of 0.5 s exceeds the 0.25 s limit, so the fling ends and
// the offset keeps its value instead of jumping.
TEST_F(RegionFixture, AFlingOfARegionNotDrawnForHalfASecondStops) {
    offset = 200;
    g->now = 2.0f;
    frame(1000);
    g->ui.flingTarget = &offset;
    g->ui.flingPos = 200;
    g->ui.flingVelocity = 2000;
    g->ui.flingTime = 2.0f;
    g->now = 2.5f;
    frame(1000);
    EXPECT_EQ(g->ui.flingTarget, nullptr);
    EXPECT_EQ(offset, 200);
}

// Any press stops the fling, but the flag is set only for the fast one. The second press also
// shows that the flag is cleared again.
TEST_F(RegionFixture, PressOnAFastFlingStopsItAndSaysSo) {
    g->now = 1.0f;
    frame(1000);
    g->ui.flingTarget = &offset;
    g->ui.flingVelocity = 500;
    g->pressScrollRegion({150, 150});
    EXPECT_TRUE(g->ui.pressStoppedFling);
    EXPECT_EQ(g->ui.flingTarget, nullptr);
    g->ui.flingTarget = &offset;
    g->ui.flingVelocity = 100;
    g->pressScrollRegion({150, 150});
    EXPECT_FALSE(g->ui.pressStoppedFling);
    EXPECT_EQ(g->ui.flingTarget, nullptr) << "a slow fling stops too";
}

// The step is 50 times the wheel count, and the region's direction sets its sign: with -1 the
// offset goes from 100 to 150, with 1 it returns to 100. A count of -30 would reach 1600, so it
// stops at 1000.
TEST_F(RegionFixture, WheelStepsByFiftyInTheRegionsDirection) {
    g->control.pointerPos[0] = 150;
    g->control.pointerPos[1] = 150;
    offset = 100;
    frame(1000, 0, false, -1);
    g->wheelScroll(1);
    EXPECT_EQ(offset, 150);
    frame(1000, 0, false, 1);
    g->wheelScroll(1);
    EXPECT_EQ(offset, 100);
    g->wheelScroll(-30);
    EXPECT_EQ(offset, 1000) << "clamped to the max";
    g->control.pointerPos[0] = 10;
    g->wheelScroll(1);
    EXPECT_EQ(offset, 1000) << "outside every region";
}

// Both regions cover the same rect, so only the order of registration separates them. The later
// one, index 1, wins, as it would be drawn on top.
TEST_F(RegionFixture, TheLastRegisteredOfOverlappingRegionsTakesPressesAndTheWheel) {
    int other = 0;
    g->scrollRegion(rect, &offset, 500, 1, 0, false);
    g->scrollRegion(rect, &other, 500, 1, 0, false);
    g->control.pointerPos[0] = 150;
    g->control.pointerPos[1] = 150;
    g->wheelScroll(-1);
    EXPECT_EQ(other, 50);
    EXPECT_EQ(offset, 0);
    g->pressScrollRegion({150, 150});
    EXPECT_EQ(g->ui.scrollPressIndex, 1);
}

// Content can shrink between frames, so the caller's offset is corrected on registration: 900
// becomes 300. A negative maximum counts as 0.
TEST_F(RegionFixture, AnOffsetBeyondTheContentIsClampedAtTheNextRegistration) {
    offset = 900;
    frame(300);
    EXPECT_EQ(offset, 300);
    offset = -5;
    frame(-10);
    EXPECT_EQ(offset, 0);
    ASSERT_FALSE(g->ui.scrollRegions.empty());
    EXPECT_EQ(g->ui.scrollRegions.back().maxOffset, 0);
}

TEST_F(RegionFixture, TextListArrowsPageAndEmptyListsHaveNoRange) {
    Rect list{0, 0, 300, 300};
    std::vector<std::string> lines(40, "line");
    int listOffset = 0;
    g->scrollTextList(list, lines, 16, 24, &listOffset, 0xFFFFFFFFu);
    ASSERT_FALSE(g->ui.scrollRegions.empty());
    // The range is the text height less the visible 300 - 16 = 284, so 960 - 284 = 676.
    EXPECT_EQ(g->ui.scrollRegions.back().maxOffset, 40 * 24 - 284);
    // The result tells whether the click scrolled. At offset 0 the up arrow has nothing to do,
    // while the down arrow moves one page of 240.
    EXPECT_FALSE(g->clickScrollArrows({280, 20}, list, &listOffset, 24)) << "up arrow at offset 0";
    EXPECT_TRUE(g->clickScrollArrows({280, 280}, list, &listOffset, 24));
    EXPECT_EQ(listOffset, 240);
    EXPECT_TRUE(g->clickScrollArrows({280, 20}, list, &listOffset, 24));
    EXPECT_EQ(listOffset, 0);
    EXPECT_FALSE(g->clickScrollArrows({250, 280}, list, &listOffset, 24)) << "left of the arrow column";
    // A list of zero width takes no click.
    EXPECT_FALSE(g->clickScrollArrows({280, 280}, Rect{0, 0, 0, 300}, &listOffset, 24));

    std::vector<std::string> none;
    // The stale offset of 50 must fall back to 0, since an empty list has nothing to scroll.
    int emptyOffset = 50;
    g->scrollTextList(list, none, 16, 24, &emptyOffset, 0xFFFFFFFFu);
    ASSERT_FALSE(g->ui.scrollRegions.empty());
    EXPECT_EQ(g->ui.scrollRegions.back().maxOffset, 0);
    EXPECT_EQ(emptyOffset, 0);
}

}  // namespace
}  // namespace kovrane::test
