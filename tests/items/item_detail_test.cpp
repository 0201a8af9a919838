// The item detail popup on the software renderer, in both languages: beside its window (left and right), above and
// below the item; its frame found by its edge colours; the scroll memory. Screenshots go to the build tree's
// "artefacts" folder for review.

#include "tests/assets/text_draw_fixture.h"
#include "tests/ui/kit_fixture.h"

#include <filesystem>

namespace kovrane::test {
namespace {

namespace fs = std::filesystem;

// The backdrop is none of the frame's greys (160 and 32), so popup() cannot take a bare pixel for
// an edge, and checkLooks() can work out how it shows through the translucent fill.
constexpr uint8_t backR = 48, backG = 72, backB = 90;

struct Found {
    Rect rect;
    bool ok = false;
};

// The renderer is 960 x 640, the same size as the scan limits in popup() and the ScreenMetrics set
// in SetUp(). A change to one of them has to be made in all three.
struct ItemPopup : KitFixture {
    ItemPopup() : KitFixture(960, 640) {}
    // Taken while the fixture is constructed, before SetUp() replaces the folder, so that
    // TearDown() can give the module state back to later tests.
    std::string savedAssets = phone::module().assetsFolder;

    void SetUp() override {
        // The folder is switched before the base set-up runs, so anything loaded there already
        // comes from the generated fonts.
        phone::module().assetsFolder = generatedFontFolder();
        KitFixture::SetUp();
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        ItemInfo& sword = game->data.items[501];
        sword.sid = 501;
        sword.wear = 1;
        sword.cls = 2;
        sword.level = 12;
        sword.diceCount = 2;
        sword.diceSides = 6;
        sword.attackBase = 4;
        sword.maxDurability = 300;
        sword.name = "바람의 검";
        sword.nameZh = "风之剑";
        sword.text = "가볍고 빠른 검.\n바람의 힘이 깃들어 있다.";
        sword.textZh = "轻而快的剑。\n蕴含风的力量。";
        game->items.level = 20;
        game->items.charClass = 2;
    }
    void TearDown() override {
        KitFixture::TearDown();
        phone::module().assetsFolder = savedAssets;
    }

    // Draws one complete frame. The old tap boxes are dropped first, otherwise the blockers of an
    // earlier frame would still count as windows; the new ones are registered before the tip is
    // shown and drawn, because they decide where it goes.
    void frame(Rect cell, bool anchored, const std::vector<Rect>& blockers) {
        SDL_SetRenderDrawColor(sdl.renderer, backR, backG, backB, 255);
        SDL_RenderClear(sdl.renderer);
        game->ui.tapBoxes.clear();
        for (const Rect& b : blockers) game->blockTaps(b);
        const ItemRecord rec{501, 1, 250, 0, 3, {0, 0, 0, 0, 0, 4}, 0, 0};
        game->showItemTip(cell, anchored, 501, &rec, Rect{});
        game->drawItemDetail();
    }

    // The match is exact, with no tolerance, so it suits only opaque colours. The blended fill is
    // compared with EXPECT_NEAR instead.
    bool is(int x, int y, uint8_t r, uint8_t g, uint8_t b) const { return px(x, y) == argb(r, g, b); }

    // The popup's rectangle: the light top and left edges give its corner, width and height.
    Found popup() const {
        Found f;
        // The scan goes row by row from the top, so the first grey pixel that also has grey to its
        // right and below it is the top left corner. Setting ok ends both loops.
        for (int y = 0; y < 640 && !f.ok; ++y)
            for (int x = 0; x < 960 && !f.ok; ++x)
                if (is(x, y, 160, 160, 160) && is(x + 1, y, 160, 160, 160) && is(x, y + 1, 160, 160, 160)) {
                    f.rect.x = x;
                    f.rect.y = y;
                    f.ok = true;
                }
        if (!f.ok) return f;
        // Each walk stops on the last light pixel, and the dark edge takes one more. With x at 100
        // and the last light pixel at 398 the width is 398 - 100 + 2 = 300.
        int right = f.rect.x, bottom = f.rect.y;
        while (is(right + 1, f.rect.y, 160, 160, 160)) ++right;
        while (is(f.rect.x, bottom + 1, 160, 160, 160)) ++bottom;
        f.rect.w = right - f.rect.x + 2;
        f.rect.h = bottom - f.rect.y + 2;
        return f;
    }

