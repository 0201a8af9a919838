// The equipment and inventory window and its bag expansion on the software renderer: the plate's pages and
// tabs, the bag grid's expansion row and flash, the item tip of the selection, the button row, the expansion
// dialog's clicks and the weight bar's states; screenshots of both languages go to the build's artefacts.

#include "items/InventoryClicks.h"
#include "items/InventoryWindow.h"
#include "tests/support/DrawnGame.h"
#include "tests/assets/picture_fixture.h"
#include "tests/ui/window_support.h"
#include "ui/Scopes.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace kovrane::test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t argbOf(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

struct InventoryWindow : WindowFixture {
    PictureContent content;
    ScopedJitter jitter{noJitterBytes()};
    HeadlessSdl sdl{1136, 640};
    DrivenClock clock;
    const int32_t bx = 649;  // the bag panel's x at width 1136 with a right inset of 48

    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(100000);
        test::drawWindowsOn(*g, sdl.renderer);
        g->items.inventoryWindow.open = true;
        g->items.bagRows = 5;
        g->items.bagRowLimit = 8;
        g->items.bagExpandPrice = 5000;
        g->items.money = 12000;
        g->hp = 80;
        g->maxHp = 120;
        item(60, 101, "물약");    // usable: a potion
        item(70, 1, "장검");      // a weapon
        item(71, 123, "팔");      // an E-BODY arm
    }
    void item(int32_t id, int32_t wear, const std::string& name) {
        ItemInfo& info = g->data.items[id];
        info.sid = id;
        info.wear = wear;
        info.name = name;
        info.nameZh = name;
    }
    void frame() {
        test::startWindowFrame(*g, sdl.renderer);
        UiScaleScope units;
        g->drawInventory();
        if (g->items.bagExpansionOpen) g->drawBagExpansion();
    }
    bool boxAt(Rect r) const {
        for (const TapBox& b : g->ui.tapBoxes)
            if (!b.blocker && b.rect.x == r.x && b.rect.y == r.y && b.rect.w == r.w && b.rect.h == r.h) return true;
        return false;
    }
    int count(Rect r, uint32_t colour) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += sdl.pixel(x, y) == colour;
        return n;
    }
    // Text pixels of a colour: the colour itself or, at the glyphs' soft edges, a darker share of it.
    int tinted(Rect r, uint32_t colour) const {
        const int tr = (colour >> 16) & 0xFF, tg = (colour >> 8) & 0xFF, tb = colour & 0xFF;
        const int top = std::max({tr, tg, tb});
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint32_t c = sdl.pixel(x, y);
                const int pr = (c >> 16) & 0xFF, pg = (c >> 8) & 0xFF, pb = c & 0xFF;
                const int most = std::max({pr, pg, pb});
                if (most * 4 < top * 3) continue;  // too faint to tell
                auto near = [&](int p, int t) { return std::abs(p * top - t * most) <= 10 * top; };
                n += near(pr, tr) && near(pg, tg) && near(pb, tb);
            }
        return n;
    }
    void save(const std::string& name) const {
        const fs::path folder = fs::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        fs::create_directories(folder);
        const std::string path = (folder / name).string();
        ASSERT_TRUE(sdl.savePng(path)) << path;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path;
        SDL_FreeSurface(loaded);
    }
};

TEST(InventoryLayout, WornSlotsFollowTheirColumnAndRow) {
    struct Case {
        int32_t slot, x, y;
    };
    for (const Case& c : {Case{0, 376, 84}, Case{2, 71, 84}, Case{4, 71, 340}, Case{5, 376, 340}, Case{7, 71, 276},
                          Case{9, 376, 276}}) {
        const Rect r = equipSlotRect(c.slot);
        EXPECT_EQ(r.x, c.x) << c.slot;
        EXPECT_EQ(r.y, c.y) << c.slot;
        EXPECT_EQ(r.w, 58);
    }
    EXPECT_EQ(equipSlotRect(10).w, 0) << "no slot past 9";
    EXPECT_EQ(equipSlotRect(-1).w, 0);
}

