// The frame render's text resets: the language of the font lists, the
// Traditional switch and the text scale follow the game every frame.
#include "text_draw_fixture.h"

#include "core/Game.h"
#include "tests/ui/frame_support.h"

namespace kovrane {
namespace {

using TextFrame = test::TextDrawTest;

TEST_F(TextFrame, RenderSetsLanguageScriptAndScale) {
    test::MetricsGuard guard;
    test::ScopedJitter jitter(test::noJitterBytes());
    auto g = std::make_unique<Game>();
    g->renderer = sdl.renderer;
    g->windowW = 320;
    g->windowH = 200;
    g->assets.renderer = sdl.renderer;
    ASSERT_NE(g->assets.font(20), nullptr);  // Korean lists made
    g->assets.minTextSize = 14;
    g->language = 1;
    g->traditional = true;
    g->render();
    EXPECT_EQ(g->assets.textLanguage, 1);
    EXPECT_EQ(g->assets.traditionalOn, 1);
    EXPECT_FLOAT_EQ(g->assets.textScale, g->uiScale);
    EXPECT_FLOAT_EQ(g->assets.textScaleBase, g->uiScale);
    EXPECT_EQ(g->assets.minTextSize, 0);
    // The lists were emptied for the new language and are made Chinese-first on next use.
    g->assets.font(20);
    ASSERT_FALSE(g->assets.fontFiles.empty());
    EXPECT_EQ(test::baseName(g->assets.fontFiles[0]), "NotoSansSC-Medium.ttf");

    g->traditional = false;
    g->render();
    EXPECT_EQ(g->assets.traditionalOn, 0);
    g->destroyFrameTarget();
    g->renderer = nullptr;
    g->assets.renderer = nullptr;
}

}  // namespace
}  // namespace kovrane
