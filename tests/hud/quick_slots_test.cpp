// The item quick slots: which items fit, the refill of the potion slots from the open bag, the use with its
// request bytes and the spacing of slots 3 to 5, the picker's entries, size and taps, and potion_slots.txt.

#include "hud/HudRects.h"
#include "hud/QuickSlots.h"
#include "tests/hud/hud_support.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "ui/Scopes.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

ItemInfo item(int32_t wear, int32_t hp, int32_t pp) {
    ItemInfo i;
    i.wear = wear;
    i.hp = hp;
    i.pp = pp;
    return i;
}

// Potion slots 0 to 2 ignore the usable flag: a wear 101 item fits by the HP or PP it restores,
// and slot 2 wants both. Slots 3 to 5 go by the flag alone, so food fits there but a potion that
// is not usable does not. An unknown item or a slot outside 0..5 never fits, even with the flag
// set.
TEST(QuickSlotFits, PotionsByTheirValuesTheOtherSlotsByUse) {
    const ItemInfo hpPotion = item(101, 60, 0), ppPotion = item(101, 0, 40), both = item(101, 50, 50),
                   hpFood = item(102, 60, 0), empty = item(101, 0, 0);
    struct Case {
        const char* what;
        const ItemInfo* info;
        int32_t slot;
        bool usable, fits;
    } cases[] = {
        {"HP potion in the HP slot", &hpPotion, 0, false, true},
        {"HP potion in the PP slot", &hpPotion, 1, false, false},
        {"HP potion in the all-round slot", &hpPotion, 2, false, false},
        {"PP potion in the PP slot", &ppPotion, 1, false, true},
        {"all-round potion in each potion slot", &both, 0, false, true},
        {"all-round potion in the PP slot", &both, 1, false, true},
        {"all-round potion in the all-round slot", &both, 2, false, true},
        {"HP that is not a potion", &hpFood, 0, true, false},
        {"a potion restoring nothing", &empty, 0, false, false},
        {"unknown item", nullptr, 0, true, false},
        {"usable item in slot 3", &hpFood, 3, true, true},
        {"unusable potion in slot 5", &hpPotion, 5, false, false},
        {"slot 6 does not exist", &hpPotion, 6, true, false},
        {"slot -1 does not exist", &hpPotion, -1, true, false},
    };
    for (const Case& c : cases) EXPECT_EQ(hud::quickSlotFits(c.info, c.slot, c.usable), c.fits) << c.what;
}

// The position in the list is the cell number, so an empty cell has to be written out as {-1, 0}.
std::vector<ItemRecord> bagOf(std::initializer_list<std::pair<int32_t, int32_t>> cells) {
    std::vector<ItemRecord> bag;
    for (auto [id, count] : cells) {
        ItemRecord r;
        r.itemId = id;
        r.count = count;
        bag.push_back(r);
    }
    return bag;
}

TEST(QuickSlotUse, FirstFilledCellAndTheSavedPlacesItem) {
    // Item 7 is in cells 1, 3 and 4, but cell 1 has no count, so 3 is the answer. Cell 0 is empty
    // with id -1, and an empty slot, also -1, must not match it.
    const std::vector<ItemRecord> bag = bagOf({{-1, 0}, {7, 0}, {9, 1}, {7, 3}, {7, 2}});
    struct Case {
        const char* what;
        int32_t slot, item;
        bool fits;
        int32_t wear;
        int32_t cell;
        // Set only for wear 105 in an item slot. The same item in a potion slot gets a cell and is
        // treated as an ordinary use.
        bool savedPlaces;
    } cases[] = {
        {"the first cell with a count", 0, 7, true, 101, 3, false},
        {"an item that does not fit", 0, 7, false, 101, -1, false},
        {"an item not in the bag", 3, 8, true, 0, -1, false},
        {"an empty slot", 3, -1, true, 0, -1, false},
        {"wear 105 in an item slot asks for the places", 4, 9, true, 105, 2, true},
        {"wear 105 in a potion slot is sent", 0, 9, true, 105, 2, false},
    };
    for (const Case& c : cases) {
        const hud::QuickSlotUse use = hud::quickSlotUse(bag, c.slot, c.item, c.fits, c.wear);
        EXPECT_EQ(use.cell, c.cell) << c.what;
        EXPECT_EQ(use.savedPlaces, c.savedPlaces) << c.what;
    }
}