TEST(InventoryLayout, WeightStatesAndGauge) {
    struct Case {
        int64_t carried, limit;
        int32_t state;
        float fraction;
    };
    for (const Case& c : {Case{69, 100, 0, 0.69f}, Case{70, 100, 1, 0.70f}, Case{99, 100, 1, 0.99f},
                          Case{100, 100, 2, 1.0f}, Case{250, 100, 2, 1.0f}, Case{10, 15, 0, 10.0f / 15},
                          Case{11, 15, 1, 11.0f / 15},  // 70 % of 15 is 10.5, rounded to 11
                          Case{40, 0, 0, 0.0f}, Case{-5, 100, 0, 0.0f}}) {
        EXPECT_EQ(weightState(c.carried, c.limit), c.state) << c.carried << " of " << c.limit;
        EXPECT_FLOAT_EQ(weightFraction(c.carried, c.limit), c.fraction) << c.carried << " of " << c.limit;
    }
}

TEST_F(InventoryWindow, WithoutEBodyThereAreNoTabsAndThePlateShowsPageZero) {
    g->items.inventoryPage = 2;
    frame();
    EXPECT_EQ(g->items.inventoryPage, 0);
    EXPECT_FALSE(boxAt(Rect{71, 560, 104, 52}));
    Rect r;
    EXPECT_FALSE(g->hitRect("equippage:1", r));
    EXPECT_TRUE(boxAt(equipSlotRect(4))) << "page 0's worn slots";

    g->items.eBodyEnabled = true;
    g->items.inventoryPage = 1;
    frame();
    EXPECT_EQ(g->items.inventoryPage, 1);
    EXPECT_TRUE(boxAt(Rect{71, 560, 104, 52}));
    EXPECT_TRUE(boxAt(Rect{179, 560, 147, 52}));
    EXPECT_TRUE(boxAt(eBodySlotRect(4))) << "page 1's guardian slot";
    EXPECT_FALSE(boxAt(equipSlotRect(4)));
    // A tab click picks the page; pages 0 and 1 drop the rune ring's pick from any page.
    g->improve.ringSelected = 3;
    click(100, 580);
    EXPECT_EQ(g->items.inventoryPage, 0);
    EXPECT_EQ(g->improve.ringSelected, -1);
    g->items.eBodyEnabled = false;
    click(200, 580);
    EXPECT_EQ(g->items.inventoryPage, 0) << "no tabs without E-BODY";
}

TEST_F(InventoryWindow, TheGridShowsOpenCellsThenOneExpansionRow) {
    frame();
    // 30 open cells, the expansion row 30..35 while a price is offered and rows are below the limit.
    EXPECT_TRUE(boxAt(g->bagCellRect(29)));
    EXPECT_TRUE(boxAt(g->bagCellRect(35)));
    EXPECT_FALSE(boxAt(g->bagCellRect(36))) << "cells past the expansion row are not drawn";
    g->items.bagExpandPrice = -1;
    frame();
    EXPECT_FALSE(boxAt(g->bagCellRect(30))) << "no price: no expansion row";
    g->items.bagExpandPrice = 5000;
    g->items.bagRowLimit = 5;
    frame();
    EXPECT_FALSE(boxAt(g->bagCellRect(30))) << "at the row limit";
}

TEST_F(InventoryWindow, TheNewRowFlashesForNineHundredMs) {
    const Rect flashed = g->bagCellRect(31), plain = g->bagCellRect(24);
    auto blueness = [&](Rect r) {
        const uint32_t c = sdl.pixel(r.x + r.w / 2, r.y + r.h / 2);
        return static_cast<int>(c & 0xFF) - static_cast<int>((c >> 16) & 0xFF);
    };
    for (int32_t language : {0, 1}) {
        g->language = language;
        g->items.bagRows = 5;
        g->showEventMessage(170, 6);  // rows 6: the new row is cells 30..35
        ASSERT_EQ(g->items.bagFlash.firstCell, 30);
        EXPECT_EQ(g->noticeText, language == 1 ? "背包已扩展 6 格" : "인벤토리를 6칸 넓혔어요");
        frame();
        EXPECT_GT(blueness(flashed), blueness(plain) + 40) << "the new row is tinted blue";
        ASSERT_NO_FATAL_FAILURE(save(language == 1 ? "inventory_flash_zh.png" : "inventory_flash_ko.png"));
        clock.advanceMs(900);
        frame();
        EXPECT_EQ(blueness(flashed), blueness(plain)) << "the flash is over after 900 ms";
    }
}

