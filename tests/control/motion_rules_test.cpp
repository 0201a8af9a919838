#include "control/MotionRules.h"
#include "control_fixture.h"

#include <gtest/gtest.h>

// The movement's plain rules: pace, burst window, attack cadence, reach, the stick's
// choice of steps and the short walk of a resync.
namespace kovrane::test {
namespace {

TEST(MotionRules, WalkingPaceFollowsStaminaWhenThereIsAny) {
    struct Case {
        int32_t stepMs, stamina, maxStamina;
        bool walking;
    } cases[] = {
        {350, 0, 100, true},   // out of stamina walks whatever the pace says
        {150, 0, 100, true},
        {900, 1, 100, false},  // stamina left runs even at a slow pace
        {449, 0, 0, false},    // no stamina bar: the pace decides
        {450, 0, 0, true},
        {450, 5, -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walkingPace(c.stepMs, c.stamina, c.maxStamina), c.walking)
            << c.stepMs << " " << c.stamina << "/" << c.maxStamina;
}

TEST(MotionRules, ThirdReportOfABurstWaitsForTheWindow) {
    struct Case {
        int32_t count;
        uint32_t start, now;
        bool walking, allowed;
    } cases[] = {
        {0, 1000, 1001, true, true},
        {1, 1000, 1001, false, true},
        {2, 1000, 1669, true, false},
        {2, 1000, 1670, true, true},
        {2, 1000, 1939, false, false},
        {2, 1000, 1940, false, true},
        {2, 0xFFFFFF00u, 0x00000100u, true, false},  // 512 ms across the wrap of the ticks
        {2, 0xFFFFFF00u, 0x000001A0u, true, true},   // 672 ms
        {2, 1001, 1000, true, false},                // a window that starts after now has not passed
        {2, 0x00000010u, 0xFFFFFFF0u, false, false}, // nor one that starts after now across the wrap
    };
    for (const Case& c : cases)
        EXPECT_EQ(burstAllows(c.count, c.start, c.now, c.walking), c.allowed) << c.count << " " << c.now - c.start;
}

TEST(MotionRules, AttackCadenceIsNeverBelow240Ms) {
    struct Case {
        int32_t interval;
        uint32_t ms;
    } cases[] = {{0, 240}, {150, 240}, {200, 240}, {201, 241}, {500, 540}, {-30, 240}};
    for (const Case& c : cases) {
        EXPECT_EQ(attackCadenceMs(c.interval), c.ms) << c.interval;
        EXPECT_FALSE(cadenceAllows(5000, 5000 + c.ms - 1, c.interval)) << c.interval;
        EXPECT_TRUE(cadenceAllows(5000, 5000 + c.ms, c.interval)) << c.interval;
    }
}

TEST(MotionRules, ReachByIntentCode) {
    struct Case {
        int32_t code, range;
        Cell to;
        bool reach;
    } cases[] = {
        {2, 1, {2, 0}, true},  {2, 1, {2, 1}, false}, {2, 3, {3, 3}, true},  {2, 0, {1, 1}, true},
        {3, 1, {3, 0}, true},  {3, 1, {2, 2}, true},  {3, 1, {3, 2}, false},
        {4, 1, {2, 2}, true},  {4, 1, {3, 0}, false}, {4, 1, {-2, 2}, true},
        {5, 2, {4, 0}, true},  {5, 2, {4, 1}, false},
        {0, 9, {0, 0}, false}, {1, 9, {0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reachRule(c.code, c.range, {0, 0}, c.to), c.reach) << c.code << " to " << c.to.x << "," << c.to.y;
}

TEST(MotionRules, StickPicksTheNearestStepsAndKeepsTheOldOneOnAWobble) {
    Cell out[3];
    // Straight right: (1,-1) first, then its two 0.4636 rad neighbours in table order.
    ASSERT_EQ(stickDirectionOrder(1, 0, {0, 0}, out), 3);
    EXPECT_EQ(out[0], (Cell{1, -1}));
    EXPECT_EQ(out[1], (Cell{1, 0}));
    EXPECT_EQ(out[2], (Cell{0, -1}));
    // Straight down the screen: (1,1) first; its neighbours lie 1.107 rad off, still taken.
    ASSERT_EQ(stickDirectionOrder(0, 1, {0, 0}, out), 3);
    EXPECT_EQ(out[0], (Cell{1, 1}));

    // Halfway between (1,-1) at 0 rad and (1,0) at 0.4636 rad, nudged 3 degrees each way.
    const float mid = 0.4636f / 2, nudge = 0.0262f;
    stickDirectionOrder(std::cos(mid - nudge), std::sin(mid - nudge), {1, 0}, out);
    EXPECT_EQ(out[0], (Cell{1, 0})) << "the earlier step keeps a wobble of under 6 degrees";
    stickDirectionOrder(std::cos(mid - nudge), std::sin(mid - nudge), {0, 0}, out);
    EXPECT_EQ(out[0], (Cell{1, -1}));
    // 0.12 rad apart is more than the 6 degrees of slack: the better step wins.
    stickDirectionOrder(std::cos(mid - 0.06f), std::sin(mid - 0.06f), {1, 0}, out);
    EXPECT_EQ(out[0], (Cell{1, -1}));
}

TEST(MotionRules, ResyncWalksShortDistancesAndSnapsTheRest) {
    // Row 0 is y = 0. The cell (5, 6) is a wall: the diagonal from (5, 5) to (6, 6) cuts its corner.
    const WalkMap walk = asciiMap({
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        ".....#....",
        "..........",
        "..........",
        "..........",
    });
    const CellKeySet none;
    // A knight's move (2, 1) round the refused corner: the straight cell first.
    EXPECT_EQ(resyncWalk(walk, none, {5, 5}, {7, 6}), (std::vector<Cell>{{6, 5}, {7, 6}}));
    // Open ground: the diagonal middle cell.
    EXPECT_EQ(resyncWalk(walk, none, {2, 2}, {4, 3}), (std::vector<Cell>{{3, 3}, {4, 3}}));
    EXPECT_EQ(resyncWalk(walk, none, {2, 2}, {3, 3}), (std::vector<Cell>{{3, 3}}));
    EXPECT_TRUE(resyncWalk(walk, none, {4, 6}, {5, 6}).empty()) << "a wall is never walked to";
    EXPECT_EQ(resyncWalk(walk, none, {1, 1}, {1, 1}), (std::vector<Cell>{{1, 1}}));
    const std::vector<Cell> three = resyncWalk(walk, none, {1, 1}, {4, 1});
    EXPECT_EQ(three, (std::vector<Cell>{{2, 1}, {3, 1}, {4, 1}}));
    EXPECT_TRUE(resyncWalk(walk, none, {0, 0}, {5, 0}).empty()) << "five away snaps";
    EXPECT_TRUE(resyncWalk(WalkMap{}, none, {0, 0}, {1, 0}).empty()) << "no grid snaps";
}

}  // namespace
}  // namespace kovrane::test
