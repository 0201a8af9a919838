/*
 * Builds notice payloads, hands them to Game::onPacket and compares the item state afterwards with
 * what the message should have left. Most inventory tests start from Filled, whose preset values
 * let a kept, a replaced and a cleared field be told apart. storageMoveTicks is the witness for
 * the post-message steps: it starts above 0 and reads 0 only once they ran. Bag and worn lists
 * address a cell by its own index, while E-BODY and state entries use slot numbers, so the
 * conversions between the two are checked first.
 */
#include "items/ItemCells.h"
#include "net/PacketReader.h"
#include "support/ItemPayload.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <functional>

// The bag, worn and E-BODY containers as the inventory and bag-size notices fill them, the slot numbers of
// messages, what runs after every inventory message and what a cut message leaves.
namespace kovrane::test {
namespace {

// The link stays with the caller, and the game is handed back with it installed. Callers declare
// the link ahead of the game, so the game is destroyed first. The wide flag has to match the one
// given to the notice's build, because it decides the width of counts and indices.
std::unique_ptr<Game> linkedGame(bool wide, ScriptedLink& link) {
    auto g = worldGame();
    g->net.link.wideProtocol = wide;
    link.install(*g);
    return g;
}

// The E-BODY slots sit in the middle of the bag's numbers, so the offset changes there: slot 33 is
// cell 33 - 10 = 23, slots 34 to 38 are no bag cell, and slot 39 is cell 39 - 15 = 24. The last
// cell is 614 - 15 = 599. The way back is checked only for numbers that are a bag cell.
TEST(SlotNumbers, BagCellsAroundTheEBodyRange) {
    struct Case {
        int32_t slot, bagCell;
    } cases[] = {{0, -1}, {9, -1}, {10, 0}, {20, 10}, {33, 23}, {34, -1}, {38, -1}, {39, 24}, {614, 599}, {615, -1}, {700, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(bagCellOfSlotNumber(c.slot), c.bagCell) << c.slot;
        if (c.bagCell >= 0) {
            EXPECT_EQ(slotNumberOfCell(c.bagCell), c.slot);
        }
    }
    // The same numbering resolved to storage: 38 is the fifth E-BODY slot (38 - 34 = 4), its
    // neighbour 39 is already in the bag, and a number past the last cell gives null, which
    // callers have to expect.
    ItemsState items;
    EXPECT_EQ(itemAtSlotNumber(items, 4), &items.worn[4]);
    EXPECT_EQ(itemAtSlotNumber(items, 38), &items.bodySlots[4]);
    EXPECT_EQ(itemAtSlotNumber(items, 39), &items.bag[24]);
    EXPECT_EQ(itemAtSlotNumber(items, 615), nullptr);
}

// Rows are clamped to 4 through 100 and then multiplied by six: -3 rows still give 4 * 6 = 24
// cells, 99 give 594, and 250 stop at 100 * 6 = 600. bagRows itself may hold an out-of-range
// number, so the clamp belongs to the reading side.
TEST(ItemCells, UsableBagCellsFollowTheClampedRows) {
    struct Case {
        int32_t rows, cells;
    } cases[] = {{-3, 24}, {0, 24}, {4, 24}, {5, 30}, {99, 594}, {100, 600}, {250, 600}};
    for (const Case& c : cases) {
        Game g;
        g.items.bagRows = c.rows;
        EXPECT_EQ(g.items.usableBagCells(), c.cells) << c.rows;
    }
}

// One inventory notice on a game that already holds a bag, worn slots, E-BODY slots and a weight pair.
struct Filled {
    // Has to stay declared before g: members are initialised in declaration order, and the
    // constructor passes this link to linkedGame while it builds g.
    ScriptedLink link;
    std::unique_ptr<Game> g;
    explicit Filled(bool wide) : g(linkedGame(wide, link)) {
        g->items.bag[10] = itemCell(55, 3);
        // A nonzero state shows whether a notice cleared the state byte of a cell whose item it
        // kept.
        g->items.bag[10].state = 9;
        // Cell 24 is the first one behind the E-BODY numbers (slot 39), so it catches an offset
        // mistake that cell 10 would not.
        g->items.bag[24] = itemCell(56);
        g->items.worn[4] = itemCell(300);
        g->items.bodySlots[1] = itemCell(400);
        g->items.eBodyEnabled = true;
        // Differs from 0 because the two outcomes differ: a notice without the E-BODY tail keeps
        // the 7, one with the tail but no days sets 0.
        g->items.guardianDays = 7;
        g->items.carryWeight = 11;
        g->items.carryWeightMax = 22;
        g->items.storageMoveTicks = 5;  // the use guard: 0 once the post-message steps ran
    }
};

// Each case runs on a fresh Filled game, so no case depends on the one before it. A default notice
// has empty bag and worn lists and stops after the worn list. The mode matters on a wide link
// only, since the narrow message has no byte for it.
TEST(InventoryNotice, ListsTailsAndBounds) {
    struct Case {
        const char* name;
        bool wide;
        InventoryNotice notice;
        std::function<void(const Game&)> check;
        bool strayByte = false;  // one byte after the message
    };
    auto entries = [](std::initializer_list<SlotEntry> e) { return std::vector<SlotEntry>(e); };
    auto states = [](std::initializer_list<StateEntry> e) { return std::vector<StateEntry>(e); };
    std::vector<Case> cases;
    cases.push_back({"narrow, empty bag list: every cell empty", false, {}, [](const Game& g) {
                         EXPECT_TRUE(g.items.bag[10].isEmpty());
                         EXPECT_TRUE(g.items.bag[24].isEmpty());
                     }});
    {
        InventoryNotice n;
        n.mode = 1;
        // Mode 1 updates the bag in place: cells the list does not name keep item and count, but
        // their state goes from 9 to 0, because the state list at the end of the message is what
        // sets it again.
        cases.push_back({"wide mode 1: cells kept, state bytes cleared", true, n, [](const Game& g) {
                             EXPECT_EQ(g.items.bag[10].itemId, 55);
                             EXPECT_EQ(g.items.bag[10].count, 3);
                             EXPECT_EQ(g.items.bag[10].state, 0);
                             EXPECT_EQ(g.items.bag[24].itemId, 56);
                         }});
        n.mode = 2;
        cases.push_back({"wide mode 2: cells emptied", true, n,
                         [](const Game& g) { EXPECT_TRUE(g.items.bag[10].isEmpty()); }});
    }
    {
        InventoryNotice n;
        // Indices 600 and 601 lie outside the bag, yet their records must still be consumed in
        // full. If they were not, the entry for cell 3 would be read from the wrong offset.
        n.bag = entries({{599, itemCell(1)}, {600, itemCell(2)}, {601, itemCell(3)}, {3, itemCell(4, 9)}});
        cases.push_back({"wide bag cell 600 read past, later entries land", true, n, [](const Game& g) {
                             EXPECT_EQ(g.items.bag[599].itemId, 1);
                             EXPECT_EQ(g.items.bag[3].itemId, 4);
                             EXPECT_EQ(g.items.bag[3].count, 9);
                         }});
        // 255 is the highest index a one-byte field can carry, so a narrow bag list cannot address
        // the cells above it.
        n.bag = entries({{255, itemCell(1)}, {0, itemCell(2)}});
        cases.push_back({"narrow reaches cell 255", false, n, [](const Game& g) {
                             EXPECT_EQ(g.items.bag[255].itemId, 1);
                             EXPECT_EQ(g.items.bag[0].itemId, 2);
                         }});
    }
    {
        InventoryNotice n;
        // The bad index comes first on purpose: slot 9 receives its item only if the record for 12
        // was read to its end.
        n.worn = entries({{12, itemCell(7)}, {9, itemCell(8)}});
        cases.push_back({"worn slot 12 read past; the others emptied", false, n, [](const Game& g) {
                             EXPECT_EQ(g.items.worn[9].itemId, 8);
                             EXPECT_TRUE(g.items.worn[4].isEmpty());
                             EXPECT_TRUE(g.items.bodySlots[1].isEmpty());
                         }});
    }
    cases.push_back({"ends after the worn list: weight kept, E-BODY off and empty, post steps run", true, {},
                     [](const Game& g) {
                         EXPECT_EQ(g.items.carryWeight, 11);
                         EXPECT_EQ(g.items.carryWeightMax, 22);
                         EXPECT_FALSE(g.items.eBodyEnabled);
                         EXPECT_TRUE(g.items.bodySlots[1].isEmpty());
                         EXPECT_EQ(g.items.guardianDays, 7);
                         EXPECT_EQ(g.items.storageMoveTicks, 0u);
                     }});
    {
        InventoryNotice n;
        // 4000000000 does not fit a signed 32-bit number, so the weight must be read unsigned and
        // kept in a wider field, or it would turn negative.
        n.weight = {{4000000000u, 900}};
        // E-BODY entries subtract 34 from the slot number: 38 gives slot 4 and 34 gives slot 0,
        // while 33 would give -1 and must not be stored. Slot 1 is not named, so its old item
        // goes.
        n.eBody = entries({{33, itemCell(5)}, {38, itemCell(6)}, {34, itemCell(7)}});
        cases.push_back({"E-BODY slot number 33 dropped, 38 the guardian; days absent fall to 0", false, n,
                         [](const Game& g) {
                             EXPECT_EQ(g.items.carryWeight, 4000000000);
                             EXPECT_EQ(g.items.carryWeightMax, 900);
                             EXPECT_TRUE(g.items.eBodyEnabled);
                             EXPECT_EQ(g.items.bodySlots[4].itemId, 6);
                             EXPECT_EQ(g.items.bodySlots[0].itemId, 7);
                             EXPECT_TRUE(g.items.bodySlots[1].isEmpty());
                             EXPECT_EQ(g.items.guardianDays, 0);
                         }});
    }
    for (bool wide : {false, true}) {
        InventoryNotice n;
        n.mode = 1;
        n.bag = entries({{10, itemCell(57)}});
        n.worn = entries({{4, itemCell(301)}});
        n.weight = {{1, 2}};
        n.eBody = entries({{35, itemCell(8)}});
        n.guardianDays = -2;
        // States are applied after all the lists, so they land on the new contents: 39 is bag cell
        // 24, 20 is cell 10, 4 is a worn slot, 35 is E-BODY slot 1. Number 10 is bag cell 0, which
        // holds no item here; a state is stored on an empty cell too.
        n.states = states({{39, 2, 5}, {20, 3, 6}, {700, 9, 9}, {4, 1, 1}, {35, 2, 2}, {10, 3, 3}});
        cases.push_back({"state list by slot number; 700 skipped", wide, n, [](const Game& g) {
                             EXPECT_EQ(g.items.guardianDays, -2);
                             EXPECT_EQ(g.items.bag[24].state, 2);
                             EXPECT_EQ(g.items.bag[24].state2, 5);
                             EXPECT_EQ(g.items.bag[10].itemId, 57);
                             EXPECT_EQ(g.items.bag[10].state, 3);
                             EXPECT_EQ(g.items.bag[10].state2, 6);
                             EXPECT_EQ(g.items.worn[4].state, 1);
                             EXPECT_EQ(g.items.bodySlots[1].state2, 2);
                             EXPECT_EQ(g.items.bag[0].state, 3);
                             EXPECT_EQ(g.items.storageMoveTicks, 0u);
                         }});
        // A list that says three entries but carries one and a stray byte ends quietly.
        n.states = states({{39, 4, 4}});
        // The count in the message is set apart from the entries present. Running out of entries
        // here still counts as a whole message, so the post-message steps run, unlike after a cut
        // in a fixed field.
        n.stateCount = 3;
        InventoryNotice quiet = n;
        cases.push_back({"state list short of its count ends quietly", wide, quiet,
                         [](const Game& g) {
                             EXPECT_EQ(g.items.bag[24].state, 4);
                             EXPECT_EQ(g.items.storageMoveTicks, 0u);
                         },
                         true});
    }
    for (const Case& c : cases) {
        Filled f(c.wide);
        std::vector<uint8_t> m = c.notice.build(c.wide);
        if (c.strayByte) m.push_back(0x01);
        f.g->onPacket(m);
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.wide ? "wide" : "narrow");
        c.check(*f.g);
    }
}

// A cut inside a fixed field: the steps the message carried whole are applied, the one it ended in and all
// later ones change nothing, the post-message steps do not run.
TEST(InventoryNotice, ACutMessageNeverLeavesAContainerHalfWritten) {
    for (bool wide : {false, true}) {
        InventoryNotice n;
        n.bag = {{0, itemCell(100)}, {1, itemCell(101)}};
        n.worn = {{2, itemCell(200)}, {3, itemCell(201)}};
        n.weight = {{70, 80}};
        n.eBody = std::vector<SlotEntry>{{34, itemCell(500)}, {36, itemCell(501)}};
        n.guardianDays = 12;
        n.states = std::vector<StateEntry>{{10, 2, 0}};
        const std::vector<uint8_t> whole = n.build(wide);
        // Offsets are worked out from the layout: an optional mode byte, a count and an index of
        // idx bytes each in the bag list, one byte for both in the later lists, and 17 bytes per
        // item. Narrow gives bagEnd 0 + 1 + 2 * 18 = 37, wornEnd 37 + 1 + 36 = 74 and eBodyEnd 74
        // + 8 + 1 + 36 = 119. A change to the item record or the weight pair must be carried over
        // here.
        const size_t idx = wide ? 2 : 1, head = wide ? 1 : 0;
        const size_t bagEnd = head + idx + 2 * (idx + 17);
        const size_t wornEnd = bagEnd + 1 + 2 * 18;
        const size_t eBodyEnd = wornEnd + 8 + 1 + 2 * 18;
        struct Case {
            size_t cut;
            bool bag, worn, weight, eBody, guardian;
        } cases[] = {
            {head + idx + idx + 17 + 5, false, false, false, false, false},  // inside the second bag record
            {bagEnd + 1 + 18 + 3, true, false, false, false, false},         // inside the second worn record
            {wornEnd + 8 + 1 + 18 + 1, true, true, true, false, false},      // inside the second E-BODY entry
        };
        for (const Case& c : cases) {
            Filled f(wide);
            f.g->onPacket(cutPayload(whole, c.cut));
            SCOPED_TRACE(::testing::Message() << (wide ? "wide" : "narrow") << " cut at " << c.cut);
            // The first bag record arrived whole even in the earliest cut, yet cell 0 stays empty:
            // a list must be complete before any of it, including the clearing of old cells, takes
            // effect.
            EXPECT_EQ(f.g->items.bag[0].itemId, c.bag ? 100 : -1);
            EXPECT_EQ(f.g->items.bag[10].itemId, c.bag ? -1 : 55) << "the bag is never half-cleared";
            EXPECT_EQ(f.g->items.bag[10].state, c.bag ? 0 : 9);
            EXPECT_EQ(f.g->items.worn[4].itemId, c.worn ? -1 : 300);
            EXPECT_EQ(f.g->items.worn[2].itemId, c.worn ? 200 : -1);
            EXPECT_EQ(f.g->items.carryWeight, c.weight ? 70 : 11);
            EXPECT_EQ(f.g->items.bodySlots[1].itemId, c.eBody ? -1 : 400);
            EXPECT_EQ(f.g->items.bodySlots[0].itemId, c.eBody ? 500 : -1);
            EXPECT_EQ(f.g->items.guardianDays, c.guardian ? 12 : 7);
            EXPECT_EQ(f.g->items.storageMoveTicks, 5u) << "no post-message step ran";
        }
        // Only a wide link has a two-byte state count that can be split. On a narrow one the same
        // byte would be a complete count of 3 with no entries, which ends quietly.
        if (wide) {
            // A single byte after the guardian days is a state count cut in half.
            InventoryNotice t = n;
            t.states.reset();
            std::vector<uint8_t> m = t.build(true);
            m.push_back(3);
            Filled f(true);
            f.g->onPacket(m);
            EXPECT_EQ(f.g->items.bodySlots[2].itemId, 501);
            EXPECT_EQ(f.g->items.guardianDays, 12);
            EXPECT_EQ(f.g->items.storageMoveTicks, 5u);
        }
        Filled f(wide);
        // The days are optional, so ending right before them is allowed: they become 0, not the 7
        // held before, and the post-message steps run.
        f.g->onPacket(cutPayload(whole, eBodyEnd));  // cut exactly before the guardian days: a whole message
        EXPECT_EQ(f.g->items.bodySlots[2].itemId, 501);
        EXPECT_EQ(f.g->items.guardianDays, 0);
        EXPECT_EQ(f.g->items.storageMoveTicks, 0u);
    }
}

TEST(InventoryNotice, PostMessageStepsEndTheGuardsAndCheckTheSelection) {
    ScriptedLink link;
    auto g = linkedGame(false, link);
    // All guards start nonzero and the targeted use and the selection both point at cell 3, so one
    // message shows every post-message step.
    g->items.storageMoveTicks = 10;
    g->items.lastSwapTicks = 20;
    g->improve.boardSentAt = 31;
    g->improve.targetUseCell = 3;
    g->improve.targetUseItem = 846;
    g->improve.targetUseArmed = true;
    g->items.selectedBagCell = 3;
    InventoryNotice n;
    // Count 0 makes the cell empty for these checks although the item id still matches, so
    // comparing ids alone would leave the targeted use armed.
    n.bag = {{3, itemCell(846, 0)}};  // the stone is used up: the record stays, count 0
    g->onPacket(n.build(false));
    EXPECT_EQ(g->items.storageMoveTicks, 0u);
    EXPECT_EQ(g->items.lastSwapTicks, 0u);
    EXPECT_EQ(g->improve.boardSentAt, 0u) << "the upgrade guard ends with the answer";
    EXPECT_EQ(g->improve.targetUseCell, -1);
    EXPECT_EQ(g->improve.targetUseItem, -1);
    EXPECT_FALSE(g->improve.targetUseArmed) << "a cancelled targeted use is no longer armed";
    EXPECT_EQ(g->items.selectedBagCell, -1);

    // A targeted use whose item is still there stays armed.
    g->improve.targetUseCell = 4;
    g->improve.targetUseItem = 861;
    g->improve.targetUseArmed = true;
    n.bag = {{4, itemCell(861)}};
    g->onPacket(n.build(false));
    EXPECT_EQ(g->improve.targetUseCell, 4);
    EXPECT_TRUE(g->improve.targetUseArmed);
}

// Below 100000 a selection is a bag cell; from there on it is 100000 plus a slot number. Only an
// empty place is deselected: cell 1 becomes -1, while negative values and cells past the bag, such
// as 650, stay as they are. The slot form is stricter, since 100700 names no place and is cleared.
// Numbers 12, 33 and 39 would be bag cells 2, 23 and 24, all empty here.
TEST(InventoryNotice, SelectionRule) {
    struct Case {
        int32_t selected;
        int32_t want;
    } cases[] = {{-1, -1}, {-7, -7}, {0, 0}, {1, -1}, {650, 650}, {99999, 99999}, {100000 + 4, 100004},
                 {100000 + 3, -1}, {100000 + 34, 100034}, {100000 + 35, -1}, {100000 + 12, -1}, {100000 + 33, -1},
                 {100000 + 39, -1}, {100000 + 700, -1}};
    for (const Case& c : cases) {
        ScriptedLink link;
        auto g = linkedGame(true, link);
        g->items.selectedBagCell = c.selected;
        InventoryNotice n;
        n.bag = {{0, itemCell(100)}};
        n.worn = {{4, itemCell(300)}};
        n.weight = {{0, 0}};  // the E-BODY tail comes behind the weight pair
        n.eBody = std::vector<SlotEntry>{{34, itemCell(500)}};
        g->onPacket(n.build(true));
        EXPECT_EQ(g->items.selectedBagCell, c.want) << c.selected;
    }
    // The worn selection goes once its slot arrives empty.
    ScriptedLink link;
    auto g = linkedGame(false, link);
    g->items.selectedBagCell = 100004;
    InventoryNotice n;
    // The slot is sent with its item id but count 0, which must be treated like a slot missing
    // from the list.
    n.worn = {{4, itemCell(300, 0)}};
    g->onPacket(n.build(false));
    EXPECT_EQ(g->items.selectedBagCell, -1);
}

// The tail behind the weight pair, as the dispatcher hands a whole notice on: the E-BODY list, the guardian
// days and the state list land, and a notice without it turns the E-BODY slots off.
TEST(InventoryNotice, TheTailBehindTheWeightPairThroughTheDispatcher) {
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        Filled f(wide);
        InventoryNotice n;
        n.mode = 1;
        n.bag = {{10, itemCell(55, 3)}};
        n.weight = {{30, 40}};
        n.eBody = std::vector<SlotEntry>{{37, itemCell(9)}};
        n.guardianDays = 3;
        n.states = std::vector<StateEntry>{{37, 2, 1}, {20, 4, 0}};
        f.g->onPacket(n.build(wide));
        EXPECT_TRUE(f.g->items.eBodyEnabled);
        EXPECT_EQ(f.g->items.bodySlots[3].itemId, 9);
        EXPECT_EQ(f.g->items.bodySlots[3].state, 2);
        EXPECT_EQ(f.g->items.bodySlots[3].state2, 1);
        EXPECT_TRUE(f.g->items.bodySlots[1].isEmpty()) << "the old E-BODY slots go";
        EXPECT_EQ(f.g->items.guardianDays, 3);
        EXPECT_EQ(f.g->items.bag[10].itemId, 55);
        EXPECT_EQ(f.g->items.bag[10].state, 4) << "slot number 20 is bag cell 10";
        EXPECT_EQ(f.g->items.carryWeight, 30);
        EXPECT_EQ(f.g->items.storageMoveTicks, 0u) << "the post-message steps ran after the tail";

        // The first notice already brought this to 0, so it is raised again to prove that the
        // steps also run after the second one.
        f.g->items.storageMoveTicks = 5;
        InventoryNotice bare;
        bare.weight = {{31, 41}};
        f.g->onPacket(bare.build(wide));
        EXPECT_FALSE(f.g->items.eBodyEnabled);
        EXPECT_TRUE(f.g->items.bodySlots[3].isEmpty());
        EXPECT_EQ(f.g->items.guardianDays, 3) << "the days stay without the tail";
        EXPECT_EQ(f.g->items.carryWeight, 31);
        EXPECT_EQ(f.g->items.storageMoveTicks, 0u);
    }
}

// A state entry is 3 bytes on a narrow link and 4 on a wide one: fewer bytes left end the list quietly.
TEST(InventoryNotice, AStateEntryNeedsItsWholeWidth) {
    struct Case {
        bool wide;
        // The bytes are slot number 20, then the two state bytes 7 and 8. The wide slot number
        // takes two bytes, low byte first, so 20, 0, 7 is one byte short there although three
        // bytes fill a narrow entry.
        std::vector<uint8_t> stray;  // bytes after the first entry of a list that says two
        bool secondLands;
    } cases[] = {
        {false, {20, 7}, false},
        {false, {20, 7, 8}, true},
        {true, {20, 0, 7}, false},
        {true, {20, 0, 7, 8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.wide ? "wide" : "narrow") << ", " << c.stray.size() << " bytes");
        Filled f(c.wide);
        InventoryNotice n;
        n.mode = 1;
        n.weight = {{1, 2}};
        // A list that is present but empty differs from an absent one: the tail is still sent, and
        // the days and states can follow it.
        n.eBody = std::vector<SlotEntry>{};
        n.guardianDays = 0;
        n.states = std::vector<StateEntry>{{39, 4, 4}};
        n.stateCount = 2;
        std::vector<uint8_t> m = n.build(c.wide);
        m.insert(m.end(), c.stray.begin(), c.stray.end());
        f.g->onPacket(m);
        EXPECT_EQ(f.g->items.bag[24].state, 4);
        // Expects 0, not the 9 from Filled, when the second entry is dropped: the narrow notice
        // empties the cell and wide mode 1 clears its state.
        EXPECT_EQ(f.g->items.bag[10].state, c.secondLands ? 7 : 0);
        EXPECT_EQ(f.g->items.bag[10].state2, c.secondLands ? 8 : 0);
        EXPECT_EQ(f.g->items.storageMoveTicks, 0u) << "a whole message: the post-message steps ran";
    }
}

// Rows are clamped to 4 through 100, and the limit is capped at 100 and never below the rows: 50
// rows with limit 10 give 50 and 50. A missing price becomes -1, while a sent one is kept even if
// negative, as -2 shows. The guard ends once rows and limit were both read, whether or not a price
// follows.
TEST(BagSizeNotice, RowsLimitAndPrice) {
    struct Case {
        bool wide;
        uint16_t rows, limit;
        std::optional<int64_t> price;
        size_t cut;  // payload bytes kept; 0 the whole message
        int32_t wantRows, wantLimit;
        int64_t wantPrice;
        uint32_t wantGuard;
    } cases[] = {
        {false, 2, 300 & 0xFF, std::nullopt, 0, 4, 44, -1, 0},
        {true, 2, 300, std::nullopt, 0, 4, 100, -1, 0},
        {true, 50, 10, 5000, 0, 50, 50, 5000, 0},
        {false, 7, 9, -2, 0, 7, 9, -2, 0},
        {true, 120, 130, std::nullopt, 0, 100, 100, -1, 0},
        {true, 9, 20, 5000, 9, 9, 20, -1, 0},      // the price cut short: none offered
        {true, 9, 20, std::nullopt, 3, 9, 6, 77, 99},  // ends inside the limit: rows stay applied, the rest not
    };
    for (const Case& c : cases) {
        ScriptedLink link;
        auto g = linkedGame(c.wide, link);
        // Starting values that no complete notice below produces, so the last case can show which
        // fields a cut inside the limit left alone: its 3 bytes hold the two-byte rows and half of
        // the limit.
        g->items.bagRowLimit = 6;
        g->items.bagExpandPrice = 77;
        g->items.bagExpandGuardTicks = 99;
        std::vector<uint8_t> m = bagSizeNotice(c.wide, c.rows, c.limit, c.price);
        if (c.cut) m = cutPayload(m, c.cut);
        g->onPacket(m);
        SCOPED_TRACE(::testing::Message() << c.rows << "/" << c.limit << " cut " << c.cut);
        EXPECT_EQ(g->items.bagRows, c.wantRows);
        EXPECT_EQ(g->items.bagRowLimit, c.wantLimit);
        EXPECT_EQ(g->items.bagExpandPrice, c.wantPrice);
        EXPECT_EQ(g->items.bagExpandGuardTicks, c.wantGuard);
    }
}

}  // namespace
}  // namespace kovrane::test