TEST_F(InventoryWindow, TheTipFollowsTheSelectionOnlyWhileItIsInView) {
    g->items.bagRows = 20;
    g->items.bag[3] = ItemRecord{70, 1};
    g->items.selectedBagCell = 3;
    frame();
    ASSERT_TRUE(g->ui.itemTip.shown);
    EXPECT_EQ(g->ui.itemTip.itemId, 70);
    EXPECT_EQ(g->ui.itemTip.rect.x, g->bagCellRect(3).x);

    g->items.bagScroll.scroll = 2.0f * 60;  // rows 2.. in view: cell 3 is out
    g->items.bagScroll.target = -1;
    g->items.bagScroll.velocity = 0;
    frame();
    EXPECT_FALSE(g->ui.itemTip.shown);
    g->items.bagScroll.scroll = 0;
    frame();
    EXPECT_TRUE(g->ui.itemTip.shown) << "scrolled back into view";

    g->items.selectedBagCell = slotSelectionBase + 4;
    g->items.worn[4] = ItemRecord{70, 1};
    frame();
    EXPECT_TRUE(g->ui.itemTip.shown);
    EXPECT_EQ(g->ui.itemTip.rect.x, equipSlotRect(4).x);
    g->items.inventorySecondPage = true;  // the bag-only form shows no plate
    frame();
    EXPECT_FALSE(g->ui.itemTip.shown);
}

TEST_F(InventoryWindow, TheButtonRowFollowsTheSelection) {
    auto texts = [&] {
        std::vector<std::string> out;
        for (const ItemButton& b : inventoryButtons(*g)) out.push_back(std::to_string(b.which) + (b.gold ? "*" : "") + b.text);
        return out;
    };
    g->items.bag[0] = ItemRecord{70, 1};
    g->items.bag[1] = ItemRecord{60, 5};
    g->items.bag[2] = ItemRecord{71, 1};
    g->items.selectedBagCell = 0;
    EXPECT_EQ(texts(), (std::vector<std::string>{"0*장착", "2버리기"}));
    g->items.selectedBagCell = 1;
    g->hud.quickSlotItems = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(texts(), (std::vector<std::string>{"0*사용", "1*단축", "2버리기"}));
    g->hud.quickSlotItems[4] = 60;
    g->items.dropArmed = true;
    EXPECT_EQ(texts(), (std::vector<std::string>{"0*사용", "1단축", "2*정말 버려요?"})) << "already quick: grey";
    g->items.dropArmed = false;
    g->items.selectedBagCell = 2;
    EXPECT_EQ(texts(), (std::vector<std::string>{"0*사용", "1*단축", "2버리기"}))
        << "without E-BODY an E-BODY part is a usable item, not equipment";
    g->items.eBodyEnabled = true;
    EXPECT_EQ(texts(), (std::vector<std::string>{"0*장착", "2버리기"}));
    g->items.worn[6] = ItemRecord{70, 1};
    g->items.selectedBagCell = slotSelectionBase + 6;
    g->language = 1;
    EXPECT_EQ(texts(), (std::vector<std::string>{"0*卸下", "1换位"}));
    g->items.identifyBar = true;
    EXPECT_TRUE(texts().empty()) << "no 908 in the bag: no identify button";
    g->items.bag[9] = ItemRecord{908, 1};
    EXPECT_EQ(texts(), (std::vector<std::string>{"3*全部鉴定"}));
}

TEST_F(InventoryWindow, QuickAssignKeepsTheSlotItHolds) {
    g->items.bag[1] = ItemRecord{60, 5};
    g->hud.quickSlotItems = {-1, -1, -1, -1, 60, -1};
    click(g->bagCellRect(1).x + 5, g->bagCellRect(1).y + 5);
    const Rect quick = inventoryButtonRect(1);
    click(quick.x + 5, quick.y + 5);
    EXPECT_EQ(g->hud.quickSlotItems, (std::array<int32_t, 6>{-1, -1, -1, -1, 60, -1}));
}

