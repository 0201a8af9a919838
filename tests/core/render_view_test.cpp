/*
 * Draws frames of a whole Game into a headless SDL window and checks where the logical view lands:
 * its width, scale and offsets, the bars around it, the enlarged target used under jitter, the UI
 * scale and the tap boxes. The RenderFixture tests pin the jitter bytes first, because a random
 * offset would shift the view and the pixels read back, then open a window of the wanted size and
 * render. The last test needs no renderer: it lays out windows from ScreenMetrics::width alone.
 */
#include "hud/HudScale.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kovrane::test {
namespace {

constexpr uint32_t clearColour = 0xFF020204;  // ARGB of (2, 2, 4)
// Without backdrop pictures: black at alpha 205 over the frame's clear colour.
constexpr uint32_t backdrop = 0xFF000000;

// The renderer belongs to sdl and the game only borrows it. TearDown therefore destroys the frame
// target while that renderer still exists, and clears the pointer before the members go.
struct RenderFixture : ::testing::Test {
    MetricsGuard guard;
    std::unique_ptr<HeadlessSdl> sdl;
    std::unique_ptr<Game> g = std::make_unique<Game>();
    void open(int w, int h) {
        sdl = std::make_unique<HeadlessSdl>(w, h);
        g->renderer = sdl->renderer;
        g->windowW = w;
        g->windowH = h;
    }
    void TearDown() override {
        g->destroyFrameTarget();
        g->renderer = nullptr;
    }
};

// The height sets the scale: 700 / 640 = 1.09375, and 1200 / 1.09375 = 1097.1 gives 1097 units.
// They cover 1199.8 pixels, so the right-hand samples sit at x 1198, clear of the partly covered
// last column.
TEST_F(RenderFixture, WideWindowShowsA1097By640ViewFillingTheWindow) {
    ScopedJitter jitter(noJitterBytes());
    open(1200, 700);
    g->render();
    EXPECT_EQ(ScreenMetrics::width, 1097);
    EXPECT_EQ(ScreenMetrics::height, 640);
    EXPECT_FLOAT_EQ(g->uiScale, 700.0f / 640.0f);
    EXPECT_EQ(g->viewOffsetX, 0);
    EXPECT_EQ(g->viewOffsetY, 0);
    EXPECT_EQ(g->worldViewport, (Rect{0, 0, 1097, 640}));
    // The corners and the band above the login panel show the backdrop.
    for (auto [x, y] : {std::pair{0, 0}, {1198, 0}, {0, 699}, {1198, 699}, {600, 40}})
        EXPECT_EQ(sdl->pixel(x, y), backdrop) << x << "," << y;
}

// Scaled by height, 800 pixels would show only 731 units. The width is held at 960 instead, so the
// scale is 800 / 960 and the view is 533.3 pixels high.
TEST_F(RenderFixture, NarrowWindowIsLetterboxedAroundA960By640View) {
    ScopedJitter jitter(noJitterBytes());
    open(800, 700);
    g->render();
    EXPECT_EQ(ScreenMetrics::width, 960);
    const float s = 800.0f / 960.0f;
    EXPECT_FLOAT_EQ(g->uiScale, s);
    EXPECT_EQ(g->viewOffsetX, 0);
    EXPECT_EQ(g->viewOffsetY, 83);  // floor((700 - 533.3) / 2)
    // Bars above and below, the view between them.
    EXPECT_EQ(sdl->pixel(400, 10), clearColour);
    // The view covers rows 83 to about 616; these samples stay a few rows off both edges, where
    // rounding decides the colour.
    EXPECT_EQ(sdl->pixel(400, 81), clearColour);
    EXPECT_EQ(sdl->pixel(400, 86), backdrop);
    EXPECT_EQ(sdl->pixel(400, 613), backdrop);
    EXPECT_EQ(sdl->pixel(400, 619), clearColour);
    EXPECT_EQ(sdl->pixel(400, 690), clearColour);
}

TEST_F(RenderFixture, RunJitterDrawsIntoAnOversizeTargetShiftedAndEnlarged) {
    // Offsets (4 % 5) - 2 = 2 and (1 % 5) - 2 = -1.
    ScopedJitter jitter({4, 1, 0, 0, 0});
    open(800, 700);
    g->render();
    ASSERT_NE(g->frameTarget, nullptr);
    // The window plus the margin of 24 on each side: 800 + 48 and 700 + 48.
    EXPECT_EQ(g->frameTargetW, 848);
    EXPECT_EQ(g->frameTargetH, 748);
    EXPECT_EQ(g->frameMargin, 24);
    const float s = 800.0f / 960.0f * (646.0f / 640.0f);
    EXPECT_FLOAT_EQ(g->uiScale, s);
    // With s = 0.8411 the view is 538.3 pixels high. Half the rest is 80.83, and the y offset of
    // -1 takes off one unit, leaving 79.99, floored to 79.
    EXPECT_EQ(g->viewOffsetY, static_cast<int>(std::floor((700 - 640 * s) * 0.5f - s)));
    EXPECT_EQ(sdl->pixel(2, 350), backdrop) << "the enlarged view still reaches the window's left edge";
    EXPECT_EQ(sdl->pixel(400, 76), clearColour);
    EXPECT_EQ(sdl->pixel(400, 84), backdrop) << "the view moved up by one unit";

    SDL_Texture* first = g->frameTarget;
    g->render();
    EXPECT_EQ(g->frameTarget, first) << "kept while the size stays";
    // SDL sends this event when the contents of render targets are lost, so the old texture can't
    // be kept.
    g->handleEvent(simpleEvent(SDL_RENDER_TARGETS_RESET));
    EXPECT_EQ(g->frameTarget, nullptr);
    g->render();
    EXPECT_NE(g->frameTarget, nullptr) << "made again by the next frame";
}

TEST_F(RenderFixture, FrameEndSwapsTheTapBoxesAndDropsACaptureWhoseBoxWentAway) {
    ScopedJitter jitter(noJitterBytes());
    open(960, 640);
    const Rect mine{1, 2, 3, 4};
    g->ui.tapBoxes.push_back(TapBox{mine, mine, 0, 0, 0});
    g->render();
    // The login screen's own boxes join ours.
    auto found = std::find_if(g->ui.lastTapBoxes.begin(), g->ui.lastTapBoxes.end(),
                              [&](const TapBox& b) { return b.rect == mine; });
    ASSERT_NE(found, g->ui.lastTapBoxes.end());
    EXPECT_TRUE(g->ui.tapBoxes.empty());
    g->ui.press.captured = g->ui.press.stillOver = 1;
    // found points into lastTapBoxes, which the next frame swaps out, so the box is copied here
    // and the check after the render uses plain numbers.
    g->ui.press.box = *found;
    g->render();  // nothing drew the box this time
    EXPECT_FALSE(g->ui.press.captured);
    EXPECT_EQ(g->ui.press.releasedRect, (Rect{1, 2, 3, 4}));
}

TEST_F(RenderFixture, UiScaleComesFromTheFactorAndTheBaseScale) {
    ScopedJitter jitter(noJitterBytes());
    open(1200, 700);
    g->options.uiFactor = 1.104f;  // rounded to 1.1, then kept within the range the HUD fits
    g->render();
    EXPECT_FLOAT_EQ(hud::baseScale, 1.44f);
    ASSERT_LE(g->uiFactorMin, 1.0f);
    EXPECT_FLOAT_EQ(g->uiFactor, std::min(1.1f, g->uiFactorMax));
    EXPECT_NEAR(ScreenMetrics::uiScale, g->uiFactor * 1.44f, 1e-5);
    EXPECT_EQ(pcLayout, 0);
    // Screen 3, worldGate.alpha at 0 and a mouse in use together bring the pc layout, where the
    // base scale of 1.44 drops out.
    g->screen = 3;
    g->world.worldGate.alpha = 0;
    g->control.mouseInUse = true;
    g->render();
    EXPECT_NEAR(ScreenMetrics::uiScale, g->uiFactor, 1e-6) << "the pc layout uses the factor alone";
    EXPECT_EQ(pcLayout, 1);
    EXPECT_EQ(HudLayout::profile(), 2);
    g->uiScaleOption = 2.0f;  // beyond the range: the top of it
    g->render();
    EXPECT_FLOAT_EQ(g->uiFactor, g->uiFactorMax);
    g->uiScaleOption = 0.5f;  // below it: the bottom
    g->render();
    EXPECT_FLOAT_EQ(g->uiFactor, g->uiFactorMin);
}

TEST_F(RenderFixture, WideOrPortraitWindowsAskForTheSmallerBaseScale) {
    ScopedJitter jitter(noJitterBytes());
    struct Case {
        int w, h;
        float base;
        int profile;
    } cases[] = {{1279, 700, 1.44f, 0}, {1280, 700, 1.32f, 0}, {700, 1200, 1.32f, 1}};
    for (const Case& c : cases) {
        g->windowW = c.w;
        g->windowH = c.h;
        open(c.w, c.h);
        g->render();
        EXPECT_FLOAT_EQ(hud::baseScale, c.base) << c.w;
        EXPECT_EQ(HudLayout::profile(), c.profile) << c.w;
        // The next open() replaces the renderer this target was made with, so the target has to go
        // first.
        g->destroyFrameTarget();
    }
}

TEST_F(RenderFixture, ShrinkingBelowTheViewScaleDropsTheHdGroundOnce) {
    ScopedJitter jitter(noJitterBytes());
    open(960, 640);  // 1 window pixel per unit, below the 1.05 of zoom 0
    g->assets.renderer = sdl->renderer;
    // A global that outlives the test: it starts from a known value here and is put back at the
    // end for the tests that follow.
    worldHdHalf = false;
    auto add = [&](const std::string& name) {
        Picture p;
        p.texture = SDL_CreateTexture(sdl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
        g->assets.textures[name] = p;
    };
    add("world_hd/MAP0001/ground_0_0.png");
    add("ui/panel.png");
    g->render();
    EXPECT_TRUE(worldHdHalf.load());
    EXPECT_EQ(g->assets.textures.count("world_hd/MAP0001/ground_0_0.png"), 0u);
    EXPECT_EQ(g->assets.textures.count("ui/panel.png"), 1u);
    // The flag is already set now, and the ground is dropped only when it changes, so this texture
    // has to survive the next frame.
    add("world_hd/MAP0001/ground_0_0.png");
    g->render();
    EXPECT_EQ(g->assets.textures.count("world_hd/MAP0001/ground_0_0.png"), 1u) << "no change, no drop";
    worldHdHalf = false;
}

TEST(MobileWindows, ClassicWindowsArePlacedForTheViewWidth) {
    MetricsGuard guard;
    Game g;
    ScreenMetrics::width = 1097;
    g.items.inventoryWindow.w = 400;
    g.items.inventoryWindow.h = 480;
    g.travel.helpWindow.w = 300;
    g.travel.helpWindow.h = 600;
    g.layoutMobileWindows();
    EXPECT_FLOAT_EQ(g.items.inventoryWindow.scale, 1.25f);
    EXPECT_EQ(g.items.inventoryWindow.x, 1097 - 500 - 8);
    // 480 x 1.25 = 600 units high; centred in a view of 640 that leaves 20 above.
    EXPECT_EQ(g.items.inventoryWindow.y, 20);
    EXPECT_EQ(g.travel.helpWindow.x, 8);
    // Centred, 690 units would start at (640 - 690) / 2 = -25, so the upper limit takes over.
    EXPECT_EQ(g.travel.helpWindow.y, 4) << "690 high: at least 4 from the top";
}

}  // namespace
}  // namespace kovrane::test
