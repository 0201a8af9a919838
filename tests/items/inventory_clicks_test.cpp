#include "hud/HudPieceRects.h"
#include "items/InventoryClicks.h"
#include "tests/support/Harness.h"
#include "tests/ui/window_support.h"

namespace kovrane::test {
namespace {

struct InventoryClickTest : WindowFixture {
    DrivenClock clock;
    const int32_t R = 649;  // the right-hand column at width 1136

    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(10000);
        g->items.inventoryWindow.open = true;
        g->items.bagRows = 5;  // 30 usable cells
        g->items.bagRowLimit = 5;
    }
    void item(int32_t id, int32_t wear) {
        ItemInfo info;
        info.sid = id;
        info.wear = wear;
        g->data.items[id] = info;
    }
    bool cell(int32_t c) {
        Rect r = g->bagCellRect(c);
        return click(r.x + 5, r.y + 5);
    }
    bool button(int32_t i) {
        Rect r = inventoryButtonRect(i);
        return click(r.x + 5, r.y + 5);
    }
    bool confirm() { return click(100, 550); }
};

// Cell 23 is SlotNumber 33, cell 24 is SlotNumber 39.
TEST_F(InventoryClickTest, ClickingAnEmptyCellMovesTheSelectedItemThere) {
    g->items.bag[23] = ItemRecord{70, 3};
    cell(23);
    EXPECT_EQ(g->items.selectedBagCell, 23);
    cell(24);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(30, {33, 0, 39, 0})}));
    EXPECT_EQ(g->items.selectedBagCell, -1);
    EXPECT_EQ(g->ui.doubleTapIndex, -1) << "the next tap cannot complete a double tap";
}

TEST_F(InventoryClickTest, NoMoveWhileTheDropIsArmedOrTheBagToolsAreUnusable) {
    g->items.bag[2] = ItemRecord{70, 3};
    cell(2);
    button(2);
    ASSERT_TRUE(g->items.dropArmed);
    cell(9);
    EXPECT_TRUE(link.sent.empty()) << "an armed drop blocks the move; the click only disarms";
    EXPECT_FALSE(g->items.dropArmed);
    cell(2);
    g->items.identifyBar = true;  // the identify panel takes the bag
    cell(9);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(InventoryClickTest, DropTakesTwoPressesAndAnythingInBetweenDisarms) {
    g->items.bag[2] = ItemRecord{70, 5};
    g->items.bag[4] = ItemRecord{71, 1};
    cell(2);
    EXPECT_TRUE(button(2));
    EXPECT_TRUE(g->items.dropArmed);
    EXPECT_TRUE(link.sent.empty()) << "the first press only arms";
    cell(4);
    cell(2);
    EXPECT_FALSE(g->items.dropArmed);
    button(2);
    EXPECT_TRUE(link.sent.empty());
    button(2);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(31, {2, 0, 5, 0})}));
    EXPECT_EQ(g->items.selectedBagCell, -1);
    EXPECT_FALSE(g->items.dropArmed);
}

TEST_F(InventoryClickTest, AProtectedCellIsNotDropped) {
    g->items.bag[26] = ItemRecord{70, 5};
    g->items.bagTools.features = 1;
    g->items.bagTools.protectedCells[1] = 1u << 2;  // cell 26
    cell(26);
    button(2);
    button(2);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(g->noticeText, "보호 중");
    EXPECT_FALSE(g->items.dropArmed);
}

TEST_F(InventoryClickTest, UseSendsThePlainRequestOrAsksForTheSavedPlaces) {
    g->items.bag[7] = ItemRecord{70, 5};
    cell(7);
    button(0);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(6, {7, 0})}));
    item(90, 105);
    g->items.bag[8] = ItemRecord{90, 1};
    cell(8);
    button(0);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(25, {0}));
    EXPECT_FALSE(g->items.inventoryWindow.open);
}

TEST_F(InventoryClickTest, QuickSlotTakesTheFirstSlotHoldingTheItemElseAFreeOne) {
    item(60, 101);  // usable: a potion
    g->items.bag[1] = ItemRecord{60, 4};
    g->hud.quickSlotItems = {1, 2, 3, 99, -1, 60};
    cell(1);
    button(1);
    EXPECT_EQ(g->hud.quickSlotItems[5], 60);
    EXPECT_EQ(g->hud.quickSlotItems[3], 99) << "the slot already holding it is kept";
    g->hud.quickSlotItems = {1, 2, 3, 99, 98, 97};  // none of them is in the bag
    button(1);
    EXPECT_EQ(g->hud.quickSlotItems[3], 60);
}