struct ExpansionCase {
    const char* name;
    int64_t price, money;
    bool sent;
};

TEST_F(InventoryWindow, TheExpandButtonSendsOnlyWhenPricedAndAffordable) {
    for (const ExpansionCase& c : {ExpansionCase{"no price", -1, 99999, false}, ExpansionCase{"too little", 5000, 4999, false},
                                   ExpansionCase{"exactly enough", 5000, 5000, true}}) {
        link.sent.clear();
        g->items.bagExpandGuardTicks = 0;
        g->items.bagExpandPrice = c.price;
        g->items.money = c.money;
        g->items.bagExpansionOpen = true;
        click(bx + 300, 340);
        EXPECT_EQ(!link.sent.empty(), c.sent) << c.name;
        EXPECT_EQ(g->items.bagExpansionOpen, !c.sent) << c.name << ": a refused press leaves the dialog open";
    }
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(151, {})}));
}

TEST_F(InventoryWindow, TwoPressesWithinFourSecondsSendOneRequest) {
    g->items.bagExpansionOpen = true;
    click(bx + 228, 317);  // the button's first unit
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_FALSE(g->items.bagExpansionOpen);
    clock.advanceMs(3999);
    g->items.bagExpansionOpen = true;
    click(bx + 379, 371);  // its last unit
    EXPECT_EQ(link.sent.size(), 1u) << "held back";
    EXPECT_TRUE(g->items.bagExpansionOpen);
    clock.advanceMs(1);
    click(bx + 379, 371);
    EXPECT_EQ(link.sent.size(), 2u) << "4000 ms later";

    g->items.bagExpansionOpen = true;
    g->showEventMessage(7, 5000);  // the money-short answer releases the guard at once
    EXPECT_EQ(g->items.bagExpandGuardTicks, 0u);
    EXPECT_EQ(g->noticeText, "돈이 부족해요 (5,000 DN 필요)");
    click(bx + 300, 340);
    EXPECT_EQ(link.sent.size(), 3u);
}