    // Frame colours, the dark fill at the side margins, and text drawn inside.
    void checkLooks(Rect r) const {
        EXPECT_TRUE(is(r.x + r.w - 1, r.y + r.h - 1, 32, 32, 32)) << "dark bottom right corner";
        EXPECT_TRUE(is(r.x + r.w / 2, r.y + r.h - 1, 32, 32, 32)) << "dark bottom edge";
        EXPECT_TRUE(is(r.x + r.w - 1, r.y + r.h / 2, 32, 32, 32)) << "dark right edge";
        // Four pixels in from the left lies between the frame and the text. Alpha 204 leaves
        // 51/255, a fifth, of the backdrop: 48, 72 and 90 become 9, 14 and 18, give or take 2 for
        // the blend's rounding.
        const uint32_t fill = px(r.x + 4, r.y + r.h / 2);
        const int fr = fill >> 16 & 0xFF, fg = fill >> 8 & 0xFF, fb = fill & 0xFF;
        EXPECT_NEAR(fr, backR * 51 / 255, 2) << "black at alpha 204 over the backdrop";
        EXPECT_NEAR(fg, backG * 51 / 255, 2);
        EXPECT_NEAR(fb, backB * 51 / 255, 2);
        // Only green and blue are tested, both above 200. The light edge at 160 stays under that
        // limit and the two outermost pixels are skipped, so the frame cannot pass for text.
        int bright = 0;
        for (int y = r.y + 2; y < r.y + r.h - 2; ++y)
            for (int x = r.x + 2; x < r.x + r.w - 2; ++x)
                if ((px(x, y) & 0xFF) > 200 && (px(x, y) >> 8 & 0xFF) > 200) ++bright;
        EXPECT_GT(bright, 200) << "the lines are drawn";
        EXPECT_TRUE(is(r.x - 2, r.y + r.h / 2, backR, backG, backB) || r.x < 2) << "nothing drawn outside";
    }