TEST_F(InventoryClickTest, TheExpansionRowOpensTheDialogOnlyWithoutModeOrBar) {
    g->items.bagRows = 4;
    g->items.bagRowLimit = 6;  // usable 24, the expansion row 24..29 while a price is offered
    g->items.bagExpandPrice = 1000;
    g->items.identifyBar = true;
    cell(25);
    EXPECT_FALSE(g->items.bagExpansionOpen);
    g->items.identifyBar = false;
    g->items.bagToolKind = -1;
    cell(25);
    EXPECT_FALSE(g->items.bagExpansionOpen);
    g->items.bagToolKind = 0;
    cell(31);
    EXPECT_FALSE(g->items.bagExpansionOpen) << "past the expansion row";
    cell(25);
    EXPECT_TRUE(g->items.bagExpansionOpen);
}

TEST_F(InventoryClickTest, BagOnlyViewPlateClickKeepsTheInventoryOtherClicksCloseIt) {
    g->items.inventorySecondPage = true;
    g->items.selectedBagCell = 3;
    const Rect plate = hud::plateRect();  // the HUD's portrait plate (UI scale 1: units are pixels)
    EXPECT_TRUE(click(plate.x + 5, plate.y + 5));
    EXPECT_TRUE(g->items.inventoryWindow.open);
    EXPECT_FALSE(g->items.inventorySecondPage);
    EXPECT_EQ(g->items.selectedBagCell, -1);
    g->items.inventorySecondPage = true;
    EXPECT_TRUE(click(300, 400));
    EXPECT_FALSE(g->items.inventoryWindow.open);
    EXPECT_FALSE(g->items.inventorySecondPage);
}

TEST_F(InventoryClickTest, BagOnlyViewHasItsOwnCloseButton) {
    g->items.inventorySecondPage = true;
    g->items.dropArmed = true;
    EXPECT_TRUE(click(R + 360, 20));
    EXPECT_FALSE(g->items.inventoryWindow.open);
    EXPECT_FALSE(g->items.inventorySecondPage);
    EXPECT_FALSE(g->items.dropArmed);
}

TEST_F(InventoryClickTest, IdentifyBarSendsEveryUsableCellHoldingTheScroll) {
    g->items.identifyBar = true;
    g->items.bag[1] = ItemRecord{908, 1};
    g->items.bag[5] = ItemRecord{908, 2};
    g->items.bag[40] = ItemRecord{908, 1};  // past the usable cells
    EXPECT_TRUE(click(10, 600)) << "every click is taken while the bar shows";
    EXPECT_TRUE(link.sent.empty());
    click(R + 100, 520);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(34, {2, 0, 1, 0, 5, 0})}));
}

TEST_F(InventoryClickTest, StoneCombineSendsAtLeastTenAndNeverMoreThanTheStacksTens) {
    item(300, 107);
    g->items.stoneBar = true;
    g->items.bag[3] = ItemRecord{300, 47};
    g->items.selectedBagCell = 3;
    Rect minus = stoneBarRect(0), plus = stoneBarRect(1), combine = stoneBarRect(2);
    for (int i = 0; i < 5; ++i) click(plus.x + 5, plus.y + 5);
    EXPECT_EQ(g->items.stoneCount, 40);
    click(combine.x + 5, combine.y + 5);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent.back(), frameOf(38, {3, 0, 40, 0}));
    click(minus.x + 5, minus.y + 5);
    for (int i = 0; i < 5; ++i) click(minus.x + 5, minus.y + 5);
    EXPECT_EQ(g->items.stoneCount, 10);
    g->items.stoneCount = 3;
    click(combine.x + 5, combine.y + 5);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(38, {3, 0, 10, 0}));
    // Item 712 of any wear combines ten at most, and only with ten or more held.
    item(712, 3);
    g->items.bag[3] = ItemRecord{712, 9};
    size_t n = link.sent.size();
    click(combine.x + 5, combine.y + 5);
    EXPECT_EQ(link.sent.size(), n);
    g->items.bag[3] = ItemRecord{712, 25};
    g->items.stoneCount = 30;
    click(combine.x + 5, combine.y + 5);
    ASSERT_EQ(link.sent.size(), n + 1);
    EXPECT_EQ(link.sent.back(), frameOf(38, {3, 0, 10, 0}));
}

// The enhancement board (mode -1): target in the selection, the stone as the board pick.
struct UpgradeTest : InventoryClickTest {
    void SetUp() override {
        InventoryClickTest::SetUp();
        item(100, 1);  // a weapon
        item(845, 0);  // the weapon enhancement stone
        g->items.bag[0] = ItemRecord{100, 1};
        g->items.bag[1] = ItemRecord{845, 1};
        g->items.bag[6] = ItemRecord{845, 4};
        g->items.bagToolKind = -1;
        g->improve.enhanceCost = 1;
        cell(0);  // no target item: the cell becomes the selection
        cell(1);  // needs a target: the board pick
    }
};

