/*
 * Feeds a game mouse, finger and app events and checks how a press on a drawn box is held and
 * later replayed as one click. Boxes are published with frame() before the press, because pointers
 * are tested against the last finished frame. A held press stays in g->ui.press until a release, a
 * vanished box or the move to the background ends it. Whether a press got through is read from the
 * walk order it leaves in the world, which walked() returns and clears.
 */
#include "tests/control/walk_grid.h"
#include "tests/ui/frame_support.h"
#include "hud/HudLayout.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// A world game with the mouse in use, view pixels = window pixels, open ground round the
// camera: a press that reaches the world walks to the cell under it.
struct CaptureFixture : ::testing::Test {
    MetricsGuard guard;
    std::unique_ptr<Game> g = worldGame();
    // No cell of the 64 by 64 map has negative coordinates, so this cannot be mistaken for a real
    // walk target.
    static constexpr Cell none{-1, -1};

    void SetUp() override {
        // At scale 1 units and view pixels are the same, so box numbers and mouse points compare
        // directly.
        ScreenMetrics::uiScale = 1.0f;
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        g->control.mouseInUse = true;
        g->world.map.walk = openMap(64, 64);
        g->cameraX = cellToWorldX(32, 32);
        g->cameraY = cellToWorldY(32, 32);
        // The clicks below are meant for the world: the HUD's minimap, which takes taps, is not shown.
        hud::resetLayoutState();
        HudLayout::placement(HudLayout::profile(), HudLayout::pieceIndex("minimap")).gone = true;
    }
    // The layout is changed through static calls and not through g, so it would outlive the
    // fixture without this reset.
    void TearDown() override { hud::resetLayoutState(); }
    // One frame that draws the given boxes.
    void frame(const std::vector<TapBox>& boxes) {
        g->ui.tapBoxes = boxes;
        // The swap makes these the last frame's boxes, the list that hits are searched in. A held
        // press is also checked here: it goes on only if its box was drawn again.
        g->swapTapBoxes();
    }
    // Drawn and hit rect are the same, so no grown area blurs the distances in the tests.
    static TapBox button(Rect r, int32_t flags = 0) { return TapBox{r, r, 0, flags, 0}; }
    // The cell the world was last told to walk to (none when no press reached it), forgotten after.
    Cell walked() {
        const Cell c = g->control.intent.code == IntentWalk ? g->control.intent.cell : none;
        // Clearing the intent lets the next call report only a press that came after this one.
        g->resetIntent();
        return c;
    }
    Cell cellAt(int x, int y) const { return g->cellAtScreen({x, y}); }
};

TEST_F(CaptureFixture, PressAndReleaseOverTheBoxGiveExactlyOneReplayedClick) {
    // If both points gave the same cell, a replay at the release point would pass the check below
    // unnoticed.
    ASSERT_NE(cellAt(120, 110), cellAt(175, 135)) << "the press and the release lie on different cells";
    frame({button({100, 100, 80, 40})});
    g->handleEvent(mouseButton(true, 120, 110));
    EXPECT_TRUE(g->ui.press.captured);
    EXPECT_EQ(walked(), none) << "the live press is consumed by the capture";
    g->handleEvent(mouseMotion(175, 135));
    // The box is drawn again while the button is down, as in a real frame; leaving it out would
    // end the capture.
    frame({button({100, 100, 80, 40})});
    g->handleEvent(mouseButton(false, 175, 135));

    EXPECT_EQ(walked(), cellAt(120, 110)) << "the replay is the saved press, at the press point";
    EXPECT_FALSE(g->ui.press.captured);
    EXPECT_FALSE(g->ui.press.replaying);
    g->handleEvent(mouseButton(false, 175, 135));
    EXPECT_EQ(walked(), none) << "one click only";
}

