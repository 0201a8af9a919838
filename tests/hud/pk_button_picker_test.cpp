// The PK button's label place and its two drawing branches in pixels, and the quick-slot picker's cells: their tap
// boxes, the current entry's mark (the clear entry included) and the close when a window opens.

#include "hud/HudRects.h"
#include "hud/PkButton.h"
#include "hud/QuickSlots.h"
#include "tests/hud/hud_support.h"
#include "tests/ui/kit_fixture.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// Needs only the geometry, so it does without the canvas and the game that the tests below draw
// with.
struct PkLabel : HudGeometryTest {};

TEST_F(PkLabel, UnderTheButtonUnlessThatLeavesTheBottomMargin) {
    phone();  // height 485 units at scale 1.32: a margin of ceil(14 / 1.32) = 11
    struct Case {
        Rect pk;
        bool below;
    } cases[] = {
        {{100, 400, 40, 40}, true},
        {{100, 419, 40, 40}, true},  // 419 + 40 + 15 = 474 = 485 - 11
        {{100, 420, 40, 40}, false},
        {{100, 440, 40, 40}, false},  // at the very bottom
    };
    for (const Case& c : cases) EXPECT_EQ(hud::pkLabelBelow(c.pk), c.below) << c.pk.y;
    // The height stays 485 units while the margin grows, so the last fitting y drops from 419 to
    // 416: 416 + 40 + 15 = 471 = 485 - 14.
    ScreenMetrics::uiScale = 1;  // a margin of 14
    EXPECT_FALSE(hud::pkLabelBelow({100, 417, 40, 40}));
    EXPECT_TRUE(hud::pkLabelBelow({100, 416, 40, 40}));
}

struct HudLooks : KitFixture {
    // The canvas has the size that SetUp gives the screen metrics. At scale 1 one unit is one
    // pixel, so rectangles can be used directly as pixel positions.
    HudLooks() : KitFixture(862, 485) {}
    void SetUp() override {
        KitFixture::SetUp();
        hud::resetLayoutState();
        ScreenMetrics::width = 862;
        ScreenMetrics::height = 485;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 37;
        ScreenMetrics::uiScale = 1;
        // The frame around the button pulses with the clock, so a fixed time is needed to expect
        // exact colours.
        game->now = 0;
    }
    void TearDown() override {
        hud::resetLayoutState();
        KitFixture::TearDown();
    }
    Rect pk() const {
        const Rect r = hud::pkRect();
        // The tests read up to three pixels beside the button, so it needs room around it. A
        // function that returns a value cannot use ASSERT, hence EXPECT.
        EXPECT_TRUE(r.x > 2 && r.y > 2 && r.x + r.w < 860 && r.y + r.h < 483) << "on the canvas";
        return r;
    }
    static Point middle(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
};

TEST_F(HudLooks, PkButtonUsesTheKitsOwnFacesWhenItHasBoth) {
    // A fatal failure inside a helper ends only the helper. The macro ends the test as well, so it
    // does not go on without its picture.
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_pk_on", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_pk_off", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_icon_pk", kWhite));
    loadKit();
    const Rect r = pk();
    game->drawHudPkButton();
    // The white icon is available too, so green in the middle shows that the kit's face is used
    // without the icon on top.
    EXPECT_EQ(px(middle(r).x, middle(r).y), kGreen);
    clear();
    game->control.pkMode = true;
    game->drawHudPkButton();
    EXPECT_EQ(px(middle(r).x, middle(r).y), kBlue);
    EXPECT_EQ(px(r.x - 1, middle(r).y), kBlack) << "no pulsing frame in the kit's faces";
}

TEST_F(HudLooks, PkButtonFallsBackToTheIconWithOneKitFaceOnly) {
    // Only the "on" face is supplied. One face is not enough even for the state it belongs to, as
    // the second half shows with PK mode on.
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_pk_on", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_icon_pk", kWhite));
    loadKit();
    const Rect r = pk();
    game->drawHudPkButton();
    // The icon is plain white, so the pixel equals the grey tint itself.
    EXPECT_EQ(px(middle(r).x, middle(r).y), argb(120, 125, 135)) << "off: the icon greyed";
    EXPECT_EQ(px(r.x - 1, middle(r).y), kBlack);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rect, r);
    EXPECT_EQ(boxes()[0].flags, 4) << "a round hit";

    clear();
    game->control.pkMode = true;  // at time 0 the frame's alpha is 190
    game->drawHudPkButton();
    EXPECT_EQ(px(middle(r).x, middle(r).y), kWhite) << "on: the icon white";
    // Two points lie in the first and second outline on the left, the third in the second outline
    // below. Over black, an alpha of 190 leaves 255 * 190 / 255 = 190 of red.
    for (Point p : {Point{r.x - 1, middle(r).y}, Point{r.x - 2, middle(r).y}, Point{middle(r).x, r.y + r.h + 1}}) {
        const uint32_t c = px(p.x, p.y);
        EXPECT_NEAR(static_cast<int>(c >> 16 & 0xFF), 190, 2) << "red frame at " << p.x << "," << p.y;
        EXPECT_NEAR(static_cast<int>(c >> 8 & 0xFF), 70 * 190 / 255, 2);
        EXPECT_NEAR(static_cast<int>(c & 0xFF), 60 * 190 / 255, 2);
    }
    EXPECT_EQ(px(r.x - 3, middle(r).y), kBlack) << "two outlines only";
}

