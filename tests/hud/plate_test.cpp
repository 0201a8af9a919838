// The plate: its fills, the experience line, the HP bar of the base kit with its dark empty part
// inside the caller's clip, and which rows use which bar.

#include "hud/HudLayout.h"
#include "hud/HudPieceRects.h"
#include "hud/HudPlate.h"
#include "hud/HudWidgets.h"
#include "tests/ui/kit_fixture.h"

#include <SDL.h>

namespace kovrane::test {
namespace {

// Pixels are compared with these exact values, so a changed fill colour in the plate has to be
// changed here too.
constexpr uint32_t kBacking = argb(17, 23, 32), kExpFrame = argb(118, 106, 77), kExpTrack = argb(39, 42, 49),
                   kExpFill = argb(243, 183, 76), kHpEmpty = argb(55, 38, 44);

// A 320 x 240 screen at scale 1 with no insets, so the layout's units are the pixels that the
// tests read back.
struct Plate : KitFixture {
    void SetUp() override {
        KitFixture::SetUp();
        // Layout and metrics are shared by the whole program. The layout is reset both here and in
        // TearDown, so no placement passes from one test to the next.
        hud::resetLayoutState();
        pcLayout = 0;
        ScreenMetrics::width = 320;
        ScreenMetrics::height = 240;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        ScreenMetrics::uiScale = 1.0f;
    }
    void TearDown() override {
        hud::resetLayoutState();
        KitFixture::TearDown();
    }
    // The base kit's "bar_hp": white, its inner anchor the whole picture.
    void baseHpBar() {
        kitFile("ui_new/kit3/kit3.json", R"("bar_hp": {"file": "bar_hp.png", "anchors": {"inner": [0, 0, 100, 10]}})");
        // An ASSERT in a helper only leaves the helper, which is why callers wrap baseHpBar in
        // ASSERT_NO_FATAL_FAILURE as well.
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/kit3/bar_hp.png", 100, 10, kWhite));
        game->ui.kit.load(game->assets, sdl.renderer);
    }
    // Counts exact matches only, so a blended or slightly different pixel is missing from the
    // total.
    int count(Rect area, uint32_t colour) const {
        int n = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) n += px(x, y) == colour;
        return n;
    }
    // SDL reports an empty rect while clipping is off, so the result says something only when a
    // clip is set.
    Rect clip() const {
        SDL_Rect r{};
        SDL_RenderGetClipRect(sdl.renderer, &r);
        return Rect{r.x, r.y, r.w, r.h};
    }
};

// A maximum of 0 gives 0 whatever the current value, which also avoids the division. Below zero
// clamps to 0, and 150 of 100 clamps to 1.
TEST(PlateFraction, ClampsAndTreatsAnUnknownMaximumAsEmpty) {
    struct Case {
        int64_t current, maximum;
        float f;
    } cases[] = {{0, 0, 0.0f}, {5, 0, 0.0f}, {-3, 10, 0.0f}, {25, 100, 0.25f}, {150, 100, 1.0f}, {1, 1, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(hud::plateFraction(c.current, c.maximum), c.f) << c.current;
}

TEST_F(Plate, HpBarDarkensTheEmptyPartOfItsInnerRect) {
    ASSERT_NO_FATAL_FAILURE(baseHpBar());
    // The bar starts at x 10 and a quarter of 100 is 25, so 34 is the last white column and 35 the
    // first dark one.
    ASSERT_TRUE(game->drawPlateHpBar(Rect{10, 10, 100, 10}, 0.25f));
    EXPECT_EQ(px(20, 15), kWhite);
    EXPECT_EQ(px(34, 15), kWhite);
    EXPECT_EQ(px(35, 15), kHpEmpty) << "cut = round(100 x 0.25)";
    EXPECT_EQ(px(105, 15), kHpEmpty);
    EXPECT_FALSE(SDL_RenderIsClipEnabled(sdl.renderer)) << "no clip before, none after";

    ASSERT_TRUE(game->drawPlateHpBar(Rect{10, 30, 100, 10}, 1.0f));
    EXPECT_EQ(count(Rect{10, 30, 100, 10}, kWhite), 1000);
    // A fraction below zero counts as 0, and the dark part then covers all 100 x 10 pixels.
    ASSERT_TRUE(game->drawPlateHpBar(Rect{10, 50, 100, 10}, -2.0f));
    EXPECT_EQ(count(Rect{10, 50, 100, 10}, kHpEmpty), 1000);
}

TEST_F(Plate, HpBarStaysInsideTheClipAlreadySetAndRestoresIt) {
    ASSERT_NO_FATAL_FAILURE(baseHpBar());
    const SDL_Rect callers{10, 10, 60, 10};
    SDL_RenderSetClipRect(sdl.renderer, &callers);
    // The clip covers x 10 to 69, so the dark part runs from 35 to 69 and the 40 columns from 70
    // on stay black: 40 x 10 = 400 pixels.
    ASSERT_TRUE(game->drawPlateHpBar(Rect{10, 10, 100, 10}, 0.25f));
    EXPECT_EQ(px(20, 15), kWhite);
    EXPECT_EQ(px(50, 15), kHpEmpty);
    EXPECT_EQ(count(Rect{70, 10, 40, 10}, kBlack), 400) << "nothing right of the caller's clip";
    EXPECT_TRUE(SDL_RenderIsClipEnabled(sdl.renderer));
    EXPECT_EQ(clip(), (Rect{10, 10, 60, 10}));

    // A clip that ends before the empty part: no dark pass, the clip kept.
    const SDL_Rect narrow{10, 30, 20, 10};
    SDL_RenderSetClipRect(sdl.renderer, &narrow);
    // Half of 100 puts the cut at x 60 while the clip ends at 30, so white fills the whole clip:
    // 20 x 10 = 200 pixels.
    ASSERT_TRUE(game->drawPlateHpBar(Rect{10, 30, 100, 10}, 0.5f));
    EXPECT_EQ(count(Rect{10, 30, 20, 10}, kWhite), 200);
    EXPECT_EQ(count(Rect{30, 30, 80, 10}, kBlack), 800);
    EXPECT_EQ(clip(), (Rect{10, 30, 20, 10}));
    // The clip is renderer state and outlives the draw, so it is switched off again.
    SDL_RenderSetClipRect(sdl.renderer, nullptr);
}

TEST_F(Plate, HpBarNeedsTheBaseKitsPiece) {
    EXPECT_FALSE(game->drawPlateHpBar(Rect{10, 10, 100, 10}, 0.5f));
    ASSERT_NO_FATAL_FAILURE(kitPiece("bar_hp", kWhite));  // the chosen kit's own, not the base kit's
    loadKit();
    EXPECT_FALSE(game->drawPlateHpBar(Rect{10, 10, 100, 10}, 0.5f));
    // A false result has to come with an untouched area, so the refusal must happen before
    // anything is drawn.
    EXPECT_EQ(count(Rect{10, 10, 100, 10}, kBlack), 1000);
}

TEST_F(Plate, BackingAndExperienceLine) {
    // Plate at (110, 22, 186, 72): the design space one to one. Line (144, 84, 110, 6), track (145, 85, 108, 4).
    ASSERT_EQ(hud::plateRect(), (Rect{110, 22, 186, 72}));
    // The gold width is the clamped fraction of the 108 wide track: 1/4 gives 27, 1/3 gives 36,
    // and 10/5 is held at 108. An unknown next level gives 0.
    struct Case {
        int64_t exp, next;
        int gold;
    } cases[] = {{1, 4, 27}, {0, 0, 0}, {7, 0, 0}, {10, 5, 108}, {-5, 10, 0}, {1, 3, 36}};
    for (const Case& c : cases) {
        clear();
        game->items.exp = c.exp;
        game->items.expNext = c.next;
        game->drawPlate();
        EXPECT_EQ(px(113, 50), kBacking);
        // These two points are opposite corners of the frame: 144 + 110 - 1 = 253 and 84 + 6 - 1 =
        // 89.
        EXPECT_EQ(px(144, 84), kExpFrame);
        EXPECT_EQ(px(253, 89), kExpFrame);
        // The track is 4 pixels high, so each gold column counts four times, and gold and track
        // colour together must fill it without a gap.
        EXPECT_EQ(count(Rect{145, 85, 108, 4}, kExpFill), 4 * c.gold) << c.exp << "/" << c.next;
        EXPECT_EQ(count(Rect{145, 85, 108, 4}, kExpTrack), 4 * (108 - c.gold)) << c.exp << "/" << c.next;
        EXPECT_EQ(px(111, 23), kBlack) << "the backing starts 2 in";
    }
}

TEST_F(Plate, HpRowUsesTheBaseBarAndPpRowNever) {
    ASSERT_NO_FATAL_FAILURE(baseHpBar());
    // HP bar (187, 40, 103, 13), PP bar (187, 53, 103, 13).
    struct Case {
        int32_t hp, maxHp;
        // Half of 103 is 51.5, which rounds up to 52. HP above the maximum fills the bar and does
        // not run past it.
        int white;  // columns of the HP bar left white
    } cases[] = {{0, 0, 0}, {50, 100, 52}, {150, 100, 103}};
    for (const Case& c : cases) {
        clear();
        game->hp = c.hp;
        game->maxHp = c.maxHp;
        // PP is full, so if its row took the HP bar, white would show across it and the last check
        // would fail.
        game->items.pp = 10;
        game->items.maxPp = 10;
        game->drawPlate();
        // The area is one pixel high, so the pixel count is the number of columns.
        EXPECT_EQ(count(Rect{187, 41, 103, 1}, kWhite), c.white) << c.hp << "/" << c.maxHp;
        EXPECT_EQ(count(Rect{187, 41, 103, 1}, kHpEmpty), 103 - c.white) << c.hp << "/" << c.maxHp;
        EXPECT_EQ(count(Rect{187, 54, 103, 1}, kWhite), 0) << "the PP row never takes the HP bar";
    }
}

TEST_F(Plate, HiddenPlateDrawsNothing) {
    HudLayout::placement(0, HudLayout::pieceIndex("plate")).gone = true;
    // Confirms first that the piece really is hidden, so that the black screen below has that as
    // its cause.
    ASSERT_TRUE(isHiddenPoint(hud::plateRect()));
    game->drawPlate();
    EXPECT_EQ(count(Rect{0, 0, 320, 240}, kBlack), 320 * 240);
}

}  // namespace
}  // namespace kovrane::test
