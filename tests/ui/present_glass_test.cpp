/*
 * Checks how glass windows appear, how the HUD beneath them fades and how the backdrop dims, by
 * setting the game's clock by hand and looking at the result. A frame is a presentPass(0) and
 * presentPass(1) pair, and windows, glass rects and backdrops belong between the two calls. What
 * one frame leaves behind is compared with the next, which is how an open window is told from a
 * newly opened or closed one. Most tests read the game's state only; the backdrop tests render in
 * software and read pixels back.
 */
#include "assets/Draw.h"
#include "core/Game.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "ui/Kit.h"
#include "ui/Present.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace kovrane::test {
namespace {

// A game whose kit claims the glass look; drawing of the pieces themselves is not looked at here.
struct GlassFixture : ::testing::Test {
    MetricsGuard guard;
    std::unique_ptr<Game> g = std::make_unique<Game>();
    void SetUp() override {
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        // The entry is put straight into the kit's map, with no file loaded. Its presence is what
        // switches the glass look on, so tests turn the look off by clearing the map.
        KitPiece glass;
        glass.file = "ui_new/test/glass.png";
        glass.fromKit = 1;
        g->ui.kit.pieces["win_panel_glass"] = glass;
        g->ui.uiPresent.loaded = 1;  // no file: the defaults
    }
};

TEST_F(GlassFixture, GlassRectsKeepTheirFirstSeenAcrossPassesAndIgnoreRepeatsAndTheSeventeenth) {
    g->now = 1.0f;
    g->presentPass(0);
    g->registerGlassRect({10, 10, 100, 100});
    g->registerGlassRect({10, 10, 100, 100});
    // Neither the repeat above nor this rect without width adds an entry, so one remains.
    g->registerGlassRect({0, 0, 0, 50});
    EXPECT_EQ(g->ui.glassRects.size(), 1u);
    g->presentPass(1);
    g->now = 1.5f;
    g->presentPass(0);
    g->registerGlassRect({10, 10, 100, 100});
    // Each x differs, so all 20 are new. With the one already there only 15 more fit under the
    // limit of 16, and the rest are dropped.
    for (int i = 0; i < 20; ++i) g->registerGlassRect({200 + i, 0, 10, 10});
    ASSERT_EQ(g->ui.glassRects.size(), 16u);
    // The first rect was also there in the previous frame and keeps its time; the new ones start
    // at the current one.
    EXPECT_FLOAT_EQ(g->ui.glassRects[0].firstSeen, 1.0f);
    EXPECT_FLOAT_EQ(g->ui.glassRects[1].firstSeen, 1.5f);
    g->presentPass(1);
    EXPECT_EQ(g->ui.lastGlassRects.size(), 16u);
    g->registerGlassRect({500, 500, 10, 10});
    EXPECT_EQ(g->ui.glassRects.size(), 16u) << "outside the windows pass";
}

TEST_F(GlassFixture, AWindowDrawnInConsecutivePassesKeepsItsOpenTime) {
    g->now = 2.0f;
    g->presentPass(0);
    { PresentScope s(*g, 1); }
    g->presentPass(1);
    g->now = 2.1f;
    g->presentPass(0);
    {
        PresentScope s(*g, 1);
        EXPECT_NEAR(s.ageMs, 100, 0.01);
        // The opening eases out over 350 ms: at 100 ms it is 1 - (1 - 0.286)^2, about 0.49.
        EXPECT_NEAR(g->ui.appearFactor, 1 - (1 - 100.0f / 350) * (1 - 100.0f / 350), 1e-5);
        EXPECT_EQ(g->ui.presentTop, &s);
        EXPECT_EQ(g->assets.outlineRing, 1);
    }
    // The end of the scope puts the shared values back, or everything drawn afterwards would be
    // scaled too.
    EXPECT_EQ(g->ui.presentTop, nullptr);
    EXPECT_FLOAT_EQ(g->ui.appearFactor, 1);
    g->presentPass(1);
    // Closed for one pass, then drawn again: it animates again.
    g->now = 2.2f;
    g->presentPass(0);
    g->presentPass(1);
    g->now = 2.3f;
    g->presentPass(0);
    {
        PresentScope s(*g, 1);
        // Had the opening at 2.0 been remembered across the empty frame, the age would be 300.
        EXPECT_NEAR(s.ageMs, 0, 0.01);
    }
    g->presentPass(1);
}

TEST_F(GlassFixture, MotionOffShowsWindowsAtOnce) {
    g->options.lessMotion = true;
    g->now = 3.0f;
    g->presentPass(0);
    PresentScope s(*g, 2);
    EXPECT_TRUE(s.isActive);
    EXPECT_FALSE(s.applied);
    // An age far beyond any animation's length makes the window count as fully open from its first
    // frame. The scope stays active but applies no transform.
    EXPECT_FLOAT_EQ(s.ageMs, 1e9f);
    EXPECT_FLOAT_EQ(g->ui.appearFactor, 1);
}

TEST_F(GlassFixture, WithoutTheGlassLookTheScopeDoesNothing) {
    g->ui.kit.pieces.clear();
    PresentScope s(*g, 1);
    EXPECT_FALSE(s.isActive);
    EXPECT_EQ(g->ui.presentTop, nullptr);
}

TEST_F(GlassFixture, AppearScaledCountsUp) {
    g->ui.appearFactor = 0.5f;
    // Half of 101 is 50.5 and comes out as 51, not cut down to 50.
    EXPECT_EQ(appearScaled(*g, 101), 51);
    g->ui.appearFactor = 1;
    EXPECT_EQ(appearScaled(*g, 101), 101);
}

TEST_F(GlassFixture, HudElementsUnderAGlassWindowFadeOutAndComeBack) {
    float savedFade = drawFade;
    g->now = 5.0f;
    // Placed as if the previous frame had left it, 80 ms after opening. That is half of openMs, so
    // covered elements are drawn at half strength.
    g->ui.lastGlassRects.push_back(GlassRect{{100, 100, 200, 200}, 5.0f - 0.08f});
    {
        UiFadeScope fade(*g, Rect{150, 150, 20, 20});
        EXPECT_TRUE(fade.isActive);
        EXPECT_NEAR(drawFade, 0.5f * savedFade, 1e-5);
    }
    // The fade is a global that the scope multiplies, so it must be restored before the next
    // element is drawn.
    EXPECT_FLOAT_EQ(drawFade, savedFade);
    {
        UiFadeScope fade(*g, Rect{400, 400, 20, 20});
        EXPECT_FALSE(fade.isActive) << "not covered";
    }
    // The window closes: the element comes back from 0.5 over closeMs.
    g->ui.lastGlassRects.clear();
    g->now = 5.055f;
    {
        UiFadeScope fade(*g, Rect{150, 150, 20, 20});
        // 55 ms is half of closeMs, so half of the missing 0.5 has returned.
        EXPECT_NEAR(drawFade, 0.75f * savedFade, 1e-3);
    }
    g->now = 5.2f;
    {
        UiFadeScope fade(*g, Rect{150, 150, 20, 20});
        EXPECT_FALSE(fade.isActive);
    }
    // Once an element is back at full strength its entry is removed, which keeps the list from
    // growing.
    EXPECT_TRUE(g->ui.hudFades.empty());
}

TEST_F(GlassFixture, HudFadesAreEmptiedPastFourHundredEntries) {
    g->now = 1.0f;
    g->ui.lastGlassRects.push_back(GlassRect{{0, 0, 2000, 2000}, 0.0f});
    for (int i = 0; i < 401; ++i) UiFadeScope fade(*g, Rect{i, 0, 5, 5});
    // Entries outlive their scopes, and the limit is tested before adding: the 401st still finds
    // 400 and goes in. The next finds 401, empties the list and adds only itself.
    EXPECT_EQ(g->ui.hudFades.size(), 401u);
    UiFadeScope last(*g, Rect{0, 500, 5, 5});
    EXPECT_EQ(g->ui.hudFades.size(), 1u);
}

TEST_F(GlassFixture, BackdropDimsTheScreenOnTheSoftwareRenderer) {
    HeadlessSdl sdl(960, 640);
    g->renderer = sdl.renderer;
    g->ui.uiPresent.backdropDim = 0.5f;
    SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
    SDL_RenderClear(sdl.renderer);
    g->now = 10.0f;
    g->presentPass(0);
    g->drawBackdrop(200);  // the glass form: fades in from 0
    EXPECT_EQ(sdl.pixel(480, 320) & 0xFFFFFFu, 0xFFFFFFu) << "the first frame of the fade-in";
    g->presentPass(1);
    g->now = 10.08f;  // half of openMs
    g->presentPass(0);
    // The alpha argument plays no part in the glass form; the strength comes from backdropDim and
    // the time since opening.
    g->drawBackdrop(200);
    uint32_t half = sdl.pixel(480, 320) & 0xFF;
    EXPECT_NEAR(static_cast<int>(half), 255 - 64, 2);  // alpha lround(0.5 * 255 * 0.5) = 64
    g->presentPass(1);

    // Without the glass look the plain black fill at the given alpha.
    g->ui.kit.pieces.clear();
    SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
    SDL_RenderClear(sdl.renderer);
    g->drawBackdrop(128);
    EXPECT_NEAR(static_cast<int>(sdl.pixel(10, 10) & 0xFF), 127, 1);
    EXPECT_NEAR(static_cast<int>(sdl.pixel(959, 639) & 0xFF), 127, 1);
    // The game belongs to the fixture and outlives the local SDL objects, so it must not keep a
    // pointer to their renderer.
    g->renderer = nullptr;
}

TEST_F(GlassFixture, BackdropFadesOutAfterTheLastModalWindow) {
    HeadlessSdl sdl(960, 640);
    g->renderer = sdl.renderer;
    g->ui.uiPresent.backdropDim = 0.8f;
    g->now = 20.0f;
    g->presentPass(0);
    g->drawGlassBackdrop();
    g->presentPass(1);
    // The next pass draws no backdrop: at 55 ms the fade-out is (1 - 0.5)^2.
    SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
    SDL_RenderClear(sdl.renderer);
    g->now = 20.055f;
    g->presentPass(0);
    g->presentPass(1);
    // 0.8 x 255 x 0.25 is 51, which leaves 204 of the white.
    int expected = 255 - static_cast<int>(std::lround(0.8 * 255 * 0.25));
    EXPECT_NEAR(static_cast<int>(sdl.pixel(100, 100) & 0xFF), expected, 2);
    // Motion off: no fade-out at all.
    g->options.saver = true;
    SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
    SDL_RenderClear(sdl.renderer);
    // Only 60 ms after the backdrop was drawn, a running fade-out would still darken the white by
    // about 42, so a pure white pixel shows it was skipped.
    g->now = 20.06f;
    g->presentPass(0);
    g->presentPass(1);
    EXPECT_EQ(sdl.pixel(100, 100) & 0xFF, 0xFFu);
    g->renderer = nullptr;
}

}  // namespace
}  // namespace kovrane::test