TEST_F(UpgradeTest, PicksThenTwoPressesSendTheUpgradeAndTheNextStackIsPicked) {
    ASSERT_EQ(g->items.selectedBagCell, 0);
    ASSERT_EQ(g->improve.targetUseCell, 1);
    EXPECT_EQ(g->improve.targetUseItem, 845);
    confirm();
    EXPECT_TRUE(g->improve.targetUseArmed);
    EXPECT_TRUE(link.sent.empty());
    confirm();
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(33, {0, 0, 2, 1, 0})}));
    EXPECT_FALSE(g->improve.targetUseArmed);
    EXPECT_NE(g->improve.boardSentAt, 0u);
    EXPECT_EQ(g->improve.targetUseCell, 6) << "the last stone of its stack was used: the next stack is picked";
    EXPECT_EQ(g->improve.targetUseItem, 845);
}

TEST_F(UpgradeTest, TheConfirmWithinFifteenHundredMsOfAMaterialRequestSendsNothing) {
    confirm();
    confirm();
    ASSERT_EQ(link.sent.size(), 1u);
    clock.advanceMs(500);
    confirm();
    confirm();
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_FALSE(g->improve.targetUseArmed) << "not even armed during the guard";
    clock.advanceMs(1100);
    confirm();
    confirm();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(33, {0, 0, 2, 6, 0}));
}

TEST_F(UpgradeTest, ConfirmIsRefusedWithoutAReadyPickAndBoardButtonsClearPicks) {
    click(100, 170);  // the material slot drops the board pick
    EXPECT_EQ(g->improve.targetUseCell, -1);
    confirm();
    EXPECT_FALSE(g->improve.targetUseArmed);
    EXPECT_TRUE(link.sent.empty());
    click(250, 200);  // the target slot drops the selection
    EXPECT_EQ(g->items.selectedBagCell, -1);
    click(300, 550);  // cancel ends the mode
    EXPECT_EQ(g->items.bagToolKind, 0);
    EXPECT_TRUE(g->items.inventoryWindow.open);
}

TEST_F(UpgradeTest, HeaderButtonEndsTheBoardModeInsteadOfClosing) {
    click(400, 40);
    EXPECT_EQ(g->items.bagToolKind, 0);
    EXPECT_EQ(g->improve.targetUseCell, -1);
    EXPECT_TRUE(g->items.inventoryWindow.open);
    click(400, 40);
    EXPECT_FALSE(g->items.inventoryWindow.open);
}

TEST_F(InventoryClickTest, WornSlotsTakeOffAndSwapTheirPair) {
    g->items.worn[2] = ItemRecord{200, 1};
    g->items.worn[4] = ItemRecord{201, 1};
    Rect s2 = equipSlotRect(2), s4 = equipSlotRect(4);
    click(s2.x + 5, s2.y + 5);
    EXPECT_EQ(g->items.selectedBagCell, 100002);
    button(0);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent.back(), frameOf(6, {0x02, 0xFF}));
    EXPECT_EQ(g->items.selectedBagCell, -1);
    click(s4.x + 5, s4.y + 5);
    button(1);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(30, {4, 0, 5, 0}));
    EXPECT_EQ(g->items.selectedBagCell, 100005) << "the selection follows to the partner";
}

TEST_F(InventoryClickTest, EBodySlotsOnPageOneTakeOff) {
    g->items.eBodyEnabled = true;
    click(200, 580);  // tab 1
    EXPECT_EQ(g->items.inventoryPage, 1);
    g->items.bodySlots[1] = ItemRecord{300, 1};
    Rect e1 = eBodySlotRect(1);
    click(e1.x + 5, e1.y + 5);
    EXPECT_EQ(g->items.selectedBagCell, 100035);
    button(0);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(6, {0x23, 0xFF})}));
}

TEST_F(InventoryClickTest, EveryClickIsTakenAndStatusButtonOpensTheStatusWindow) {
    EXPECT_TRUE(click(5, 635));
    EXPECT_TRUE(click(100, 40));
    EXPECT_TRUE(g->items.classicStatusWindow.open);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(InventoryClickTest, AStaleSelectionOutsideTheRangesIsNoSelection) {
    g->items.selectedBagCell = 100500;
    EXPECT_TRUE(button(0));
    EXPECT_TRUE(button(2));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_FALSE(g->items.dropArmed);
}

}  // namespace
}  // namespace kovrane::test