TEST_F(CaptureFixture, MovingMoreThanTwelveUnitsAwayDisarmsForGood) {
    frame({button({100, 100, 80, 40})});
    g->now = 3.0f;
    g->handleEvent(mouseButton(true, 120, 110));
    g->handleEvent(mouseMotion(180 + 12, 110));  // 13 units right of the last column
    // Leaving the box clears stillOver but keeps the capture, so the coming release is still
    // swallowed and does not reach the world.
    EXPECT_FALSE(g->ui.press.stillOver);
    EXPECT_TRUE(g->ui.press.captured);
    EXPECT_EQ(g->ui.press.releasedRect, (Rect{100, 100, 80, 40}));
    EXPECT_FLOAT_EQ(g->ui.press.releasedTime, 3.0f);
    g->handleEvent(mouseMotion(120, 110));  // coming back does not re-arm
    g->handleEvent(mouseButton(false, 120, 110));
    EXPECT_EQ(walked(), none);
    EXPECT_FALSE(g->ui.press.captured);
}

TEST_F(CaptureFixture, TwelveUnitsOutsideStillCounts) {
    frame({button({100, 100, 80, 40})});
    g->handleEvent(mouseButton(true, 120, 110));
    // The last point that counts: the box covers x 100 to 179 and y from 100, so with 12 units of
    // slack x runs from 88 to 191 and y starts at 88.
    g->handleEvent(mouseMotion(180 + 11, 100 - 12));
    EXPECT_TRUE(g->ui.press.stillOver);
    g->handleEvent(mouseButton(false, 180 + 11, 100 - 12));
    EXPECT_EQ(walked(), cellAt(120, 110));
}

TEST_F(CaptureFixture, ReleaseFarAwayWithoutMotionGivesNoClick) {
    frame({button({100, 100, 80, 40})});
    g->handleEvent(mouseButton(true, 120, 110));
    // No motion event has cleared stillOver, so the release has to test its own position.
    g->handleEvent(mouseButton(false, 600, 500));
    EXPECT_EQ(walked(), none);
}

TEST_F(CaptureFixture, ActOnPressBoxGetsItsPressAtOnceAndNoClick) {
    frame({button({300, 200, 60, 60}, ActOnPress)});
    g->handleEvent(mouseButton(true, 320, 220));
    EXPECT_TRUE(g->ui.press.captured) << "the pressed look still shows";
    EXPECT_FALSE(g->ui.press.clickOnRelease);
    // Reading the order here also clears it, so the check after the release sees only what the
    // release did.
    EXPECT_EQ(walked(), cellAt(320, 220)) << "the press goes on at once";
    g->handleEvent(mouseButton(false, 320, 220));
    EXPECT_EQ(walked(), none) << "and the release gives no click";
}

TEST_F(CaptureFixture, PassiveBoxAndEmptySpaceAreNotCaptured) {
    frame({button({300, 200, 60, 60}, Passive)});
    g->handleEvent(mouseButton(true, 320, 220));
    EXPECT_FALSE(g->ui.press.captured);
    EXPECT_EQ(walked(), cellAt(320, 220));
    // The first press was never released, but as nothing was captured the next one also goes
    // straight to the world.
    g->handleEvent(mouseButton(true, 600, 300));
    EXPECT_FALSE(g->ui.press.captured);
    EXPECT_EQ(walked(), cellAt(600, 300));
}

TEST_F(CaptureFixture, BoxGoneFromTheFrameEndsTheCapture) {
    frame({button({100, 100, 80, 40})});
    g->handleEvent(mouseButton(true, 120, 110));
    frame({});  // its window closed
    EXPECT_FALSE(g->ui.press.captured);
    // The capture ended with the frame, so this release finds no saved press to replay.
    g->handleEvent(mouseButton(false, 120, 110));
    EXPECT_EQ(walked(), none);
}

TEST_F(CaptureFixture, LongPressFiredGivesNoClick) {
    frame({button({100, 100, 80, 40})});
    g->handleEvent(mouseButton(true, 120, 110));
    // Set by hand in place of a real long press; the release must then drop the click although the
    // pointer never left the box.
    g->ui.press.longPressFired = 1;
    g->handleEvent(mouseButton(false, 120, 110));
    EXPECT_EQ(walked(), none);
}