    void save(const std::string& name) const {
        // The folder is made next to the program under test, wherever the test is started from.
        const fs::path folder = fs::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        fs::create_directories(folder);
        EXPECT_TRUE(sdl.savePng((folder / name).string()));
    }
};

// The blockers stand for the open window: frame() registers them as tap-blocking areas, and an
// empty list means the item has no window to keep clear of.
struct Placement {
    const char* name;
    Rect cell;
    bool anchored;
    std::vector<Rect> blockers;
};

TEST_F(ItemPopup, PlacedBesideAboveAndBelowInBothLanguages) {
    const Placement places[] = {
        {"beside_left", {540, 300, 56, 56}, true, {{500, 40, 300, 560}}},
        {"beside_right", {200, 300, 56, 56}, true, {{100, 40, 300, 560}}},
        {"above", {400, 400, 56, 56}, true, {}},
        {"below", {400, 60, 56, 56}, true, {}},
    };
    for (int language : {0, 1}) {
        game->language = language;
        // The game and the text assets each hold a language of their own, so both are switched
        // together.
        game->assets.textLanguage = language;
        for (const Placement& p : places) {
            SCOPED_TRACE(std::string(p.name) + (language ? " zh" : " ko"));
            frame(p.cell, p.anchored, p.blockers);
            const Found f = popup();
            ASSERT_TRUE(f.ok);
            const Rect r = f.rect;
            checkLooks(r);
            const int cx = p.cell.x + p.cell.w / 2, cy = p.cell.y + p.cell.h / 2;
            // Seven lines, for example, make 7 x 23 + 10 = 171 pixels.
            EXPECT_EQ((r.h - 10) % 23, 0) << "whole lines of 23 pixels and the margin";
            const std::string n = p.name;
            // The window covers x 500 to 800, which leaves 500 pixels on its left and 160 on its
            // right. The popup goes left and ends 8 pixels before the window.
            if (n == "beside_left") {
                EXPECT_EQ(r.x + r.w + 8, 500);
                // Beside a window the popup is centred on the item's height, then held between 8
                // pixels from the top and 14 from the bottom (640 - 14 = 626).
                EXPECT_EQ(r.y, std::clamp(cy - r.h / 2, 8, 626 - r.h));
            } else if (n == "beside_right") {
                // This window ends at x 400 and the wider space is on its right, so the popup
                // starts at 400 + 8.
                EXPECT_EQ(r.x, 408);
                EXPECT_EQ(r.y, std::clamp(cy - r.h / 2, 8, 626 - r.h));
            } else {
                EXPECT_EQ(r.x, cx - r.w / 2) << "centred over the item";
                // Above is preferred: an item at y 400 has room there. The item at y 60 has not,
                // so its popup starts under it at 60 + 56 + 8 = 124.
                if (n == "above") EXPECT_EQ(r.y + r.h + 8, p.cell.y);
                else EXPECT_EQ(r.y, p.cell.y + p.cell.h + 8);
            }
            save(std::string("item_popup_") + p.name + (language ? "_zh" : "_ko") + ".png");
        }
    }
}

TEST_F(ItemPopup, WithNoRoomAboveOrBelowItGoesBesideTheItem) {
    // Lines enough that neither 400 above nor 400 below the item has room.
    std::string text;
    // The description alone takes 14 x 23 = 322 pixels. The item leaves 250 above it, and 312
    // below it once the 8 pixel gap and the 14 at the screen's bottom are taken off.
    for (int i = 0; i < 14; ++i) text += "줄 " + std::to_string(i) + "\n";
    game->data.items[501].text = text;
    frame(Rect{300, 250, 56, 56}, true, {});
    const Found f = popup();
    ASSERT_TRUE(f.ok);
    // The item's right edge at 356 plus the gap of 8. With no blockers the popup stands beside the
    // item itself, not beside a window.
    EXPECT_EQ(f.rect.x, 364) << "right of the item";
    EXPECT_EQ(f.rect.y, std::clamp(278 - f.rect.h / 2, 8, 626 - f.rect.h));
    save("item_popup_beside_item_ko.png");
}

TEST_F(ItemPopup, TheAvoidRectKeepsThePopupFromGoingBelowIntoIt) {
    // Below the item would fit the screen, but not above the bar the window keeps clear.
    SDL_SetRenderDrawColor(sdl.renderer, backR, backG, backB, 255);
    SDL_RenderClear(sdl.renderer);
    game->ui.tapBoxes.clear();
    const ItemRecord rec{501, 1, 250, 0, 3, {0, 0, 0, 0, 0, 4}, 0, 0};
    const Rect avoid{300, 400, 400, 52};
    // Called directly because frame() passes an empty avoid rectangle.
    game->showItemTip(Rect{400, 60, 56, 56}, true, 501, &rec, avoid);
    game->drawItemDetail();
    const Found f = popup();
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.rect.x, 464) << "beside the item";
    EXPECT_LE(f.rect.y + f.rect.h, avoid.y - 8);
    // The inner max keeps the upper bound from dropping below 8, since std::clamp needs its bounds
    // in order. The centre 88 is the item's middle, 60 + 28.
    EXPECT_EQ(f.rect.y, std::clamp(88 - f.rect.h / 2, 8, std::max(8, avoid.y - 8 - f.rect.h)));
}

TEST_F(ItemPopup, ScrollPositionHoldsOnlyForTheSameItemInTheSamePlace) {
    std::string text;
    // Forty lines need 920 pixels, more than the screen has, so the popup is held to 618 and there
    // is something to scroll. Its height is no longer a whole number of lines.
    for (int i = 0; i < 40; ++i) text += "줄 " + std::to_string(i) + "\n";
    game->data.items[501].text = text;
    const Rect cell{300, 250, 56, 56};
    frame(cell, true, {});
    ASSERT_TRUE(popup().ok);
    EXPECT_EQ(popup().rect.h, 640 - 14 - 8) << "never taller than the screen";
    game->items.itemDetailScroll = 40;
    // The frame counter tells whether the popup was also shown in the frame before; a step of one
    // means it was.
    game->assets.frame += 1;
    frame(cell, true, {});
    EXPECT_EQ(game->items.itemDetailScroll, 40) << "the next frame keeps it";
    game->assets.frame += 2;  // a frame went by without the popup
    frame(cell, true, {});
    EXPECT_EQ(game->items.itemDetailScroll, 0);
    // Set to 40 again before each further change, so that the zero that follows can only come from
    // a reset.
    game->items.itemDetailScroll = 40;
    game->assets.frame += 1;
    frame(Rect{300, 190, 56, 56}, true, {});
    EXPECT_EQ(game->items.itemDetailScroll, 0) << "another place";
    game->items.itemDetailScroll = 40;
    game->assets.frame += 1;
    // The copy gives item 502 the same long text, so the zero does not come from a popup too short
    // to scroll.
    game->data.items[502] = game->data.items[501];
    game->showItemTip(cell, true, 502, nullptr, Rect{});
    game->drawItemDetail();
    EXPECT_EQ(game->items.itemDetailScroll, 0) << "another item";
}

TEST_F(ItemPopup, HiddenForUnknownItems) {
    game->showItemTip(Rect{10, 10, 50, 50}, false, 9999, nullptr, Rect{});
    EXPECT_FALSE(game->ui.itemTip.shown);
    game->showItemTip(Rect{10, 10, 50, 50}, false, -1, nullptr, Rect{});
    EXPECT_FALSE(game->ui.itemTip.shown);
    // A known item is shown even without a record, as for goods the player does not own, but
    // hasRecord must then be false so that no stale record is used.
    game->showItemTip(Rect{10, 10, 50, 50}, false, 501, nullptr, Rect{});
    EXPECT_TRUE(game->ui.itemTip.shown);
    EXPECT_FALSE(game->ui.itemTip.hasRecord);
}

}  // namespace
}  // namespace kovrane::test
