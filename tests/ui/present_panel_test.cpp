// The glass panel on the software renderer: translucent glass, the shadow kept
// out from under it, and the plain panel without the glass look.

#include "tests/ui/kit_fixture.h"
#include "ui/Present.h"

namespace kovrane::test {
namespace {

// The base SetUp runs first because the later lines dereference game. Each test then draws on a
// 320 x 240 screen, and the sample points below rely on that size.
struct GlassPanel : KitFixture {
    void SetUp() override {
        KitFixture::SetUp();
        ScreenMetrics::width = 320;
        ScreenMetrics::height = 240;
        game->ui.uiPresent.loaded = 1;
    }
    // Pixels are read as ARGB, so red sits in bits 16 to 23 and blue in the low byte.
    int red(int x, int y) const { return static_cast<int>((px(x, y) >> 16) & 0xFF); }
    int blue(int x, int y) const { return static_cast<int>(px(x, y) & 0xFF); }
};

// The colours tell the layers apart. White glass at 82% over black gives red and blue both 209. A
// blue shadow left under the glass would lift blue to 255 while red stayed at 209, and the plain
// red piece would leave blue at 0.
TEST_F(GlassPanel, GlassIsTranslucentAndTheShadowStaysOutside) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(255, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel_glass", argb(255, 255, 255)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel_frame", 0x00000000u));
    ASSERT_NO_FATAL_FAILURE(kitPiece("fx_shadow", argb(0, 0, 255)));
    loadKit();
    ASSERT_TRUE(game->hasGlassPanel());
    game->now = 1.0f;
    game->presentPass(0);
    game->drawGlassPanel({100, 60, 120, 100}, true);
    game->presentPass(1);
    // Glass at alpha lround(0.82 * 255) = 209 over black, no shadow under it.
    EXPECT_NEAR(red(160, 110), 209, 2);
    EXPECT_NEAR(blue(160, 110), 209, 2);
    EXPECT_NEAR(red(101, 61), 209, 2) << "the corner under the panel has no shadow either";
    // The shadow strips around the panel.
    EXPECT_EQ(px(160, 45), argb(0, 0, 255)) << "above";
    EXPECT_EQ(px(160, 180), argb(0, 0, 255)) << "below";
    EXPECT_EQ(px(80, 110), argb(0, 0, 255)) << "left";
    EXPECT_EQ(px(240, 110), argb(0, 0, 255)) << "right";
    EXPECT_EQ(px(20, 20), argb(0, 0, 0)) << "beyond the shadow";
    ASSERT_EQ(game->ui.lastGlassRects.size(), 1u);
    EXPECT_EQ(game->ui.lastGlassRects[0].rect, (Rect{100, 60, 120, 100}));
}

// At full opacity the background adds nothing, so the tint alone darkens the white piece: 255 x
// 0.5 = 127.5, about 128.
TEST_F(GlassPanel, OpacityAndTintComeFromTheSettings) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(255, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel_glass", argb(255, 255, 255)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel_frame", 0x00000000u));
    loadKit();
    game->ui.uiPresent.glassOpacity = 1.0f;
    game->ui.uiPresent.glassTint = 0.5f;
    game->ui.uiPresent.shadow = false;
    game->drawGlassPanel({100, 60, 120, 100}, true);
    EXPECT_NEAR(red(160, 110), 128, 2);
}

// Only win_panel is loaded, so drawGlassPanel falls back to it and records no glass rect.
TEST_F(GlassPanel, WithoutTheGlassLookThePlainPanel) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(255, 0, 0)));
    loadKit();
    ASSERT_FALSE(game->hasGlassPanel());
    game->drawGlassPanel({100, 60, 120, 100}, true);
    EXPECT_EQ(px(160, 110), argb(255, 0, 0));
    EXPECT_TRUE(game->ui.glassRects.empty());
}

TEST_F(GlassPanel, MainPanelsMakeTheWindowRect) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel_glass", argb(255, 255, 255)));
    loadKit();
    game->now = 2.0f;
    game->presentPass(0);
    {
        // The scope must close before presentPass(1), and panelCount can only be read while it
        // lives.
        PresentScope scope(*game, 7);
        game->drawGlassPanel({10, 20, 100, 50}, true);
        game->drawGlassPanel({150, 30, 40, 40}, true);
        game->drawGlassPanel({0, 0, 10, 10}, false);
        EXPECT_EQ(scope.panelCount, 2);
    }
    game->presentPass(1);
    // The rect is the union of the two panels drawn with true: x from 10 to 190, y from 20 to 70.
    // Counting the third would pull the corner to 0, 0.
    EXPECT_EQ(game->ui.windowRects[7], (Rect{10, 20, 180, 50}));
}

}  // namespace
}  // namespace kovrane::test
