/*
 * Checks the scope objects that change shared drawing state for as long as they live, and the
 * press feedback built on them. UiScaleScope and PixelScope switch ScreenMetrics between units and
 * pixels, while PressScope registers a tap box and, for a pressed widget, alters the renderer's
 * scale and the global dim. Scopes nest, so the tests look at the state inside a block and again
 * after it closes. The press look is also tested alone, with the press state and the game time set
 * by hand.
 */
#include "assets/Draw.h"
#include "core/Entry.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "ui/Fill.h"
#include "ui/Scopes.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

struct ScopeFixture : ::testing::Test {
    MetricsGuard guard;
    void SetUp() override {
        ScreenMetrics::width = 1200;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = 48;
        ScreenMetrics::safeRight = 48;
    }
};

// Sizes round down and insets round up, so content stays clear of the screen edges: at 1.25, 48 /
// 1.25 = 38.4 gives 39, and at 1.2, 640 / 1.2 = 533.3 gives 533. At scale 1 the scope still counts
// as active although the numbers do not change.
TEST_F(ScopeFixture, UiScaleScopeConvertsTheMetricsAndRestoresThem) {
    struct Case {
        float scale;
        int32_t w, h, inset;
    } cases[] = {{1.25f, 960, 512, 39}, {1.2f, 1000, 533, 40}, {1.0f, 1200, 640, 48}};
    for (const Case& c : cases) {
        ScreenMetrics::uiScale = c.scale;
        {
            UiScaleScope units;
            EXPECT_TRUE(UiScaleScope::active());
            EXPECT_EQ(ScreenMetrics::width, c.w) << c.scale;
            EXPECT_EQ(ScreenMetrics::height, c.h) << c.scale;
            EXPECT_EQ(ScreenMetrics::safeLeft, c.inset) << c.scale;
            EXPECT_EQ(safeRightEdge(), c.w - c.inset);
        }
        EXPECT_FALSE(UiScaleScope::active());
        EXPECT_EQ(ScreenMetrics::width, 1200);
        EXPECT_EQ(ScreenMetrics::safeLeft, 48);
    }
}

// A scope opened while units are already in force must not divide the metrics a second time, so it
// stays inactive and its end changes nothing.
TEST_F(ScopeFixture, NestedScopesAreFreeAndPixelScopeGoesBackToPixels) {
    ScreenMetrics::uiScale = 1.25f;
    UiScaleScope outer;
    {
        UiScaleScope inner;
        EXPECT_FALSE(inner.isActive);
        EXPECT_EQ(ScreenMetrics::width, 960);
    }
    EXPECT_TRUE(UiScaleScope::active()) << "the inactive inner scope restored nothing";
    {
        PixelScope pixels;
        EXPECT_FALSE(UiScaleScope::active());
        EXPECT_EQ(ScreenMetrics::width, 1200);
        {
            UiScaleScope again;  // links to the outer scope
            EXPECT_TRUE(again.isActive);
            EXPECT_EQ(again.next, &outer);
            EXPECT_EQ(ScreenMetrics::width, 960);
        }
        // When the innermost scope ends, the head of the list points back to outer, although
        // pixels are still in force until the next brace.
        EXPECT_EQ(ScreenMetrics::scopeHead, &outer);
    }
    EXPECT_TRUE(UiScaleScope::active());
    EXPECT_EQ(ScreenMetrics::width, 960);
}

TEST(UnitConversions, RoundOutwardAndFloorPoints) {
    MetricsGuard guard;
    ScreenMetrics::uiScale = 1.5f;
    EXPECT_EQ(unitsToPixels({0, 0, 10, 10}), (Rect{0, 0, 15, 15}));
    // The unit box spans 1.5 to 3 pixels. Its start goes down to 1 and its end stays at 3, hence
    // width 2. A point rounds down instead: 4 / 1.5 = 2.67 gives 2.
    EXPECT_EQ(unitsToPixels({1, 1, 1, 1}), (Rect{1, 1, 2, 2}));
    EXPECT_EQ(pixelsToUnits({4, 5}), (Point{2, 3}));
    EXPECT_EQ(topInset(), 6);  // ceil(5.33)
    ScreenMetrics::uiScale = 1.0f;
    EXPECT_EQ(topInset(), 8);
}

struct PressLookFixture : ::testing::Test {
    Game g;
};