TEST_F(InventoryWindow, TheDialogShutsOnAnyOtherClickAndBlocksTheBagUnderIt) {
    g->items.bag[0] = ItemRecord{70, 1};
    g->items.bagExpansionOpen = true;
    const Rect cell = g->bagCellRect(0);
    click(cell.x + 5, cell.y + 5);
    EXPECT_FALSE(g->items.bagExpansionOpen);
    EXPECT_EQ(g->items.selectedBagCell, -1) << "the cell under the dialog is not picked";

    g->items.worn[2] = ItemRecord{70, 1};
    g->items.bagExpansionOpen = true;
    const Rect slot = equipSlotRect(2);
    click(slot.x + 5, slot.y + 5);
    EXPECT_FALSE(g->items.bagExpansionOpen);
    EXPECT_EQ(g->items.selectedBagCell, slotSelectionBase + 2) << "a click on the plate goes on";
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(InventoryWindow, TheDialogDimsTheExpandButtonWithoutMoney) {
    g->items.bagExpansionOpen = true;
    g->items.money = 100;
    frame();
    const Rect expand{bx + 227, 316, 153, 56};
    int dark = 0;
    for (int y = expand.y + 2; y < expand.y + expand.h - 2; ++y)
        for (int x = expand.x + 2; x < expand.x + expand.w - 2; ++x) {
            const uint32_t c = sdl.pixel(x, y);
            dark += ((c >> 16) & 0xFF) < 90 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90;
        }
    EXPECT_GT(dark, expand.w * expand.h / 2) << "covered by the dark fill";
    EXPECT_GT(tinted(Rect{bx + 150, 274, 140, 22}, argbOf(255, 120, 110)), 0) << "the short-of-money line";
    g->items.money = 100000;
    frame();
    EXPECT_EQ(tinted(Rect{bx + 150, 274, 140, 22}, argbOf(255, 120, 110)), 0);
}

struct WeightColour {
    int64_t carried;
    uint32_t text, gauge;
};

TEST_F(InventoryWindow, TheWeightBarsColoursFollowItsState) {
    const Rect bar{bx + 30, 570, 379, 36};
    const int32_t m = 379 * 57 / 100;
    const Rect text{bar.x + m + 4, bar.y + 1, bar.w - m - 4, 18};
    const Rect gauge{bar.x + m + 14, bar.y + bar.h - 13, bar.w - m - 24, 8};
    const uint32_t white = argbOf(255, 255, 255), amber = argbOf(255, 177, 59), red = argbOf(255, 59, 59);
    g->items.carryWeightMax = 100;
    for (const WeightColour& c : {WeightColour{69, white, argbOf(60, 200, 110)}, WeightColour{70, amber, argbOf(240, 150, 40)},
                                  WeightColour{100, red, argbOf(235, 60, 55)}}) {
        g->items.carryWeight = c.carried;
        for (int32_t language : {0, 1}) {
            g->language = language;
            frame();
            EXPECT_GT(tinted(text, c.text), 0) << c.carried;
            for (uint32_t other : {white, amber, red}) {
                if (other != c.text) {
                    EXPECT_EQ(tinted(text, other), 0) << c.carried << " has no other state's colour";
                }
            }
            const int filled = count(gauge, c.gauge);
            EXPECT_GT(filled, 0) << c.carried;
            // The fill ends at the fraction: the last filled column of the gauge.
            int last = -1;
            for (int x = gauge.x; x < gauge.x + gauge.w; ++x)
                if (sdl.pixel(x, gauge.y + 4) == c.gauge) last = x;
            EXPECT_NEAR(last - gauge.x + 1, static_cast<int>(gauge.w * std::min<int64_t>(c.carried, 100) / 100), 1) << c.carried;
            ASSERT_NO_FATAL_FAILURE(save("inventory_weight_" + std::to_string(c.carried) + (language == 1 ? "_zh.png" : "_ko.png")));
        }
    }
    g->items.carryWeightMax = 0;
    g->items.carryWeight = 50;
    frame();
    EXPECT_GT(tinted(text, white), 0) << "no limit: white";
    for (uint32_t fill : {argbOf(60, 200, 110), argbOf(240, 150, 40), argbOf(235, 60, 55)})
        EXPECT_EQ(count(gauge, fill), 0) << "no limit: an empty gauge";
}

TEST_F(InventoryWindow, PlatePagesInBothLanguages) {
    g->items.eBodyEnabled = true;
    g->items.worn[4] = ItemRecord{70, 1};
    g->items.bag[0] = ItemRecord{60, 12};
    g->items.bag[1] = ItemRecord{70, 1};
    g->items.bodySlots[2] = ItemRecord{71, 1};
    g->items.stats[0] = 20;
    g->items.combatValues[0] = 25;  // strength raised by gear
    g->items.carryWeight = 75;
    g->items.carryWeightMax = 100;
    g->items.guardianDays = 3;
    const uint32_t label = argbOf(178, 188, 202), changed = argbOf(150, 170, 255);
    for (int32_t language : {0, 1}) {
        g->language = language;
        const std::string tag = language == 1 ? "_zh" : "_ko";
        g->items.inventoryPage = 0;
        frame();
        const Rect emptyHead = equipSlotRect(0);
        EXPECT_GT(tinted(Rect{emptyHead.x, emptyHead.y + 14, 58, 22}, label), 0) << "an empty slot's label";
        EXPECT_GT(tinted(Rect{71, 466, 300, 22}, changed), 0) << "the raised strength";
        ASSERT_NO_FATAL_FAILURE(save("inventory_page0" + tag + ".png"));

        g->items.inventoryPage = 1;
        frame();
        const Rect head = eBodySlotRect(0);
        EXPECT_GT(tinted(Rect{head.x, head.y + 8, 58, 40}, label), 0) << "an empty E-BODY slot's label";
        EXPECT_GT(tinted(Rect{71, 482, 380, 22}, argbOf(255, 190, 40)), 0) << "the guardian line in gold";
        EXPECT_EQ(tinted(Rect{71, 466, 300, 22}, changed), 0) << "page 1 shows no values";
        ASSERT_NO_FATAL_FAILURE(save("inventory_page1" + tag + ".png"));
    }
}

// The plate's defence is the status sheet's once a sheet came, else the character status's.
TEST_F(InventoryWindow, TheDefenceShownIsTheSheetsOnceOneCame) {
    const Rect defence{271, 432, 190, 30};
    auto drawn = [&] {
        frame();
        std::vector<uint32_t> pixels;
        for (int y = defence.y; y < defence.y + defence.h; ++y)
            for (int x = defence.x; x < defence.x + defence.w; ++x) pixels.push_back(sdl.pixel(x, y));
        return pixels;
    };
    g->items.defence = 10;
    g->items.statusSheet.defence = 48;
    g->items.statusSheetReceived = true;
    EXPECT_EQ(shownDefence(*g), 48);
    const std::vector<uint32_t> sheet = drawn();
    g->items.statusSheetReceived = false;
    EXPECT_EQ(shownDefence(*g), 10);
    const std::vector<uint32_t> status = drawn();
    EXPECT_NE(sheet, status) << "48 and 10 differ on the plate";
    g->items.defence = 48;
    EXPECT_EQ(drawn(), sheet) << "the sheet's 48 is drawn as the status's 48 would be";
}

TEST_F(InventoryWindow, AnItemCellAsksForTheTipAndTitlesInGold) {
    const Rect cell{100, 100, 300, 200};
    frame();
    g->ui.itemTip.shown = false;
    g->drawItemCell(cell, 60, nullptr, "물약 상자");
    EXPECT_TRUE(g->ui.itemTip.shown);
    EXPECT_EQ(g->ui.itemTip.itemId, 60);
    EXPECT_GT(tinted(Rect{cell.x + 16, cell.y + 10, cell.w - 32, 24}, argbOf(255, 190, 40)), 0);
    g->ui.itemTip.shown = false;
    g->drawItemCell(cell, 999, nullptr, "?");
    EXPECT_FALSE(g->ui.itemTip.shown) << "no tip for an item without its entry";
}

TEST_F(InventoryWindow, HitRectsNameTheWindowsParts) {
    Rect r;
    EXPECT_TRUE(g->hitRect("cell:41", r));
    EXPECT_EQ(r.x, bx + 40 + 300);
    EXPECT_EQ(r.y, 82 + 360);
    EXPECT_FALSE(g->hitRect("cell:42", r));
    EXPECT_FALSE(g->hitRect("bagask:1", r)) << "only with the dialog open";
    g->items.bagExpansionOpen = true;
    EXPECT_TRUE(g->hitRect("bagask:1", r));
    EXPECT_EQ(r.x, bx + 227);
    EXPECT_TRUE(g->hitRect("itembtn:2", r));
    EXPECT_EQ(r.x, bx + 30 + 260);
    EXPECT_TRUE(g->hitRect("worn:4", r));
    EXPECT_EQ(r.y, 340);
    EXPECT_FALSE(g->hitRect("worn:34", r)) << "E-BODY slots only on page 1";
    EXPECT_FALSE(g->hitRect("stonewin:ok", r)) << "no board open";
    g->items.bagToolKind = -2;
    EXPECT_TRUE(g->hitRect("guardwin:mat3", r));
    EXPECT_EQ(r.x, 348);
    EXPECT_EQ(r.y, 226);
    EXPECT_FALSE(g->hitRect("accwin:mat2", r));
    EXPECT_FALSE(g->hitRect("cell:x", r));
}

TEST_F(InventoryWindow, VisibleCellsNarrowBesideAnotherWindow) {
    EXPECT_EQ(g->visibleBagCells(), 42);
    g->items.shopWindow.open = true;
    EXPECT_EQ(g->visibleBagCells(), 24);
    g->items.shopWindow.open = false;
    g->items.inventoryWindow.open = false;
    EXPECT_EQ(g->visibleBagCells(), 24);
}

}  // namespace
}  // namespace kovrane::test
