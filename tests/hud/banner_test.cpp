// The banner area between the top groups, the notice strip and the ticker strip.

#include "hud/HudBanner.h"
#include "hud/HudLayout.h"
#include "tests/hud/geometry_fixture.h"

namespace kovrane {
namespace {

using Banner = HudGeometry;

TEST_F(Banner, NarrowTopRowDropsTheAreaToTheSecondRow) {
    EXPECT_EQ(hud::plateRightEdge(), 381) << "the pk button within 60 units of the plate belongs to the group";
    EXPECT_EQ(hud::menuLeftEdge(), 585);
    EXPECT_EQ(hud::solveBanner(), (Rect{389, 93, 260, 30}));
    EXPECT_EQ(hud::bannerRect(), (Rect{389, 93, 260, 30}));
    EXPECT_EQ(hud::bannerCenterX(), 519);
    EXPECT_EQ(hud::bannerBottom(), 129);
    EXPECT_EQ(hud::noticeLeftBound(), 389);
    EXPECT_EQ(hud::noticeRightBound(), 685);
    EXPECT_EQ(hud::noticeSpan(), 296);
    EXPECT_EQ(hud::noticeRect(100), (Rect{445, 93, 148, 30}));
    EXPECT_EQ(hud::tickerRect(), (Rect{339, 96, 369, 24})) << "gives up the part beside the plate";

    hud::tickerOffset = 28;
    EXPECT_EQ(hud::bannerBottom(), 157);
    EXPECT_EQ(hud::noticeRect(100).y, 121);
}

TEST_F(Banner, WideTopRowKeepsTheAreaBelowTheMenuRow) {
    touch(1051, 485);
    EXPECT_EQ(hud::menuLeftEdge(), 774);
    EXPECT_EQ(hud::solveBanner(), (Rect{395, 49, 260, 30})) << "6 below the more button and the bag";
    EXPECT_EQ(hud::noticeLeftBound(), 389);
    EXPECT_EQ(hud::noticeRightBound(), hud::quickMenuSlotRect(0).x - 8);
}

TEST_F(Banner, WideTextStartsAtTheLeftBound) {
    const Rect r = hud::noticeRect(400);
    EXPECT_EQ(r, (Rect{389, 93, 448, 30}));
    EXPECT_GT(r.x + r.w, hud::noticeRightBound());
}

TEST_F(Banner, KeepsClearOfThePkTargetFrame) {
    hud::setPkFrameArea(Rect{400, 80, 120, 60});  // over the banner area: floor 146
    EXPECT_EQ(hud::solveBanner().y, 93) << "the solver itself does not know the frame";
    EXPECT_EQ(hud::bannerRect(), (Rect{389, 146, 260, 30}));
    EXPECT_EQ(hud::bannerBottom(), 182);
    EXPECT_EQ(hud::bannerCenterX(), 519);

    // Right of the banner area but inside the ticker's width: the ticker gives up that side.
    hud::setPkFrameArea(Rect{660, 90, 60, 40});
    EXPECT_EQ(hud::bannerRect().y, 93);
    EXPECT_EQ(hud::tickerRect(), (Rect{339, 96, 315, 24}));

    // Left of it, in its rows: the notice strip keeps 8 units from the frame.
    hud::setPkFrameArea(Rect{300, 90, 88, 40});
    EXPECT_EQ(hud::bannerRect().y, 93);
    EXPECT_EQ(hud::noticeRect(240).x, 396);
    hud::setPkFrameArea(Rect{});
    EXPECT_EQ(hud::noticeRect(240).x, 389);
}

TEST_F(Banner, PushedUnderATallObstacleReturnsToTheCentre) {
    moveTo("minimap", 413, 83);  // (450, 90, 104, 104) across the second-row area
    ASSERT_EQ(hud::minimapRect(), (Rect{450, 90, 104, 104}));
    EXPECT_EQ(hud::solveBanner(), (Rect{301, 200, 260, 30}));
}

}  // namespace
}  // namespace kovrane