TEST(SlotPickerEntries, ClearEntryForItemSlotsEachIdOnceAtMostSix) {
    // Id 5 is in two cells and listed once, and 6 has no count. The clear entry, -1, takes one of
    // the six places, so slot 4 shows five items and ends at 10 where slot 0 ends at 11.
    const std::vector<ItemRecord> bag = bagOf({{5, 1}, {6, 0}, {5, 2}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}});
    const auto all = [](int32_t) { return true; };
    EXPECT_EQ(hud::slotPickerEntries(bag, 0, all), (std::vector<int32_t>{5, 7, 8, 9, 10, 11}));
    EXPECT_EQ(hud::slotPickerEntries(bag, 4, all), (std::vector<int32_t>{-1, 5, 7, 8, 9, 10}));
    EXPECT_EQ(hud::slotPickerEntries(bag, 3, [](int32_t id) { return id == 8 || id == 6; }),
              (std::vector<int32_t>{-1, 8}))
        << "a cell without a count is no entry";
    EXPECT_TRUE(hud::slotPickerEntries(bag, 1, [](int32_t) { return false; }).empty());
}

struct SlotPickerPlace : HudGeometryTest {};

// Each entry adds 84 to a base of 24: four give 360 and six give 528, while one would give 108 and
// is raised to 200.
TEST_F(SlotPickerPlace, WidthPlaceAndClampToTheSafeArea) {
    phone();  // 862 x 485 units, insets 37, scale 1.32: top inset ceil(8 / 1.32) = 7
    EXPECT_EQ(hud::slotPickerWidth(4), 360) << "clear entry and three items";
    EXPECT_EQ(hud::slotPickerWidth(1), 200) << "never narrower than 200";
    EXPECT_EQ(hud::slotPickerWidth(0), 200);
    // The slot's middle is 420, less half of 360 gives x 240. The picker ends 8 above the slot:
    // 426 - 8 - 176 = 242. It also stays 8 inside the safe area, hence 37 + 8 = 45 at the left.
    EXPECT_EQ(hud::slotPickerPlace({400, 426, 40, 40}, 4), (Rect{240, 242, 360, 176})) << "centred above the slot";
    EXPECT_EQ(hud::slotPickerPlace({40, 426, 40, 40}, 4), (Rect{45, 242, 360, 176})) << "kept off the left edge";
    EXPECT_EQ(hud::slotPickerPlace({800, 426, 40, 40}, 6), (Rect{862 - 37 - 528 - 8, 242, 528, 176}))
        << "kept off the right edge";
    // Eight above this slot the picker would start at 100 - 8 - 176, which is off the screen, so
    // the top inset wins.
    EXPECT_EQ(hud::slotPickerPlace({400, 100, 40, 40}, 1).y, 7) << "not above the top inset";
}

// A game with an item table, an open bag of four rows, a link double and a preferences folder of its own.
struct QuickSlots : ::testing::Test {
    // Declared first, so the folder is there before the game is built and is destroyed after it.
    PrefsFolder prefs;
    MetricsGuard metrics;
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    static constexpr int32_t hpSmall = 901, hpBig = 902, ppPotion = 903, allRound = 906, food = 904, scroll = 950,
                             sword = 905;