TEST_F(PressLookFixture, PressedButtonShrinksMovesDownAndDims) {
    Rect wide{0, 0, 200, 40}, small{0, 0, 40, 40};
    for (Rect r : {wide, small}) {
        g.ui.press.captured = g.ui.press.stillOver = 1;
        g.ui.press.box.rect = r;
        PressLook look = pressLook(g, r, 0, 0);
        EXPECT_NEAR(look.scale, r.w == 200 ? 0.95f : 0.94f, 1e-6);
        EXPECT_NEAR(look.dy, 1.5f, 1e-6);
        EXPECT_NEAR(look.dim, 0.8f, 1e-6);
        EXPECT_FLOAT_EQ(pressLook(g, r, Passive, 0).scale, 1.0f) << "passive boxes show no press";
        EXPECT_FLOAT_EQ(pressLook(g, r, 0, 1).scale, 1.0f) << "another units flag is another box";
    }
}

TEST_F(PressLookFixture, ReleasedButtonEasesBackOverNinetyMilliseconds) {
    Rect r{0, 0, 200, 40};
    g.ui.press.releasedRect = r;
    g.ui.press.releasedTime = 1.0f;
    g.now = 1.0f;
    EXPECT_NEAR(pressLook(g, r, 0, 0).dy, 1.5f, 1e-5);
    // Half of the 0.09 s has passed, so half of the 1.5 shift is left. The wider tolerance absorbs
    // the float error in the time difference.
    g.now = 1.045f;  // u = 0.5: p = 0.5
    EXPECT_NEAR(pressLook(g, r, 0, 0).dy, 0.75f, 1e-3);
    g.now = 1.09f;
    EXPECT_FLOAT_EQ(pressLook(g, r, 0, 0).dy, 0.0f);
}

// The shake is matched by rect and shows even for a Passive box. The dim climbs from 0.5 to 1 over
// 0.3 s, so after a twelfth of that time it is 0.5 + 0.5 / 12.
TEST_F(PressLookFixture, RefusedButtonShakesForAThirdOfASecond) {
    Rect r{0, 0, 100, 40};
    g.ui.press.shakeRect = r;
    g.ui.press.shakeTime = 2.0f;
    g.now = 2.0f + 0.3f / 12;  // a quarter of the first oscillation
    PressLook look = pressLook(g, r, Passive, 0);
    EXPECT_GT(look.dx, 3.0f);
    EXPECT_LE(look.scale, 0.97f);
    EXPECT_NEAR(look.dim, 0.5f + 0.5f / 12, 1e-4);
    g.now = 2.31f;
    EXPECT_FLOAT_EQ(pressLook(g, r, 0, 0).dx, 0.0f);
    EXPECT_FLOAT_EQ(pressLook(g, r, 0, 0).scale, 1.0f);
}

TEST(PressViewport, KeepsTheCentreWhereItWasMovedByTheShift) {
    PressLook pressed{0.95f, 0, 1.5f, 0.8f};
    // Centre (200, 120) moved 1.5 down: x = lround(200 / 0.95 - 200) = 11, y = lround(121.5 / 0.95 - 120) = 8.
    EXPECT_EQ(pressViewport({0, 0, 400, 300}, {100, 100, 200, 40}, pressed), (Rect{11, 8, 424, 318}));
    PressLook shaking{0.97f, -3.0f, 0, 0.5f};
    // The centre moves from 5 to 2, and 2 / 0.97 - 5 is about -2.9, which is raised to 0.
    EXPECT_EQ(pressViewport({0, 0, 100, 100}, {0, 0, 10, 10}, shaking).x, 0) << "never left of 0";
    PressLook grown{1.2f, 0, 0, 1};
    EXPECT_EQ(pressViewport({5, 5, 100, 100}, {0, 0, 10, 10}, grown), (Rect{5, 5, 102, 102})) << "scale capped at 1";
}

