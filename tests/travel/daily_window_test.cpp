// The daily window and its HUD button on the software renderer, 960 and 1600 units wide: boxes drawn on the gauge
// at their thresholds with their pictures and the ready box's pulse, the calendar's 28-day cap with stamps, dimmed
// claimed rewards and today's row, the clicks with the requests they send byte for byte, and the button with its
// icon and red dot.

#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "hud/HudSolverMath.h"
#include "tests/ui/kit_fixture.h"
#include "tests/ui/window_support.h"
#include "travel/Daily.h"
#include "ui/TapBox.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace kovrane::test {
namespace {

constexpr uint32_t kBoxClosed = argb(120, 70, 30), kBoxOpen = argb(40, 200, 220), kBoxReady = argb(250, 220, 40),
                   kStamp = argb(220, 30, 30), kLineIcon = argb(30, 220, 90), kDot = argb(255, 0, 255);

Point dailyMiddle(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

int32_t brightness(uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); }

// Every channel within 2 of the expected colour's.
bool nearColour(uint32_t c, uint32_t want) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((c >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 2) return false;
    return true;
}

struct DailyWindowView : KitFixture, ::testing::WithParamInterface<int> {
    DailyWindowView() : KitFixture(GetParam(), 640) {}
    ScriptedLink link;
    DrivenClock clock;
    int savedProfile = HudLayout::profile();

    void SetUp() override {
        KitFixture::SetUp();
        ScreenMetrics::width = GetParam();
        ScreenMetrics::height = 640;
        // The narrow screen has insets: a safe area of 872 units, narrower than the window's 920.
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = GetParam() < 1136 ? 44 : 0;
        ScreenMetrics::uiScale = 1;
        game->screen = 3;
        game->world.worldGate.alpha = 0;
        game->ui.appearFactor = 1;
        link.install(*game);
        clock.advanceMs(100000);
        game->now = 50;
        DailyState& s = daily();
        s.loaded = true;
        s.open = true;
        s.pointsMax = 100;
        s.points = 35;
        s.boxes = {{0, 2, {{3, 0, 300}}}, {50, 0, {{2, 0, 2}}}, {150, 1, {{1, 901, 1}}}};
        s.tasks = {{1, "보스 사냥터에 가 보기", 0, 1, 20, false}, {2, "퀘스트 하나 하기", 0, 1, 20, false},
                   {1, "다 한 일", 1, 1, 20, true}};
        for (int i = 0; i < 30; ++i) s.dayRewards.push_back({{3, 0, 100}});
        s.stampsTaken = 3;
        s.stampReady = true;
    }
    void TearDown() override {
        hud::resetLayoutState();
        hud::resetSolvers();
        HudLayout::setProfile(savedProfile);
        KitFixture::TearDown();
    }
    DailyState& daily() { return game->travel.daily; }
    DailyFrame frame() const {
        return dailyFrame(ScreenMetrics::safeLeft, ScreenMetrics::width - ScreenMetrics::safeRight);
    }
    void pictures() {
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/daily/box_closed.png", 96, 96, kBoxClosed));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/daily/box_open.png", 96, 96, kBoxOpen));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/daily/box_ready.png", 96, 96, kBoxReady));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/daily/stamp.png", 40, 40, kStamp));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/daily/line_icon.png", 64, 64, kLineIcon));
    }
    void draw() {
        boxes().clear();
        clear();
        game->drawDaily();
    }
    bool tapBoxAt(Rect r) {
        for (const TapBox& b : boxes())
            if (!b.blocker && b.rect == r) return true;
        return false;
    }
    bool clickAt(Point p) { return game->onDailyClick(packClick(p.x, p.y)); }
    std::vector<Packet> takeSent() {
        std::vector<Packet> out = link.sent;
        link.sent.clear();
        return out;
    }
    int32_t sumIn(Rect r) const {
        int32_t sum = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) sum += brightness(px(x, y));
        return sum;
    }
};