    void SetUp() override {
        hud::resetLayoutState();
        link.install(*g);
        g->ownName = "Ann";
        g->now = 100;
        g->data.items[hpSmall] = item(101, 60, 0);
        g->data.items[hpBig] = item(101, 200, 0);
        g->data.items[ppPotion] = item(101, 0, 40);
        g->data.items[allRound] = item(101, 80, 30);
        g->data.items[food] = usable();
        g->data.items[sword] = item(1, 0, 0);
        // Six cells to a row, so cells 0 to 23 are open. The bag itself has more cells, and put
        // can fill closed ones too.
        g->items.bagRows = 4;
    }
    // An item the bag can use, whichever wear the item rules in force take for one.
    ItemInfo usable() {
        // Asks the game about a temporary item 999 with each wear in turn and stops at the first
        // it accepts. The entry is copied and then removed, so the table does not keep it.
        for (int32_t wear : {110, 0}) {
            g->data.items[999] = item(wear, 0, 0);
            if (g->isUsableItem(999)) break;
        }
        ItemInfo info = g->data.items[999];
        g->data.items.erase(999);
        return info;
    }
    void put(size_t cell, int32_t id, int32_t count) {
        g->items.bag[cell].itemId = id;
        g->items.bag[cell].count = count;
    }
    // A packet starts with a two-byte length and has its opcode in byte 2, so anything shorter
    // than three bytes is passed over before that byte is read.
    std::vector<Packet> sent(uint8_t opcode) const {
        std::vector<Packet> out;
        for (const Packet& p : link.sent)
            if (p.size() >= 3 && p[2] == opcode) out.push_back(p);
        return out;
    }
    // Returns a reference, so tests set the game's slots directly, without the save that the
    // picker or a refill would make.
    std::array<int32_t, 6>& slots() { return g->hud.quickSlotItems; }
    void TearDown() override { hud::resetLayoutState(); }
};

TEST_F(QuickSlots, BagCountTakesOnlyTheOpenCells) {
    put(0, hpSmall, 3);
    put(23, hpSmall, 2);   // last cell of the fourth row
    put(24, hpSmall, 50);  // first cell of a closed row
    put(5, hpSmall, 0);
    EXPECT_EQ(g->bagItemCount(hpSmall), 5);
    // The fifth row opens cell 24 and its 50 join the 5 counted before.
    g->items.bagRows = 5;
    EXPECT_EQ(g->bagItemCount(hpSmall), 55);
    g->items.bagRows = 1;  // counts as four rows
    EXPECT_EQ(g->bagItemCount(hpSmall), 5);
    EXPECT_EQ(g->bagItemCount(-1), 0) << "empty cells hold id -1";
}

TEST_F(QuickSlots, PotionSlotRefillsFromTheFirstFittingCellAndSaves) {
    put(2, ppPotion, 4);
    put(4, hpBig, 1);
    put(7, hpSmall, 9);
    // The kept potion lies in cell 7, behind the big one in cell 4. Being still in the bag counts
    // for more than being first.
    slots()[0] = hpSmall;  // still in the bag: kept
    g->refillPotionSlot(0);
    EXPECT_EQ(slots()[0], hpSmall);
    EXPECT_EQ(prefs.read("potion_slots.txt"), "") << "nothing changed, nothing written";

    put(7, -1, 0);  // the small HP potions are used up: the first HP potion in bag order takes over
    // Cell 2 holds a PP potion, which does not fit slot 0, so the search goes on to cell 4.
    g->refillPotionSlot(0);
    EXPECT_EQ(slots()[0], hpBig);
    // A change is saved at once, as one line with the character's name and all six slots, where -1
    // stands for an empty one.
    EXPECT_EQ(prefs.read("potion_slots.txt"), "Ann 902 -1 -1 -1 -1 -1\n");

    g->refillPotionSlot(2);
    EXPECT_EQ(slots()[2], -1) << "no all-round potion in the bag: the slot stays empty";
    slots()[3] = food;
    g->refillPotionSlot(3);
    EXPECT_EQ(slots()[3], food) << "item slots never refill";
}

