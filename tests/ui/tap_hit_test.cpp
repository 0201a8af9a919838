/*
 * Checks the geometry of taps, from the plain shape test and the minimum tap size up to the game's
 * search through a list of boxes. The search looks at lastTapBoxes from the latest box to the
 * earliest, so the order of registration decides what lies on top and what a blocker hides.
 * Drawing code fills tapBoxes, and swapTapBoxes() turns that list into the searched one.
 */
#include "tests/ui/frame_support.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

TapBox box(Rect r, Rect hit, int32_t flags = 0, uint8_t units = 0) { return TapBox{r, hit, units, flags, 0}; }
TapBox blocker(Rect r) { return TapBox{r, r, 0, 0, 1}; }

TEST(HitShape, HalfOpenRectWithSlack) {
    // Covers 10 to 29 on both axes, as the far edge is outside. Slack 12 widens that to -2 to 41.
    Rect r{10, 10, 20, 20};
    struct Case {
        Point p;
        int32_t slack;
        bool hit;
    } cases[] = {{{10, 10}, 0, true}, {{29, 29}, 0, true}, {{30, 10}, 0, false}, {{10, 30}, 0, false},
                 {{9, 10}, 0, false}, {{-2, 10}, 12, true}, {{-3, 10}, 12, false}, {{41, 41}, 12, true},
                 {{42, 41}, 12, false}};
    for (const Case& c : cases) EXPECT_EQ(hitShape(r, 0, c.p, c.slack), c.hit) << c.p.x << "," << c.p.y;
}

TEST(HitShape, CircleUsesTheLargerSideAndIsInclusive) {
    Rect r{0, 0, 20, 10};  // centre (10, 5), radius 10
    EXPECT_TRUE(hitShape(r, Circular, {20, 5}, 0));
    EXPECT_TRUE(hitShape(r, Circular, {10, 15}, 0)) << "outside the rect but inside the circle";
    // 8 right and 8 down of the centre: 64 + 64 = 128, more than 10 x 10 = 100.
    EXPECT_FALSE(hitShape(r, Circular, {18, 13}, 0));
    EXPECT_FALSE(hitShape(r, Circular, {0, 0}, 0)) << "a rect corner is outside the circle";
    // Slack is added to the radius: the point is 13 from the centre and 10 + 3 = 13 still counts.
    EXPECT_TRUE(hitShape(r, Circular, {23, 5}, 3));
}

TEST(MinimumTap, GrowsShortSidesAroundTheCentreOnTouchLayouts) {
    MetricsGuard guard;
    ScreenMetrics::uiScale = 1.0f;
    EXPECT_EQ(minTapSize(), 53);
    // The width lacks 33, of which 16 go to the left: 100 - 16 = 84. The height is already above
    // 53 and stays.
    EXPECT_EQ(growToMinTap({100, 100, 20, 60}), (Rect{84, 100, 53, 60}));
    ScreenMetrics::uiScale = 1.44f;
    EXPECT_EQ(minTapSize(), 37);  // ceil(36.25)
    pcLayout = 0;
    // The 10 by 10 target grows to 37, so it starts at 100 - 13 = 87 and takes x 95. With pcLayout
    // at 1 it is not grown and 95 misses.
    EXPECT_TRUE(hitTapTarget({95, 105}, {100, 100, 10, 10}, false));
    pcLayout = 1;
    EXPECT_FALSE(hitTapTarget({95, 105}, {100, 100, 10, 10}, false));
}

struct HitFixture : ::testing::Test {
    MetricsGuard guard;
    Game g;
    void SetUp() override { ScreenMetrics::uiScale = 1.0f; }
    bool hit(Point p, TapBox& out) { return g.hitTapBox(p, out); }
};