TEST_F(CaptureFixture, InTheWorldFingersDriveTheCaptureAndTouchMadeMouseEventsAreIgnored) {
    // Finger positions run from 0 to 1 across the window, so a size of 1000 turns 0.12, 0.11 into
    // 120, 110, the point the mouse tests use.
    g->windowW = 1000;
    g->windowH = 1000;
    frame({button({100, 100, 80, 40})});
    // SDL marks mouse events it makes from touches with this id. Taking both them and the finger
    // events would count one tap twice.
    g->handleEvent(mouseButton(true, 120, 110, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(g->ui.press.captured);
    EXPECT_EQ(walked(), none);
    g->handleEvent(finger(SDL_FINGERDOWN, 7, 0.12f, 0.11f));
    EXPECT_TRUE(g->ui.press.captured);
    EXPECT_FALSE(g->ui.press.isMouse);
    // Another finger's release does not touch the capture.
    g->handleEvent(finger(SDL_FINGERUP, 8, 0.12f, 0.11f));
    EXPECT_TRUE(g->ui.press.captured);
    EXPECT_EQ(walked(), none);
    g->handleEvent(finger(SDL_FINGERUP, 7, 0.12f, 0.11f));
    EXPECT_EQ(walked(), cellAt(120, 110));
}

TEST_F(CaptureFixture, SecondPointerIsNotCapturedWhileOneHoldsABox) {
    g->windowW = 1000;
    g->windowH = 1000;
    frame({button({100, 100, 80, 40}), button({300, 300, 80, 40})});
    g->handleEvent(finger(SDL_FINGERDOWN, 1, 0.12f, 0.11f));
    EXPECT_EQ(walked(), none);
    // The point 310, 310 lies inside the second box, yet only one press can be held at a time.
    g->handleEvent(finger(SDL_FINGERDOWN, 2, 0.31f, 0.31f));
    EXPECT_EQ(g->ui.press.fingerId, 1);
    EXPECT_EQ(walked(), cellAt(310, 310)) << "the second finger's press flows on uncaptured";
}

TEST_F(CaptureFixture, NoCaptureWhileTheEntryGateCoversTheWorld) {
    frame({button({100, 100, 80, 40})});
    g->world.worldGate.alpha = 0.5f;
    // False means the capture did not consume the event.
    EXPECT_FALSE(g->handlePointer(mouseButton(true, 120, 110)));
    EXPECT_FALSE(g->ui.press.captured);
}

TEST_F(CaptureFixture, PreGameScreensTakeTouchMadeMouseEvents) {
    g->screen = 0;
    frame({button({100, 100, 80, 40})});
    // The reverse of the world's rule: here the mouse event made from a touch is taken and the
    // finger event is left alone.
    EXPECT_TRUE(g->handlePointer(mouseButton(true, 120, 110, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(g->handlePointer(finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f)));
}

TEST_F(CaptureFixture, BackgroundEndsTheCaptureAndStartsTheFade) {
    frame({button({100, 100, 80, 40})});
    // The clock is set before the press so that the release time checked below can only come from
    // it.
    g->now = 1.5f;
    g->handleEvent(mouseButton(true, 120, 110));
    g->handleEvent(simpleEvent(SDL_APP_DIDENTERBACKGROUND));
    EXPECT_TRUE(g->net.inBackground);
    EXPECT_FALSE(g->ui.press.captured);
    EXPECT_FLOAT_EQ(g->ui.press.releasedTime, 1.5f);
}

TEST_F(CaptureFixture, UnitsBoxesAreHitWithTheUnitPoint) {
    ScreenMetrics::uiScale = 2.0f;
    frame({TapBox{{50, 50, 40, 20}, {50, 50, 40, 20}, 1, 0, 0}});
    g->handleEvent(mouseButton(true, 110, 110));  // 55, 55 in units
    ASSERT_TRUE(g->ui.press.captured);
    // 2 x 102 = 204 pixels is 102 units. The box ends before 90, so with slack 101 is the last
    // column inside.
    g->handleEvent(mouseMotion(2 * (90 + 12), 110));  // 13 units right: out
    EXPECT_FALSE(g->ui.press.stillOver);
}

}  // namespace
}  // namespace kovrane::test