// A refill clears a slot only when the open cells hold something and none of it fits. With nothing
// in the open cells the slots keep their potions.
TEST_F(QuickSlots, AnEmptyBagKeepsThePotionsABagWithoutFittingOnesEmptiesTheSlot) {
    slots() = {hpSmall, ppPotion, allRound, -1, -1, -1};
    for (int32_t s = 0; s < 3; ++s) g->refillPotionSlot(s);
    EXPECT_EQ(slots(), (std::array<int32_t, 6>{hpSmall, ppPotion, allRound, -1, -1, -1})) << "empty bag";
    put(30, hpBig, 5);  // beyond the open rows: the bag still counts as empty
    g->refillPotionSlot(0);
    EXPECT_EQ(slots()[0], hpSmall);
    // One item that is no potion is enough for the bag to count as filled, and all three potion
    // slots are emptied.
    put(3, food, 2);
    for (int32_t s = 0; s < 3; ++s) g->refillPotionSlot(s);
    EXPECT_EQ(slots(), (std::array<int32_t, 6>{-1, -1, -1, -1, -1, -1})) << "a bag with no potion";
}

TEST_F(QuickSlots, UseSendsTheCellSlotsThreeToFiveAreSpaced) {
    put(0, sword, 1);
    put(1, hpSmall, 5);
    // The same potion in a later, closed cell: the request must name cell 1.
    put(300, hpSmall, 5);
    put(2, food, 3);
    slots() = {hpSmall, -1, -1, -1, food, -1};
    // Time stands still over these three calls and all three are sent. Potion slots have no
    // spacing between their uses, nor do they hold back slot 4.
    g->useQuickSlot(0);
    g->useQuickSlot(0);
    g->useQuickSlot(4);
    g->now += 0.24f;
    g->useQuickSlot(4);
    EXPECT_EQ(sent(msg::UseItemRequest).size(), 3u) << "0.24 s after the last item use: nothing";
    // The refused try at 0.24 s does not restart the wait: this one comes 0.02 s after it and is
    // sent.
    g->now += 0.02f;
    g->useQuickSlot(4);
    EXPECT_EQ(sent(msg::UseItemRequest).size(), 4u) << "0.26 s after it";
    const std::vector<Packet> uses = sent(msg::UseItemRequest);
    ASSERT_EQ(uses.size(), 4u) << "two potions, then the item twice";
    // Length 3 in two bytes, low byte first, then the opcode 6 and the cell in two bytes, again
    // low byte first.
    EXPECT_EQ(uses[0], (Packet{3, 0, 6, 1, 0}));
    EXPECT_EQ(uses[1], (Packet{3, 0, 6, 1, 0}));
    EXPECT_EQ(uses[2], (Packet{3, 0, 6, 2, 0}));
    EXPECT_EQ(uses[3], (Packet{3, 0, 6, 2, 0}));
}

TEST_F(QuickSlots, UseRefillsFirstAndSendsNothingWithoutTheItem) {
    // Row seven is cells 36 to 41, and it counts only because bagRows is raised to 7 on the next
    // line.
    put(40, hpBig, 1);  // in the seventh row, open here
    g->items.bagRows = 7;
    g->data.items[scroll] = usable();
    slots() = {hpSmall, -1, -1, scroll, -1, 7777};
    // The slot still names the small potion, which is not in the bag. The refill runs before the
    // cell is looked up, so a single press both changes the slot and sends cell 40.
    g->useQuickSlot(0);
    EXPECT_EQ(sent(msg::UseItemRequest), (std::vector<Packet>{{3, 0, 6, 40, 0}})) << "refilled with the open big potion";
    EXPECT_EQ(slots()[0], hpBig);
    g->useQuickSlot(3);
    g->useQuickSlot(5);
    g->useQuickSlot(6);
    g->useQuickSlot(-1);
    // Counts packets of every opcode, so the four calls above may not send anything else either.
    EXPECT_EQ(link.sent.size(), 1u) << "items not in the bag, slots that do not exist";
}

TEST_F(QuickSlots, AnItemOfWear105AsksForTheSavedPlaces) {
    g->data.items[scroll] = item(105, 0, 0);
    ASSERT_TRUE(g->isUsableItem(scroll)) << "wear 105 is used from the bag";
    put(3, scroll, 2);
    slots()[5] = scroll;
    // The request for the saved places goes out in place of the item use, so the item stays unused
    // at this point.
    g->useQuickSlot(5);
    EXPECT_TRUE(sent(msg::UseItemRequest).empty());
    EXPECT_EQ(sent(msg::SavedPlaceRequest).size(), 1u);
}

