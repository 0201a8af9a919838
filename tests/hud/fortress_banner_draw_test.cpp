// The war banner on pixels: drawn in its yellow while it shows, not at all before it fades in
// or once its six seconds are up.

#include "tests/hud/hud_frame_fixture.h"
#include "trade/FortressState.h"

namespace kovrane::test {
namespace {

struct FortressBannerDraw : HudFrame {
    int yellowPixels() const {
        int n = 0;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 1138; ++x) {
                const uint32_t p = sdl.pixel(x, y);
                n += (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 150 && (p >> 8 & 0xFF) < 230 && (p & 0xFF) < 110;
            }
        return n;
    }
    int drawAt(float t) {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        g->now = 50 + t;
        g->drawFortressWarHud();
        return yellowPixels();
    }
};

TEST_F(FortressBannerDraw, ShowsForSixSecondsFromItsFirstFrame) {
    g->trade.fortress.banners.push_back(FortressBanner{"WAR BEGINS", 1, -1});
    EXPECT_EQ(drawAt(0), 0) << "alpha 0 on the first frame";
    EXPECT_EQ(g->trade.fortress.banners[0].startedAt, 50.0f);
    EXPECT_GT(drawAt(3), 20) << "the text in full yellow";
    EXPECT_EQ(drawAt(6.01f), 0);
    EXPECT_TRUE(g->trade.fortress.banners.empty());
}

}  // namespace
}  // namespace kovrane::test