TEST_F(HudLooks, PkButtonHiddenDrawsNothing) {
    // A hidden button must leave no tap box behind either, or an invisible spot would still take
    // taps.
    HudLayout::placement(0, HudLayout::pieceIndex("pk")) = gone();
    game->drawHudPkButton();
    EXPECT_TRUE(boxes().empty());
}

struct PotionPickerLooks : HudLooks {
    void SetUp() override {
        HudLooks::SetUp();
        // The two pictures get different plain colours, so one pixel tells an ordinary cell, blue,
        // from the current entry, yellow.
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/item_slot.png", 20, 20, kBlue));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/slot_square.png", 20, 20, kYellow));
        game->items.bagRows = 4;
    }
    // An item the bag can use, whichever wear the item rules in force take for one.
    void usableItem(int32_t id) {
        // Tries both values and keeps the first one that the game accepts. If neither is accepted,
        // the item stays with 0 and the helper reports nothing.
        for (int32_t wear : {110, 0}) {
            game->data.items[id].wear = wear;
            if (game->isUsableItem(id)) return;
        }
    }
    void put(size_t cell, int32_t id) {
        game->items.bag[cell].itemId = id;
        game->items.bag[cell].count = 1;
    }
    std::vector<Rect> cellBoxes() {
        std::vector<Rect> out;
        // The panel adds a blocker box of its own. Leaving it out keeps just the cells, in the
        // order they were added.
        for (const TapBox& b : boxes())
            if (!b.blocker) out.push_back(b.rect);
        return out;
    }
};

TEST_F(PotionPickerLooks, SevenFittingItemsShowSixCells) {
    for (int32_t k = 0; k < 7; ++k) {
        ItemInfo potion;
        potion.wear = 101;
        // Each potion gets its own id and hp, so the seven cannot be taken for one item.
        potion.hp = 10 + k;
        game->data.items[700 + k] = potion;
        put(static_cast<size_t>(k), 700 + k);
    }
    game->control.slotPickerSlot = 0;
    game->drawPotionPicker();
    std::vector<int32_t> entries;
    // The call returns the panel's rectangle and fills in the entries, so the cells can be worked
    // out without the drawing code.
    const Rect picker = game->slotPickerRect(&entries);
    ASSERT_EQ(entries.size(), 6u);
    std::vector<Rect> want;
    for (size_t k = 0; k < 6; ++k) want.push_back(hud::slotPickerCell(picker, k));
    EXPECT_EQ(cellBoxes(), want);
    EXPECT_EQ(game->control.slotPickerSlot, 0) << "drawing keeps it open";
}

TEST_F(PotionPickerLooks, TheSlotsItemIsMarkedEvenWhenItIsTheClearEntry) {
    usableItem(800);
    usableItem(801);
    put(0, 800);
    put(1, 801);
    game->control.slotPickerSlot = 4;  // an empty slot: the clear entry is its current one
    game->drawPotionPicker();
    std::vector<int32_t> entries;
    const Rect picker = game->slotPickerRect(&entries);
    // The clear entry is -1 and comes first, so the bag's items start at cell 1.
    ASSERT_EQ(entries, (std::vector<int32_t>{-1, 800, 801}));
    const Rect clearCell = hud::slotPickerSquare(picker, 0), first = hud::slotPickerSquare(picker, 1);
    EXPECT_EQ(px(clearCell.x + 2, clearCell.y + 2), kYellow);
    EXPECT_EQ(px(first.x + 2, first.y + 2), kBlue);

    clear();
    // Now the slot holds 801, the third entry. The mark must move there and leave the clear entry,
    // while the entries and the panel stay as they were.
    game->hud.quickSlotItems[4] = 801;
    game->drawPotionPicker();
    EXPECT_EQ(px(clearCell.x + 2, clearCell.y + 2), kBlue);
    const Rect second = hud::slotPickerSquare(picker, 2);
    EXPECT_EQ(px(second.x + 2, second.y + 2), kYellow);
}

TEST_F(PotionPickerLooks, NoFittingItemNoCellsAndAWindowClosesIt) {
    game->control.slotPickerSlot = 1;
    game->drawPotionPicker();
    EXPECT_TRUE(cellBoxes().empty());
    // The bag is empty, so the one box left is the blocker that cellBoxes leaves out.
    EXPECT_EQ(boxes().size(), 1u) << "the panel still keeps taps from the world";
    game->items.inventoryWindow.open = true;
    // Drawing itself closes the picker once it finds the window open, by setting the slot to -1.
    game->drawPotionPicker();
    EXPECT_EQ(game->control.slotPickerSlot, -1);
}

}  // namespace
}  // namespace kovrane::test