TEST_F(QuickSlots, PickerOfAHeldSlotListsItsFittingItems) {
    HudGeometryTest::phone();
    put(0, food, 1);
    put(1, sword, 1);
    put(2, food, 1);
    put(3, scroll, 1);
    g->data.items[scroll] = usable();
    g->data.items[960] = usable();
    put(5, 960, 1);
    // The picker belongs to the slot named here, and -1 means that it is closed.
    g->control.slotPickerSlot = 4;
    std::vector<int32_t> entries;
    Rect picker = g->slotPickerRect(&entries);
    // The sword is left out as not usable, and food, held in two cells, appears once. With the
    // clear entry that makes four, so the width is 360.
    EXPECT_EQ(entries, (std::vector<int32_t>{-1, food, scroll, 960}));
    EXPECT_EQ(picker.w, 360);
    EXPECT_EQ(picker.h, 176);
    EXPECT_EQ(picker, hud::slotPickerPlace(hud::quickSlotRect(4), 4));
    put(4, hpSmall, 2);
    g->control.slotPickerSlot = 0;
    // The same vector is passed again and ends up with one entry, so the call replaces its content
    // and does not append. Food restores nothing and is no potion, so it is missing here.
    picker = g->slotPickerRect(&entries);
    EXPECT_EQ(entries, (std::vector<int32_t>{hpSmall}));
    EXPECT_EQ(picker.w, 200);
}

TEST_F(QuickSlots, APickerTapAssignsTheCellsItemAndSavesAnyTapCloses) {
    HudGeometryTest::phone();
    put(0, food, 1);
    put(1, 960, 1);
    g->data.items[960] = usable();
    g->control.slotPickerSlot = 5;
    std::vector<int32_t> entries;
    const Rect picker = g->slotPickerRect(&entries);
    ASSERT_EQ(entries, (std::vector<int32_t>{-1, food, 960}));

    // Cells and entries share their index, so cell 2 is item 960. The tap lands on the cell's
    // bottom row, just inside its left edge.
    const Rect third = hud::slotPickerCell(picker, 2);
    EXPECT_TRUE(g->tapPotionPicker({third.x + 1, third.y + third.h - 1}));
    EXPECT_EQ(slots()[5], 960);
    EXPECT_EQ(g->control.slotPickerSlot, -1);
    EXPECT_EQ(prefs.read("potion_slots.txt"), "Ann -1 -1 -1 -1 -1 960\n");

    g->control.slotPickerSlot = 5;
    const Rect clear = hud::slotPickerCell(picker, 0);
    EXPECT_TRUE(g->tapPotionPicker({clear.x + 10, clear.y + 10}));
    EXPECT_EQ(slots()[5], -1) << "the clear entry empties the slot";

    g->control.slotPickerSlot = 5;
    // The title belongs to no cell: the tap closes the picker and leaves the slot alone. The next
    // tap finds it closed and is left for others to handle.
    EXPECT_TRUE(g->tapPotionPicker({picker.x + 3, picker.y + 3})) << "on the title: taken";
    EXPECT_TRUE(g->tapPotionPicker({0, 0}) == false) << "closed now: not taken";
    EXPECT_EQ(slots()[5], -1);
    g->control.slotPickerSlot = 5;
    // A tap beside the open picker is still taken, so it closes the picker and does nothing else.
    EXPECT_TRUE(g->tapPotionPicker({picker.x + picker.w + 50, picker.y}));
    EXPECT_EQ(g->control.slotPickerSlot, -1) << "a tap outside closes it";
    EXPECT_EQ(slots()[5], -1);
}