TEST_P(DailyWindowView, BoxesSitOnTheGaugeByThresholdWithTheirPictures) {
    ASSERT_NO_FATAL_FAILURE(pictures());
    daily().tab = 1;
    game->now = static_cast<float>(M_PI / 8);  // sin(4 now) = 1: the ready glow at full strength
    draw();
    const DailyFrame f = frame();
    const Rect bar = dailyPointsBarRect(f);
    const uint32_t expected[] = {kBoxOpen, kBoxClosed, kBoxReady};
    const int32_t centres[] = {bar.x, bar.x + bar.w / 2, bar.x + bar.w};  // 0, 50 and 150 (clamped) of 100
    for (size_t i = 0; i < daily().boxes.size(); ++i) {
        const Rect r = dailyBoxRect(f, daily().boxes[i].threshold, 100);
        EXPECT_EQ(r.x + r.w / 2, centres[i]) << i;
        EXPECT_TRUE(tapBoxAt(r)) << "box " << i << " presses as one";
        EXPECT_TRUE(nearColour(px(r.x + r.w / 2, r.y + r.h / 2), expected[i])) << "box " << i;
        // The picture's place: 6 units out to the sides, 10 up, square.
        EXPECT_TRUE(nearColour(px(r.x - 6, r.y - 10), expected[i])) << "box " << i;
        EXPECT_TRUE(nearColour(px(r.x + r.w + 5, r.y + r.w + 1), expected[i])) << "box " << i;
        EXPECT_FALSE(nearColour(px(r.x - 7, r.y + 20), expected[i])) << "box " << i;
        EXPECT_FALSE(nearColour(px(r.x + 20, r.y + r.w + 2), expected[i])) << "box " << i;
    }

    // At the other end of the pulse the glow is faint: the closed box shows through.
    game->now = static_cast<float>(3 * M_PI / 8);
    draw();
    const Rect ready = dailyBoxRect(f, 150, 100);
    const uint32_t faint = px(ready.x + 36, ready.y + 36);
    EXPECT_FALSE(nearColour(faint, kBoxReady));
    EXPECT_FALSE(nearColour(faint, kBoxClosed));
    // alpha 110 of 255 over the closed box
    EXPECT_NEAR(static_cast<int>((faint >> 16) & 0xFF), 120 + (250 - 120) * 110 / 255, 2);
}

TEST_P(DailyWindowView, BoxesFallBackToTheirFirstRewardWithoutPictures) {
    daily().tab = 1;
    daily().boxes = {{50, 0, {{3, 0, 300}}}, {50, 2, {{3, 0, 300}}}};  // the same place: a locked one dims
    draw();
    const Rect r = dailyBoxRect(frame(), 50, 100);
    const int32_t bothDrawn = sumIn(r);
    daily().boxes = {{50, 2, {{3, 0, 300}}}};
    draw();
    EXPECT_LT(bothDrawn, sumIn(r)) << "the locked box's dim lies over the opened one";
    EXPECT_TRUE(tapBoxAt(r));
}

TEST_P(DailyWindowView, CalendarShowsAtMostFourWeeksWithStampsOnClaimedDays) {
    ASSERT_NO_FATAL_FAILURE(pictures());
    draw();
    const DailyFrame f = frame();
    for (int32_t i = 0; i < 28; ++i) EXPECT_TRUE(tapBoxAt(dailyDayCellRect(f, i))) << "day " << i + 1;
    EXPECT_FALSE(tapBoxAt(dailyDayCellRect(f, 28))) << "day 29 of a 30-day round";
    EXPECT_FALSE(tapBoxAt(dailyDayCellRect(f, 29)));

    const int32_t m = dailyDayCellWidth(f);
    EXPECT_EQ(m, (f.w - 116) / 7) << "the cells narrow with the window";
    for (int32_t i = 0; i < 6; ++i) {
        const Rect cell = dailyDayCellRect(f, i);
        const bool claimed = i < 3;
        EXPECT_EQ(px(cell.x + m - 22, cell.y + 21) == kStamp, claimed) << "stamp on day " << i + 1;
    }
    // A claimed day's reward is dimmed; the same reward on an open day is not.
    // (their left halves: the stamp overlaps the claimed one's right edge)
    Rect claimed = dailyDayRewardRect(dailyDayCellRect(f, 1), 1, 0), open = dailyDayRewardRect(dailyDayCellRect(f, 5), 1, 0);
    claimed.w = open.w = claimed.w / 2;
    EXPECT_LT(sumIn(claimed) * 10, sumIn(open) * 8);
    // Today's stamp (day 4) is the selected row.
    const Rect today = dailyDayCellRect(f, 3), later = dailyDayCellRect(f, 4);
    EXPECT_GT(int(px(today.x + 3, today.y + 88) & 0xFF), int(px(later.x + 3, later.y + 88) & 0xFF) + 30);
}

TEST_P(DailyWindowView, StampWithoutItsPictureIsATickedBox) {
    daily().stampReady = false;  // day 1 is no selected row when unclaimed below
    draw();
    const Rect cell = dailyDayCellRect(frame(), 0);
    const Rect box{cell.x + cell.w - 30, cell.y + 4, 26, 26};
    EXPECT_NE(px(box.x + 13, box.y + 13), kStamp);
    const int32_t ticked = sumIn(box);
    daily().stampsTaken = 0;
    draw();
    EXPECT_NE(sumIn(box), ticked) << "nothing drawn there on an unclaimed day";
}

