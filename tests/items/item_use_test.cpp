/*
 * Drives the game's item use and checks two results: the packets caught in link.sent and the item
 * state left on g. Most tests fill the item table with item() and the bag with put(), then call
 * useItem(), the worn slot double click or a request builder. A use or take-off that goes out
 * starts a guard, which ends once the driven clock has moved 1500 ms or an inventory notice has
 * arrived. A test that expects several uses to go out must therefore move the clock, feed answer()
 * or zero storageMoveTicks between them.
 */
#include "tests/support/Harness.h"
#include "tests/support/ItemPayload.h"
#include "tests/ui/window_support.h"

// Using a bag item by kind, the 1.5 s use guard on the driven clock, the worn slots' double click and the
// request shapes of the inventory family, as the link hooks receive them.
namespace kovrane::test {
namespace {

struct ItemUseTest : WindowFixture {
    DrivenClock clock;

    void SetUp() override {
        WindowFixture::SetUp();
        // Moves the clock far beyond the 1.5 s guard, so the first use of a test is not close in
        // time to tick marks that are still 0.
        clock.advanceMs(20000);
        // A row holds six cells, so five rows open cells 0 to 29; a record stored in a later cell
        // is still in the array but cannot be used.
        g->items.bagRows = 5;  // 30 usable cells
    }
    // Writes a fresh entry, so a second call with the same id resets the fields not passed here.
    // The table tests rely on that when they reuse an id.
    void item(int32_t id, int32_t wear, const std::string& text = "", const std::string& textZh = "") {
        ItemInfo info;
        info.sid = id;
        info.wear = wear;
        info.text = text;
        info.textZh = textZh;
        g->data.items[id] = info;
    }
    void put(int32_t cell, int32_t id, int32_t count = 1) { g->items.bag[static_cast<size_t>(cell)] = ItemRecord{id, count}; }
    // The server's answer that ends the guards: the bag with the potion in cell 0.
    void answer(bool wide, int32_t count) {
        // The client must read the notice in the same width in which it is built, so the link's
        // mode is set before the packet goes in.
        g->net.link.wideProtocol = wide;
        InventoryNotice notice;
        notice.bag = {{0, itemCell(901, count)}};
        g->onPacket(notice.build(wide));
    }
    // The cell travels as two bytes, low byte first. The high byte is fixed at 0 here, so this
    // helper only describes cells up to 255.
    static Packet use(uint8_t cell) { return frameOf(msg::UseItemRequest, {cell, 0}); }
};

// The flag matters only for some kinds: of the wear values listed, 122, 125 and 130 are usable
// with the flag off and stop being so when it is on. The others give the same answer both ways.
TEST_F(ItemUseTest, UsableItemsByWear) {
    struct Case {
        int32_t wear;
        bool plain, withEBody;
    } cases[] = {{0, false, false},   {1, false, false},  {15, true, true},   {99, false, false}, {100, true, true},
                 {105, true, true},   {122, true, false}, {125, true, false}, {126, false, false}, {127, false, false},
                 {130, true, false},  {131, false, false}, {150, true, true}, {151, false, false}};
    for (const Case& c : cases) {
        item(700, c.wear);
        g->items.eBodyEnabled = false;
        EXPECT_EQ(g->isUsableItem(700), c.plain) << "wear " << c.wear;
        g->items.eBodyEnabled = true;
        EXPECT_EQ(g->isUsableItem(700), c.withEBody) << "wear " << c.wear << " with E-BODY";
    }
    EXPECT_FALSE(g->isUsableItem(4242)) << "no item entry";
}

// Each row is one outcome of useItem() on cell 7. Ids 711 and 1475 appear twice with the same
// wear, because the E-BODY flag alone can change the route: 1475 opens a page without sending
// while the flag is on, and is sent as a plain use while it is off.
TEST_F(ItemUseTest, UseDecidesByKindInTheTablesOrder) {
    struct Case {
        const char* what;
        int32_t id, wear;
        bool eBody;
        bool sends;
        int32_t windowCell;  // improve.windowItemCell afterwards
        bool savedPlaces, hint;
    } cases[] = {
        {"armour is worn", 710, 3, false, true, -1, false, false},
        {"an E-BODY part is worn while E-BODY is on", 711, 123, true, true, -1, false, false},
        {"an E-BODY part without E-BODY is used", 711, 123, false, true, -1, false, false},
        {"a target item asks for its window", 845, 126, false, true, 7, false, false},
        {"item 1144 asks for its window", 1144, 0, false, true, 7, false, false},
        {"item 964 asks for its window", 964, 0, false, true, 7, false, false},
        {"item 800 asks for its window", 800, 0, false, true, 7, false, false},
        {"a rune item opens the rune page", 1475, 101, true, false, -1, false, false},
        {"a rune item without E-BODY is used", 1475, 101, false, true, -1, false, false},
        {"the blessing gem opens the rune page", 983, 101, true, false, -1, false, false},
        {"wear 105 asks for the saved places", 720, 105, false, false, -1, true, false},
        {"a stone of wear 107 is a hint", 712, 107, false, false, -1, false, true},
        {"wear 145 is a hint", 721, 145, false, false, -1, false, true},
        {"wear 139 is used", 724, 139, false, true, -1, false, false},
        {"wear 140 is a hint", 725, 140, false, false, -1, false, true},
        {"wear 143 is a hint", 726, 143, false, false, -1, false, true},
        {"wear 144 is used", 727, 144, false, true, -1, false, false},
        {"an unusable item is a hint", 722, 0, false, false, -1, false, true},
        {"a potion is used", 901, 101, false, true, -1, false, false},
        {"wear 15 is used", 723, 15, false, true, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.sent.clear();
        // The clock stands still in this loop, so the guard started by one sending row would hold
        // back the next one if the mark were not zeroed.
        g->items.storageMoveTicks = 0;
        g->improve.windowItemCell = -1;
        g->items.inventoryWindow.open = true;
        g->items.classicStatusWindow.open = true;
        g->items.inventoryPage = 0;
        // Cell 3 is neither the used cell nor the cleared value, which keeps three results apart:
        // a hint selects 7, a sent use or the rune page leaves -1, and the saved places leave 3
        // untouched.
        g->items.selectedBagCell = 3;
        g->items.dropArmed = true;
        g->noticeText.clear();
        g->items.eBodyEnabled = c.eBody;
        // With a two-line text the hint shows only what follows the line break, so the expected
        // notice below is the second line.
        item(c.id, c.wear, "첫 줄\n둘째 줄", "第一行\n第二行");
        put(7, c.id, 3);

        EXPECT_TRUE(g->useItem(7));
        std::vector<Packet> expected;
        if (c.sends) expected.push_back(use(7));
        if (c.savedPlaces) expected.push_back(frameOf(msg::SavedPlaceRequest, {0}));
        EXPECT_EQ(link.sent, expected);
        EXPECT_EQ(g->improve.windowItemCell, c.windowCell);
        EXPECT_EQ(g->items.inventoryWindow.open, !c.savedPlaces);
        EXPECT_EQ(g->noticeText, c.hint ? "둘째 줄" : "");
        EXPECT_EQ(g->items.selectedBagCell, c.hint ? 7 : c.savedPlaces ? 3 : -1);
        EXPECT_EQ(g->items.dropArmed, c.hint);
        // The rune page needs both the flag and one of the two ids. It turns the inventory to page
        // 2 and closes the classic status window, which every other row leaves open.
        const bool rune = c.eBody && (c.id == 1475 || c.id == 983);
        EXPECT_EQ(g->items.inventoryPage, rune ? 2 : 0);
        EXPECT_EQ(g->items.classicStatusWindow.open, !rune);
    }
}

// The last case has a line break with nothing behind it. The part after the break is then empty,
// so the fixed text appears, just as for an item with no text at all. No pass sends anything, so
// the guard needs no reset between them.
TEST_F(ItemUseTest, TheHintIsTheWholeTextWithoutABreakAndAFixedTextWhenEmpty) {
    struct Case {
        int32_t language;
        const char* text;
        const char* textZh;
        const char* shown;
    } cases[] = {{0, "한 줄 설명", "一行", "한 줄 설명"},
                 {1, "한 줄 설명", "一行", "一行"},
                 {0, "", "", "여기서는 쓸 수 없어요"},
                 {1, "설명\n", "说明\n", "这里不能使用"}};
    for (const Case& c : cases) {
        g->language = c.language;
        item(722, 0, c.text, c.textZh);
        put(2, 722);
        g->noticeText.clear();
        EXPECT_TRUE(g->useItem(2));
        EXPECT_EQ(g->noticeText, c.shown);
    }
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(ItemUseTest, NothingToUseReturnsFalse) {
    item(901, 101);
    put(29, 901);
    put(30, 901);  // beyond the 30 usable cells
    put(4, 901, 0);  // an id with count 0 is empty
    put(5, 4242);    // no item entry
    // Cell 30 does hold a potion, so only the row limit refuses it. Cell 29, the last open one, is
    // used below to pin the other side of that limit.
    for (int32_t cell : {-1, 4, 5, 30, 600, 9999}) EXPECT_FALSE(g->useItem(cell)) << cell;
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(g->useItem(29));
    EXPECT_EQ(link.sent, std::vector<Packet>{use(29)});
}

// A held-back use still returns true: the result says that the cell had something to act on, not
// that a packet left. The edge is exact, since 1499 ms after the first use is held and 1500 ms is
// sent.
TEST_F(ItemUseTest, TwoUsesWithinTheGuardSendOneAndTheServersAnswerFreesTheNext) {
    item(901, 101);
    item(905, 1);
    put(0, 901, 5);
    put(1, 905);
    EXPECT_TRUE(g->useItem(0));
    EXPECT_EQ(g->items.useTicks, clock.ticks()) << "a consumable marks the consumable use";
    clock.advanceMs(1499);
    EXPECT_TRUE(g->useItem(0)) << "held back, but still taken";
    EXPECT_TRUE(g->useItem(1)) << "the guard holds for every item";
    EXPECT_EQ(link.sent, std::vector<Packet>{use(0)});
    clock.advanceMs(1);
    EXPECT_TRUE(g->useItem(1));
    EXPECT_EQ(g->items.useTicks, 0u) << "a worn item clears the consumable mark";
    EXPECT_EQ(link.sent, (std::vector<Packet>{use(0), use(1)}));

    // The clock does not move in this loop. The use of cell 1 has just started the guard, and the
    // first pass starts it again, so each send here is possible only because the notice zeroed
    // storageMoveTicks. Both protocol widths must do so.
    for (bool wide : {false, true}) {
        answer(wide, 4);
        ASSERT_EQ(g->items.bag[0].count, 4);
        EXPECT_EQ(g->items.storageMoveTicks, 0u);
        const size_t before = link.sent.size();
        EXPECT_TRUE(g->useItem(0)) << "the answer ended the guard";
        EXPECT_EQ(sentSince(before), std::vector<Packet>{use(0)});
    }
}

// The selection stands on the very cell being used, and it is dropped although four potions' worth
// of stack would remain there.
TEST_F(ItemUseTest, ASentUseClearsTheArmedMarks) {
    item(901, 101);
    put(0, 901, 5);
    g->improve.targetUseArmed = true;
    g->items.dropArmed = true;
    g->items.selectedBagCell = 0;
    g->useItem(0);
    EXPECT_FALSE(g->improve.targetUseArmed);
    EXPECT_FALSE(g->items.dropArmed);
    EXPECT_EQ(g->items.selectedBagCell, -1);
}

// Worn slots share the selection and double-tap fields with the bag by adding 100000, so slot 5 is
// stored as 100005. Slots 34 to 38 are the body slots, which makes slot 38 the record in
// bodySlots[4].
TEST_F(ItemUseTest, WornSlotDoubleClick) {
    g->items.worn[4] = ItemRecord{905, 1};
    g->items.worn[5] = ItemRecord{906, 1};
    g->items.bodySlots[4] = ItemRecord{930, 1};
    const Packet takeOff4 = frameOf(msg::UseItemRequest, {4, 0xFF});

    // Slot 4 then slot 5 inside 300 ms: nothing goes, each click selects.
    EXPECT_FALSE(g->onWornSlotDoubleClick(4, false));
    clock.advanceMs(100);
    // A click on a different slot replaces the remembered one, so it counts as a first click even
    // though only 100 ms have passed.
    EXPECT_FALSE(g->onWornSlotDoubleClick(5, false));
    EXPECT_EQ(g->ui.doubleTapIndex, 100005);
    EXPECT_TRUE(link.sent.empty());

    // Slot 4 twice, 300 ms apart: the take-off.
    clock.advanceMs(1000);
    EXPECT_FALSE(g->onWornSlotDoubleClick(4, false));
    // Exactly 300 ms still counts as a double click; the 301 ms further down does not.
    clock.advanceMs(300);
    g->items.selectedBagCell = 100004;
    EXPECT_TRUE(g->onWornSlotDoubleClick(4, false));
    EXPECT_EQ(link.sent, std::vector<Packet>{takeOff4});
    EXPECT_EQ(g->items.selectedBagCell, -1);
    EXPECT_EQ(g->ui.doubleTapIndex, -1);

    // Another double click within the use guard is taken but sends nothing.
    clock.advanceMs(50);
    g->onWornSlotDoubleClick(38, false);
    clock.advanceMs(50);
    EXPECT_TRUE(g->onWornSlotDoubleClick(38, false));
    EXPECT_EQ(link.sent.size(), 1u);
    // The take-off went out 100 ms before this step, so the guard has run out by now and only the
    // double-click timing decides what follows.
    clock.advanceMs(1500);
    g->onWornSlotDoubleClick(38, false);
    clock.advanceMs(301);
    EXPECT_FALSE(g->onWornSlotDoubleClick(38, false)) << "too slow: a first click again";
    clock.advanceMs(10);
    EXPECT_TRUE(g->onWornSlotDoubleClick(38, false));
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(msg::UseItemRequest, {38, 0xFF}));

    // An empty slot never counts.
    link.sent.clear();
    EXPECT_FALSE(g->onWornSlotDoubleClick(6, true));
    EXPECT_FALSE(g->onWornSlotDoubleClick(6, true));
    EXPECT_TRUE(link.sent.empty());
}

// Numbers go out as two bytes, low byte first: 599 is 0x0257 and becomes 57 02, and 300 is 0x012C
// and becomes 2C 01. A list starts with its count. The take-off shares its message with the use
// and is told apart by a high byte of 0xFF.
TEST_F(ItemUseTest, RequestShapesAreByteExact) {
    g->sendUseCellRequest(599);
    g->sendTakeOffRequest(36);
    g->sendSlotPairRequest(msg::MoveItemRequest, slotNumberOfCell(23), slotNumberOfCell(24));
    g->sendSlotCountRequest(msg::DropItemRequest, 300, 32767);
    g->sendSlotCountRequest(msg::StoneCombineRequest, 2, 20);
    g->sendSlotListRequest(msg::IdentifyItemsRequest, {1, 256, 599});
    g->sendShopSelectionRequest(msg::RepairRequest, {4, 39});
    EXPECT_EQ(link.sent, (std::vector<Packet>{
                             frameOf(msg::UseItemRequest, {0x57, 0x02}),
                             frameOf(msg::UseItemRequest, {36, 0xFF}),
                             frameOf(msg::MoveItemRequest, {33, 0, 39, 0}),
                             frameOf(msg::DropItemRequest, {0x2C, 0x01, 0xFF, 0x7F}),
                             frameOf(msg::StoneCombineRequest, {2, 0, 20, 0}),
                             frameOf(msg::IdentifyItemsRequest, {3, 0, 1, 0, 0, 1, 0x57, 0x02}),
                             frameOf(msg::RepairRequest, {2, 0, 4, 0, 39, 0}),
                         }));
    // Values that would wrap into other cells, or into the bag-tool form of a sale, are not built.
    link.sent.clear();
    // The last cell is 599. As two bytes -1 would be FF FF, whose high byte is the take-off mark;
    // slot 12 lies in the bag range, not among worn or body slots; 70000 would wrap to 4464. One
    // bad entry withholds a whole list.
    g->sendUseCellRequest(600);
    g->sendUseCellRequest(-1);
    g->sendTakeOffRequest(12);
    g->sendSlotCountRequest(msg::SellItemRequest, -1, 1);
    g->sendSlotCountRequest(msg::DropItemRequest, 3, 70000);
    g->sendSlotListRequest(msg::IdentifyItemsRequest, {1, -2});
    EXPECT_TRUE(link.sent.empty());
}

}  // namespace
}  // namespace kovrane::test
