// A window with no pixels in one direction (minimised on some systems) draws
// nothing and leaves the view numbers of the last real frame in place.
#include "hud/HudScale.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kovrane::test {
namespace {

TEST(ZeroWindow, RendersNothingAndKeepsTheLastView) {
    MetricsGuard guard;
    ScopedJitter jitter(noJitterBytes());
    HeadlessSdl sdl(320, 200);
    auto g = std::make_unique<Game>();
    g->renderer = sdl.renderer;
    struct Size {
        int w, h;
    } sizes[] = {{320, 0}, {0, 200}, {0, 0}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        g->windowW = 320;
        g->windowH = 200;
        g->render();
        const float scale = g->uiScale;
        const int32_t offsetX = g->viewOffsetX, offsetY = g->viewOffsetY;
        const int32_t viewW = ScreenMetrics::width;
        ASSERT_GT(scale, 0.1f);
        ASSERT_FALSE(g->ui.lastTapBoxes.empty()) << "the login screen registers its fields";

        // A marker colour that no frame draws.
        SDL_SetRenderDrawColor(sdl.renderer, 200, 10, 150, 255);
        SDL_RenderClear(sdl.renderer);
        g->windowW = size.w;
        g->windowH = size.h;
        g->render();
        for (auto [x, y] : {std::pair{0, 0}, {160, 100}, {319, 199}})
            EXPECT_EQ(sdl.pixel(x, y), 0xFFC80A96u) << x << "," << y;
        EXPECT_FLOAT_EQ(g->uiScale, scale);
        EXPECT_EQ(g->viewOffsetX, offsetX);
        EXPECT_EQ(g->viewOffsetY, offsetY);
        EXPECT_EQ(ScreenMetrics::width, viewW);
        EXPECT_TRUE(std::isfinite(g->assets.textScale));
        EXPECT_TRUE(g->ui.lastTapBoxes.empty()) << "nothing shown, nothing to tap";
        // A click in such a window still lands somewhere finite.
        Point p = g->toViewPoint(10, 10);
        EXPECT_GE(p.x, -1000);
        EXPECT_LE(p.x, 10000);
    }
    g->destroyFrameTarget();
    g->renderer = nullptr;
}

}  // namespace
}  // namespace kovrane::test
