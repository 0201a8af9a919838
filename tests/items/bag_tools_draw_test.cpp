// The bag-tools bar drawn with the inventory on the software renderer: the sell panel that lives only while the
// bar is drawn, the sort button held while an operation waits, and the preview's "+N" cell.

#include "items/BagTools.h"
#include "tests/support/DrawnGame.h"
#include "tests/assets/picture_fixture.h"
#include "tests/ui/window_support.h"
#include "ui/Scopes.h"

#include <SDL_ttf.h>

namespace kovrane::test {
namespace {

struct BagToolsDraw : WindowFixture {
    PictureContent content;
    ScopedJitter jitter{noJitterBytes()};
    HeadlessSdl sdl{1136, 640};
    DrivenClock clock;

    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(100000);
        test::drawWindowsOn(*g, sdl.renderer);
        g->items.inventoryWindow.open = true;
        g->items.bagRows = 5;
        g->now = 50;
        g->onBagToolValue(200, 1 | 2 | 1 << 4);
    }
    void frame() {
        g->ui.tapBoxes.clear();
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        UiScaleScope units;
        g->drawInventory();
    }
    const TapBox* boxAt(Rect r) const {
        for (const TapBox& b : g->ui.tapBoxes)
            if (!b.blocker && b.rect.x == r.x && b.rect.y == r.y && b.rect.w == r.w && b.rect.h == r.h) return &b;
        return nullptr;
    }
    int goldPixels(Rect r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint32_t c = sdl.pixel(x, y);
                const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
                n += red > 200 && green > 140 && green < 220 && blue < 90;
            }
        return n;
    }
};

TEST_F(BagToolsDraw, TheSellPanelClosesWhenTheBarWasNotDrawnForMoreThanAThirdOfASecond) {
    const Rect clean = g->bagToolRect(bagtool::cleanUpButton);
    frame();
    ASSERT_TRUE(click(clean.x + 5, clean.y + 5));
    ASSERT_TRUE(g->items.bagTools.sellOpen);
    g->now += 0.3f;
    frame();
    EXPECT_TRUE(g->items.bagTools.sellOpen) << "0.3 s is no gap";
    g->now += 0.31f;
    frame();
    EXPECT_FALSE(g->items.bagTools.sellOpen);

    // Another window in the way closes it at once.
    frame();
    click(clean.x + 5, clean.y + 5);
    ASSERT_TRUE(g->items.bagTools.sellOpen);
    g->items.shopWindow.open = true;
    frame();
    EXPECT_FALSE(g->items.bagTools.sellOpen);
}

TEST_F(BagToolsDraw, TheSortButtonIsHeldWhileAnOperationWaits) {
    const Rect sort = g->bagToolRect(bagtool::sortButton);
    frame();
    const TapBox* box = boxAt(sort);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->flags & Passive, 0);
    g->items.bagToolPending = 2;
    frame();
    box = boxAt(sort);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->flags & Passive, 0);

    g->onBagToolValue(200, 1);  // no sort offered: only the clean-up button
    frame();
    EXPECT_EQ(boxAt(sort), nullptr);
    EXPECT_NE(boxAt(g->bagToolRect(bagtool::cleanUpButton)), nullptr);
}

TEST_F(BagToolsDraw, TwentyFiveSelectedOverThirtyEntriesShowTwentyAndPlusFive) {
    BagTools& t = g->items.bagTools;
    t.sellOpen = true;
    t.lastDrawnTime = g->now;
    t.categories = 1;
    t.categoryCounts[0] = 25;
    for (int32_t i = 0; i < 30; ++i) t.shownList.push_back({i, 5000 + i, 0});
    t.shownList[2].cell = 4095;  // outside the bag: shown as a new piece, never read from the bag
    const Rect last = g->bagToolRect(bagtool::firstPreview + 20);
    frame();
    EXPECT_EQ(goldPixels(last), 0) << "the rest is not counted before the server's total";
    t.sellTotal = 500;
    frame();
    EXPECT_GT(goldPixels(last), 10) << "the 21st cell says how many more";
}

}  // namespace
}  // namespace kovrane::test