TEST_P(DailyWindowView, ClicksOnTheCheckInTab) {
    const DailyFrame f = frame();
    const Rect claim = dailyClaimRect(f);
    EXPECT_TRUE(clickAt(dailyMiddle(claim)));
    EXPECT_EQ(takeSent(), (std::vector<Packet>{frameOf(msg::DailyCheckInRequest, {2})}));
    game->now += 1;
    EXPECT_TRUE(clickAt({claim.x + claim.w, claim.y + 10})) << "right edge excluded, still taken";
    EXPECT_TRUE(clickAt({claim.x + 10, claim.y + claim.h})) << "below the button";
    EXPECT_TRUE(takeSent().empty());
    EXPECT_TRUE(clickAt({claim.x, claim.y + claim.h - 1}));
    EXPECT_EQ(takeSent().size(), 1u);

    game->now += 1;
    daily().stampReady = false;
    EXPECT_TRUE(clickAt(dailyMiddle(claim)));
    EXPECT_TRUE(takeSent().empty()) << "nothing to claim";

    EXPECT_TRUE(clickAt(dailyMiddle(dailyTabRect(f, 1))));
    EXPECT_EQ(daily().tab, 1);
    EXPECT_TRUE(clickAt(dailyMiddle(dailyTabRect(f, 0))));
    EXPECT_EQ(daily().tab, 0);

    daily().loaded = false;
    daily().stampReady = true;
    EXPECT_TRUE(clickAt(dailyMiddle(claim))) << "taken with nothing loaded";
    EXPECT_TRUE(takeSent().empty());
    EXPECT_TRUE(clickAt(dailyMiddle(dailyTabRect(f, 1)))) << "tabs still switch";
    EXPECT_EQ(daily().tab, 1);

    const Rect close = closeButtonRect(dailyWindowRect(f));
    EXPECT_TRUE(clickAt(dailyMiddle(close)));
    EXPECT_FALSE(daily().open);
    EXPECT_FALSE(clickAt(dailyMiddle(claim))) << "a closed window takes nothing";
}

TEST_P(DailyWindowView, ClicksOnTheTasksTab) {
    const DailyFrame f = frame();
    daily().tab = 1;
    // The ready box (index 2) opens; a locked or an opened one tells its rewards.
    EXPECT_TRUE(clickAt(dailyMiddle(dailyBoxRect(f, 150, 100))));
    EXPECT_EQ(takeSent(), (std::vector<Packet>{frameOf(msg::DailyCheckInRequest, {3, 2})}));
    EXPECT_TRUE(clickAt(dailyMiddle(dailyBoxRect(f, 50, 100))));
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(game->noticeText, "50점 상자 · 뽑기권 x2");
    EXPECT_FLOAT_EQ(game->noticeSeconds, 3.5f);
    game->language = 1;
    EXPECT_TRUE(clickAt(dailyMiddle(dailyBoxRect(f, 0, 100))));
    EXPECT_EQ(game->noticeText, "0分宝箱 · 300 DN");
    EXPECT_TRUE(takeSent().empty());

    // A done task has no go button: a click there does nothing.
    EXPECT_TRUE(clickAt(dailyMiddle(dailyGoRect(dailyTaskRect(f, 2)))));
    EXPECT_TRUE(daily().open);

    // Quest travel without a quest: the window closes and that is all.
    EXPECT_TRUE(clickAt(dailyMiddle(dailyGoRect(dailyTaskRect(f, 1)))));
    EXPECT_FALSE(daily().open);
    EXPECT_FALSE(game->travel.mapWindow.open);
    EXPECT_TRUE(takeSent().empty());

    // The boss grounds.
    daily().open = true;
    EXPECT_TRUE(clickAt(dailyMiddle(dailyGoRect(dailyTaskRect(f, 0)))));
    EXPECT_FALSE(daily().open);
    EXPECT_TRUE(game->travel.mapWindow.open);
}

TEST_P(DailyWindowView, ButtonShowsWithDataAndCarriesTheDot) {
    ASSERT_NO_FATAL_FAILURE(pictures());
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_badge_dot", kDot));
    loadKit();
    hud::resetLayoutState();
    hud::resetSolvers();
    pcLayout = 1;
    HudLayout::setProfile(2);
    game->now = 0.1f;  // the dot's bright phase

    daily().loaded = false;
    hud::setDailyShown(true);
    clear();
    game->drawDailyButton();
    EXPECT_FALSE(hud::dailyShown) << "no data, no button";
    const Rect r = hud::dailyButtonRect(false);
    ASSERT_GT(r.x, -9000);
    EXPECT_EQ(px(r.x + r.w / 2, r.y + r.h / 2), kBlack);

    daily().loaded = true;
    clear();
    game->drawDailyButton();
    EXPECT_TRUE(hud::dailyShown);
    EXPECT_EQ(hud::dailyButtonRect(false), r);
    EXPECT_EQ(px(r.x + r.w / 2, r.y + r.h / 2), kLineIcon);
    EXPECT_EQ(px(r.x + r.w - 4, r.y + 4), kDot) << "a stamp to claim";

    daily().stampReady = false;
    daily().boxes = {{20, 2, {}}};
    clear();
    game->drawDailyButton();
    EXPECT_NE(px(r.x + r.w - 4, r.y + 4), kDot) << "nothing to claim";
}

INSTANTIATE_TEST_SUITE_P(Widths, DailyWindowView, ::testing::Values(960, 1600));

}  // namespace
}  // namespace kovrane::test