TEST_F(QuickSlots, AHudTapOnASlotOnlyStartsThePress) {
    HudGeometryTest::phone();
    g->ownId = 1;
    g->hp = g->maxHp = 100;
    put(0, hpSmall, 5);
    slots()[0] = hpSmall;
    const Rect r = hud::quickSlotRect(0);
    // The tap is taken, but all it does is note the slot and the time of the press.
    EXPECT_TRUE(g->tapHud({r.x + r.w / 2, r.y + r.h / 2}));
    EXPECT_EQ(g->control.quickSlotPress, 0);
    EXPECT_FLOAT_EQ(g->control.quickSlotPressTime, 100);
    EXPECT_TRUE(sent(msg::UseItemRequest).empty()) << "the HUD uses it when the press ends, not as it starts";
}

TEST_F(QuickSlots, FileLoadsOncePerCharacterAndKeepsTheOthersLines) {
    // Ann's line breaks off at x, so the 5 after it is lost and her other slots stay empty. Bo has
    // seven numbers, of which a load takes six.
    ASSERT_TRUE(prefs.put("potion_slots.txt", "Zed 1 2 3 4 5 6\nAnn 12 -1 x 5\n\n  \t \nBo 901 902 903 904 905 906 907\n"));
    g->syncQuickSlotFile(false);
    EXPECT_EQ(slots(), (std::array<int32_t, 6>{12, -1, -1, -1, -1, -1}))
        << "numbers stop at the first word that is not one";
    EXPECT_EQ(g->hud.quickSlotsOwner, "Ann");

    // Changed in memory only. The load is tied to quickSlotsOwner, so a second call for the same
    // name must not bring the file's value back.
    slots()[1] = 903;
    g->syncQuickSlotFile(false);
    EXPECT_EQ(slots()[1], 903) << "the same character: not loaded again";

    // True saves. Only the own line is rewritten: Bo's keeps its seventh number and Zed's its
    // values, while blank lines go and the lines come out in name order.
    g->syncQuickSlotFile(true);
    EXPECT_EQ(prefs.read("potion_slots.txt"),
              "Ann 12 903 -1 -1 -1 -1\nBo 901 902 903 904 905 906 907\nZed 1 2 3 4 5 6\n");
    EXPECT_EQ(prefs.names(), (std::vector<std::string>{"potion_slots.txt"})) << "no temporary file left";

    // A new name differs from the owner, so the slots are loaded afresh and Ann's values do not
    // carry over.
    g->ownName = "Bo";
    g->syncQuickSlotFile(false);
    EXPECT_EQ(slots(), (std::array<int32_t, 6>{901, 902, 903, 904, 905, 906})) << "six numbers at most";
    g->ownName = "Cy";
    g->syncQuickSlotFile(false);
    EXPECT_EQ(slots(), (std::array<int32_t, 6>{-1, -1, -1, -1, -1, -1})) << "no line: six empty slots";
}

TEST_F(QuickSlots, NoNameNoFileAndABadNameIsNeverWritten) {
    g->ownName.clear();
    slots()[0] = 5;
    // Without a name neither call does anything: the load leaves slot 0 at 5 and the save creates
    // no file.
    g->syncQuickSlotFile(false);
    g->syncQuickSlotFile(true);
    EXPECT_EQ(slots()[0], 5);
    EXPECT_TRUE(prefs.names().empty());

    ASSERT_TRUE(prefs.put("potion_slots.txt", "Zed 1\n"));
    g->ownName = "Ann\nZed";  // would forge another character's line
    g->syncQuickSlotFile(true);
    EXPECT_EQ(prefs.read("potion_slots.txt"), "Zed 1\n");

    // The 5 in slot 0 has survived so far, so -1 shows that a load for Cy took place and found no
    // line.
    g->ownName = "Cy";
    g->syncQuickSlotFile(false);
    EXPECT_EQ(slots()[0], -1);
    ::remove(prefs.path("potion_slots.txt").c_str());
    // Another new name is needed here, since the load would not run again for the same owner.
    g->ownName = "Dee";
    g->syncQuickSlotFile(false);
    EXPECT_EQ(g->hud.quickSlotsOwner, "Dee") << "a missing file loads as empty slots";
}

}  // namespace
}  // namespace kovrane::test