TEST_F(HitFixture, BlockerHidesWhatWasRegisteredBeforeIt) {
    // The blocker covers 0 to 199. It ends the search for the box before it, while the box
    // registered after it is found first.
    g.ui.lastTapBoxes = {box({0, 0, 100, 100}, {0, 0, 100, 100}), blocker({0, 0, 200, 200}),
                      box({150, 150, 20, 20}, {150, 150, 20, 20})};
    TapBox out;
    EXPECT_FALSE(hit({50, 50}, out)) << "under the panel";
    ASSERT_TRUE(hit({155, 155}, out));
    EXPECT_EQ(out.rect, (Rect{150, 150, 20, 20}));
    EXPECT_TRUE(hit({250, 250}, out) == false);
}

TEST_F(HitFixture, BlockerIsTestedWithItsRectOnly) {
    // The blocker's hit rect covers 50, 50 but its drawn rect starts at x 200. Testing the hit
    // rect would hide the first box.
    g.ui.lastTapBoxes = {box({0, 0, 100, 100}, {0, 0, 100, 100}), TapBox{{200, 0, 10, 10}, {0, 0, 300, 300}, 0, 0, 1}};
    TapBox out;
    EXPECT_TRUE(hit({50, 50}, out));
}

TEST_F(HitFixture, DrawnRectWinsOverANeighboursGrownHitRect) {
    // Two small buttons side by side; the later one's grown hit rect covers part of the first.
    g.ui.lastTapBoxes = {box({100, 100, 20, 20}, {84, 84, 53, 53}), box({122, 100, 20, 20}, {106, 84, 53, 53})};
    TapBox out;
    ASSERT_TRUE(hit({115, 110}, out));
    EXPECT_EQ(out.rect.x, 100) << "inside the first button's drawn area";
    ASSERT_TRUE(hit({121, 110}, out));
    EXPECT_EQ(out.rect.x, 122) << "in the gap: the later box's grown area";
    ASSERT_TRUE(hit({90, 110}, out));
    EXPECT_EQ(out.rect.x, 100);
}

TEST_F(HitFixture, TopMostBoxWinsAndUnitsBoxesUseTheUnitPoint) {
    ScreenMetrics::uiScale = 2.0f;
    g.ui.lastTapBoxes = {box({0, 0, 500, 500}, {0, 0, 500, 500}), box({10, 10, 10, 10}, {10, 10, 10, 10}, 0, 1)};
    TapBox out;
    // Pixel 30 is outside the small box's 10 to 19, so this hit proves the point was converted.
    ASSERT_TRUE(hit({30, 30}, out));  // 15, 15 in units
    EXPECT_EQ(out.inUnits, 1);
    ASSERT_TRUE(hit({50, 50}, out));  // 25, 25 in units: outside the unit box
    EXPECT_EQ(out.inUnits, 0);
}

TEST_F(HitFixture, BlockTapsRegistersOnlyOutsidePressScopesAndWithASize) {
    // A height of 0 covers nothing, so no blocker is registered.
    g.blockTaps({0, 0, 10, 0});
    EXPECT_TRUE(g.ui.tapBoxes.empty());
    pressNesting = 1;
    g.blockTaps({0, 0, 10, 10});
    EXPECT_TRUE(g.ui.tapBoxes.empty());
    // The nesting count lives outside the game, so it has to go back to 0 here, or later boxes
    // would stay unregistered.
    pressNesting = 0;
    g.blockTaps({0, 0, 10, 10});
    ASSERT_EQ(g.ui.tapBoxes.size(), 1u);
    EXPECT_EQ(g.ui.tapBoxes[0].blocker, 1);
}

TEST_F(HitFixture, SwapKeepsStorageAndEmptiesThisFrame) {
    g.ui.tapBoxes = {box({1, 1, 1, 1}, {1, 1, 1, 1})};
    // The reserved storage starts in the other list. Finding it in tapBoxes after the swap shows
    // the two buffers trade places and are reused from frame to frame.
    g.ui.lastTapBoxes.reserve(64);
    g.swapTapBoxes();
    EXPECT_EQ(g.ui.lastTapBoxes.size(), 1u);
    EXPECT_TRUE(g.ui.tapBoxes.empty());
    EXPECT_GE(g.ui.tapBoxes.capacity(), 64u);
}

}  // namespace
}  // namespace kovrane::test
