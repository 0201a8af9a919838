#include "core/Game.h"
#include "hud/BuffChips.h"
#include "tests/assets/picture_fixture.h"
#include "tests/ui/frame_support.h"
#include "tests/world/FakeContent.h"

#include <gtest/gtest.h>

// One chip drawn on a headless screen without a kit: the icon fitted into the plain slot, darkened when dim,
// and during a hold, after a dead zone, the bright part as a clockwise sweep from 12 o'clock.
namespace kovrane::test {
namespace {

struct ChipPixels : ::testing::Test {
    MetricsGuard guard;
    HeadlessSdl sdl{120, 120};
    FakeContent content{false};
    std::string savedFolder = phone::module().contentFolder;
    std::unique_ptr<Game> g = worldGame();
    const Rect draw{20, 20, 30, 30};  // the icon goes in (23, 23, 24, 24)
    const Rect tap{16, 20, 38, 44};

    void SetUp() override {
        phone::module().contentFolder = content.dir.path;
        g->renderer = sdl.renderer;
        g->assets.renderer = sdl.renderer;
        g->assets.syncLoadBudget = UINT64_MAX / 2;
        SDL_Surface* s = makeSurface(40, 40, [](int, int) { return 0xFFFF0000u; });
        ASSERT_NE(s, nullptr);
        content.dir.write("items/pic7.png", "");
        ASSERT_EQ(IMG_SavePNG(s, content.dir.file("items/pic7.png").c_str()), 0);
        SDL_FreeSurface(s);
        ASSERT_NE(g->itemPicture("items/pic7.png"), nullptr);
    }
    void TearDown() override {
        g->renderer = nullptr;
        phone::module().contentFolder = savedFolder;
    }
    void drawChip(const BuffChip& chip) {
        ++g->assets.frame;
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        g->drawBuffChip(chip, draw, tap, 0);
    }
    uint32_t red(int x, int y) const { return (sdl.pixel(x, y) >> 16) & 0xFF; }
};

TEST_F(ChipPixels, TheIconIsFittedDimmedAndSweptWhileHeld) {
    BuffChip chip;
    chip.icon = "items/pic7.png";
    chip.holdCategory = 2;
    chip.holdId = 1;
    drawChip(chip);
    EXPECT_EQ(red(35, 35), 255u);
    EXPECT_EQ(red(23, 23), 255u) << "40 x 40 fitted into the 24 x 24 icon rect";
    EXPECT_EQ(red(48, 35), 0u);
    ASSERT_EQ(g->hud.usedUpNotices.size(), 1u);
    EXPECT_EQ(g->hud.usedUpNotices[0].rect, tap);

    BuffChip dim = chip;
    dim.dim = 1;
    drawChip(dim);
    EXPECT_EQ(red(35, 35), 80u);

    // Held for 0.375 s: half the wipe; the right half (12 to 6 o'clock) still bright.
    g->now = 10;
    PressState& p = g->ui.press;
    p.captured = p.stillOver = 1;
    p.pressTime = 10 - 0.375f;
    p.box.rect = draw;
    p.box.hitRect = tap;
    p.box.inUnits = 1;
    drawChip(chip);
    EXPECT_EQ(red(42, 35), 255u);
    EXPECT_EQ(red(28, 35), 80u);
    EXPECT_FALSE(p.longPressFired);

    // The wipe starts after 0.15 s: at 0.14 s the icon is whole; at 0.19 s the part just before
    // 12 o'clock (the pixel at 351 degrees) has gone dark.
    p.pressTime = 10 - 0.14f;
    drawChip(chip);
    EXPECT_EQ(red(33, 25), 255u);
    EXPECT_EQ(red(28, 35), 255u);
    p.pressTime = 10 - 0.19f;
    drawChip(chip);
    EXPECT_EQ(red(33, 25), 80u);
    EXPECT_EQ(red(28, 35), 255u) << "9 o'clock is still bright";
}

}  // namespace
}  // namespace kovrane::test