TEST(PressScopeRegistration, OutermostScopeRegistersWithTheMinimumTapSize) {
    MetricsGuard guard;
    Game g;
    ScreenMetrics::uiScale = 1.0f;
    {
        UiScaleScope units;
        Rect hit;
        PressScope outer(g, {100, 100, 20, 20}, 0, hit);
        // Inside a units scope the 20 wide box grows to 53 around its centre, and the result is
        // written to the empty hit that was passed in.
        EXPECT_EQ(hit, (Rect{84, 84, 53, 53}));
        EXPECT_EQ(pressNesting, 1);
        // While outer is open, neither this scope nor blockTaps may add a box, so a tap belongs to
        // the outermost widget.
        PressScope icon(g, {105, 105, 5, 5});
        g.blockTaps({0, 0, 50, 50});
    }
    EXPECT_EQ(pressNesting, 0);
    ASSERT_EQ(g.ui.tapBoxes.size(), 1u) << "neither the inner widget nor the blocker registered";
    EXPECT_EQ(g.ui.tapBoxes[0].inUnits, 1);

    // A hit rect that is already filled in is registered as it stands.
    Rect given{0, 0, 300, 300};
    { PressScope withHit(g, {10, 10, 5, 5}, Circular, given); }
    EXPECT_EQ(g.ui.tapBoxes.back().hitRect, (Rect{0, 0, 300, 300}));
    EXPECT_EQ(g.ui.tapBoxes.back().flags, Circular);
    { PressScope pixels(g, {10, 10, 5, 5}); }
    EXPECT_EQ(g.ui.tapBoxes.back().hitRect, (Rect{10, 10, 5, 5})) << "pixel boxes are not grown";
    { PressScope empty(g, {10, 10, 0, 5}); }
    // The box of zero width added nothing, so the count stays at three.
    EXPECT_EQ(g.ui.tapBoxes.size(), 3u);
}

// Only the viewport's origin decides here, since its size differs from worldViewport in both
// cases. An offset of 1 pixel is tolerated, one of 2 is not.
TEST(PressScopeRegistration, SubViewportWidgetsAreLeftToTheirContainer) {
    MetricsGuard guard;
    HeadlessSdl sdl(400, 300);
    Game g;
    g.renderer = sdl.renderer;
    g.worldViewport = {0, 0, 400, 300};
    SDL_Rect sub{2, 0, 100, 100};
    SDL_RenderSetViewport(sdl.renderer, &sub);
    { PressScope w(g, {0, 0, 10, 10}); }
    EXPECT_TRUE(g.ui.tapBoxes.empty());
    sub.x = 1;
    SDL_RenderSetViewport(sdl.renderer, &sub);
    { PressScope w(g, {0, 0, 10, 10}); }
    EXPECT_EQ(g.ui.tapBoxes.size(), 1u);
}

// The pressed rect is set by hand to the one the scope gets. Scale, viewport, dim and the
// fitVariantsOn switch are shared by later drawing, so each must return to its earlier value.
TEST(PressScopeRegistration, PressedWidgetDrawsScaledDimmedAndRestoresEverything) {
    MetricsGuard guard;
    HeadlessSdl sdl(400, 300);
    Game g;
    g.renderer = sdl.renderer;
    g.worldViewport = {0, 0, 400, 300};
    SDL_Rect vp{0, 0, 400, 300};
    SDL_RenderSetViewport(sdl.renderer, &vp);
    g.ui.press.captured = g.ui.press.stillOver = 1;
    g.ui.press.box.rect = {100, 100, 200, 40};
    float dimBefore = drawDim;
    {
        PressScope w(g, {100, 100, 200, 40});
        float sx = 0, sy = 0;
        SDL_RenderGetScale(sdl.renderer, &sx, &sy);
        EXPECT_NEAR(sx, 0.95f, 1e-6);
        EXPECT_NEAR(drawDim, dimBefore * 0.8f, 1e-6);
        EXPECT_FALSE(fitVariantsOn.load());
    }
    float sx = 0, sy = 0;
    SDL_RenderGetScale(sdl.renderer, &sx, &sy);
    EXPECT_FLOAT_EQ(sx, 1.0f);
    EXPECT_FLOAT_EQ(drawDim, dimBefore);
    EXPECT_TRUE(fitVariantsOn.load());
    SDL_Rect after;
    SDL_RenderGetViewport(sdl.renderer, &after);
    EXPECT_EQ(after.x, 0);
    EXPECT_EQ(after.w, 400);
}

}  // namespace
}  // namespace kovrane::test

namespace kovrane::test {
namespace {

TEST(FillRectBlended, BlendsTheColourUnderTheFade) {
    HeadlessSdl sdl(20, 20);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    // The colour argument holds red in its lowest byte, while the pixel read back is ARGB.
    fillRectBlended(sdl.renderer, {0, 0, 10, 10}, 0xFF0000FFu);  // opaque red
    EXPECT_EQ(sdl.pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(sdl.pixel(15, 15), 0xFF000000u);
    // drawFade is global, so it is put back before the checks.
    float fade = drawFade;
    drawFade = 0.5f;
    fillRectBlended(sdl.renderer, {10, 10, 10, 10}, 0xFFFFFFFFu);
    drawFade = fade;
    uint32_t p = sdl.pixel(15, 15);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 2) << "half white over black";
}

}  // namespace
}  // namespace kovrane::test
