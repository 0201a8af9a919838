// The UI pass rasterises its text at the scale it is shown at, never below
// 10 view pixels, and hands the frame's text scale back when it ends.
#include "core/Game.h"
#include "tests/assets/text_draw_fixture.h"
#include "tests/ui/frame_support.h"
#include "ui/Scopes.h"

namespace kovrane {
namespace {

struct UiRenderText : test::TextDrawTest {
    test::MetricsGuard guard;
    std::unique_ptr<Game> g = std::make_unique<Game>();
    void SetUp() override {
        test::TextDrawTest::SetUp();
        g->renderer = sdl.renderer;
        g->assets.renderer = sdl.renderer;
        g->windowW = 320;
        g->windowH = 200;
        ScreenMetrics::width = 320;
        ScreenMetrics::height = 200;
    }
    void TearDown() override {
        g->assets.closeFonts();
        g->renderer = nullptr;
        g->assets.renderer = nullptr;
        test::TextDrawTest::TearDown();
    }
    // Window-pixel height of the ink of "HH" drawn at (10, 10), inside a UI render scope when asked;
    // the pixels are read once the render state is back.
    int inkHeight(int32_t size, bool inScope = false) {
        clear();
        if (inScope) {
            UiRenderScope scope(*g);
            g->assets.drawText("HH", 10, 10, 0xFFFFFFFFu, size);
        } else {
            g->assets.drawText("HH", 10, 10, 0xFFFFFFFFu, size);
        }
        SDL_RenderSetScale(sdl.renderer, 1, 1);
        SDL_RenderSetViewport(sdl.renderer, nullptr);
        Box box = inkBox();
        return box.empty() ? 0 : box.bottom - box.top;
    }
};

TEST_F(UiRenderText, ScopeSetsTheTextRasterAndPutsItBack) {
    struct Case {
        float units, view;  // ScreenMetrics::uiScale, Game::uiScale
        float textScale;
        int32_t minSize;
    } cases[] = {
        {0.8f, 1.5f, 1.2f, 13},  // ceil(10 / 0.8 - 0.001) = 13
        {2.0f, 1.0f, 2.0f, 0},   // from 1 up no minimum
        {1.25f, 2.0f, 2.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        ScreenMetrics::uiScale = c.units;
        g->uiScale = c.view;
        g->assets.textScale = g->assets.textScaleBase = c.view;
        g->assets.minTextSize = 0;
        {
            UiRenderScope scope(*g);
            EXPECT_FLOAT_EQ(g->assets.textScale, c.textScale);
            EXPECT_EQ(g->assets.minTextSize, c.minSize);
        }
        EXPECT_FLOAT_EQ(g->assets.textScale, c.view);
        EXPECT_EQ(g->assets.minTextSize, 0);
    }
}

TEST_F(UiRenderText, TextInAScaledScopeIsRasterisedAtTheShownSize) {
    // Reference: size 26 rasterised at scale 1, drawn without any render scale.
    g->assets.textScale = g->assets.textScaleBase = 1.0f;
    const int reference = inkHeight(26);
    ASSERT_GT(reference, 10);

    // 0.8 units per view pixel at a view scale of 1.5: size 10 is raised to 13 and shown 1.2 times: 15.6 pixels,
    // rasterised at lround(1.2 x 13) = 16. Size 26 at 1.2 is 31 pixels.
    ScreenMetrics::uiScale = 0.8f;
    g->uiScale = 1.5f;
    g->assets.textScale = g->assets.textScaleBase = 1.5f;
    const int small = inkHeight(10, true);
    const int large = inkHeight(26, true);
    // Outside the scope the frame's own scale is back.
    EXPECT_FLOAT_EQ(g->assets.textScale, 1.5f);
    EXPECT_EQ(g->assets.minTextSize, 0);

    g->assets.textScale = 1.0f;
    EXPECT_NEAR(small, inkHeight(16), 1);
    EXPECT_NEAR(large, reference * 1.2, 2);
}

}  // namespace
}  // namespace kovrane
