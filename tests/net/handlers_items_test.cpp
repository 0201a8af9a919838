/*
 * Sends item, bank, price and bag-size messages through Game::onPacket and checks the state they
 * leave. linkedGame sets the link width and installs a ScriptedLink, whose sent list shows
 * requests made in reply; ItemWriter must be given the same width, since indexes and counts change
 * size with it. Many tests plant leftovers first, so that replaced, cleared and kept state can be
 * told apart. Panels, selections and pending operations are followed too, because these answers
 * can also end or close them.
 */
#include "ui/frame_support.h"

#include <gtest/gtest.h>

// Bag, bank, shop, price lists, bag size, NPC talk and upgrade boards as the
// dispatcher applies them, on narrow and wide links.
namespace kovrane::test {
namespace {

// idx: u8 on a narrow link, u16 on a wide one.
struct ItemWriter {
    MessageWriter w;
    bool wide;
    // Bound to this object's own writer; a copy would keep referring to the original's bytes, so
    // writers are built in place.
    std::vector<uint8_t>& bytes = w.bytes;
    ItemWriter(uint8_t op, bool wideLink) : w(op), wide(wideLink) {}
    ItemWriter& u8(uint8_t v) { w.u8(v); return *this; }
    ItemWriter& u16(uint16_t v) { w.u16(v); return *this; }
    ItemWriter& u32(uint32_t v) { w.u32(v); return *this; }
    // A narrow link cuts the value to its low byte, so cells above 255 need a wide writer.
    ItemWriter& idx(uint16_t v) {
        if (wide) w.u16(v);
        else w.u8(static_cast<uint8_t>(v));
        return *this;
    }
    // Appends a 17-byte record: id, count, two more words (50 and 0), grade 2 and six bytes.
    ItemWriter& item(int32_t id, int16_t count = 1) {
        w.u32(static_cast<uint32_t>(id)).u16(static_cast<uint16_t>(count)).u16(50).u16(0).u8(2);
        for (int i = 0; i < 6; ++i) w.u8(static_cast<uint8_t>(i));
        return *this;
    }
};

// The caller owns link and declares it before the game, so the game is destroyed first.
std::unique_ptr<Game> linkedGame(bool wide, ScriptedLink& link) {
    auto g = worldGame();
    g->net.link.wideProtocol = wide;
    link.install(*g);
    return g;
}

TEST(Inventory, NarrowEmptiesTheBagWideModeOneKeepsIt) {
    for (bool wide : {false, true}) {
        for (uint8_t mode : {0, 1}) {
            ScriptedLink link;
            auto g = linkedGame(wide, link);
            // Cell 10 is not in the message. Its item stays just for a wide link in mode 1, yet
            // its state is cleared in all four cases.
            g->items.bag[10] = ItemRecord{55, 3};
            g->items.bag[10].state = 9;
            ItemWriter w(msg::InventoryNotice, wide);
            if (wide) w.u8(mode);
            w.idx(2).idx(0).item(100, 4).idx(wide ? 600 : 255).item(101);
            w.u8(1).u8(4).item(300);  // worn weapon
            g->onPacket(w.bytes);
            bool kept = wide && mode == 1;
            EXPECT_EQ(g->items.bag[10].itemId, kept ? 55 : -1) << wide << int(mode);
            EXPECT_EQ(g->items.bag[10].state, 0);
            EXPECT_EQ(g->items.bag[0].itemId, 100);
            EXPECT_EQ(g->items.bag[0].count, 4);
            EXPECT_EQ(g->items.bag[0].grade, 2);
            EXPECT_EQ(g->items.bag[255].itemId, wide ? -1 : 101);
            EXPECT_EQ(g->items.worn[4].itemId, 300);
        }
    }
}

TEST(Inventory, WornSlotsEmptiedWeightTailAndSlotTenIgnored) {
    ScriptedLink link;
    auto g = linkedGame(false, link);
    g->items.worn[2] = ItemRecord{9, 1};
    ItemWriter w(msg::InventoryNotice, false);
    // The record for slot 10 is dropped, but its 17 bytes must still be consumed, or slot 9 and
    // the weights would be read from the wrong place.
    w.idx(0).u8(2).u8(10).item(1).u8(9).item(2).u32(120).u32(800);
    g->onPacket(w.bytes);
    EXPECT_TRUE(g->items.worn[2].isEmpty());
    EXPECT_EQ(g->items.worn[9].itemId, 2);
    EXPECT_EQ(g->items.carryWeight, 120);
    EXPECT_EQ(g->items.carryWeightMax, 800);
}

TEST(Inventory, SelectionAndTargetedUseFollowTheNewContents) {
    struct Case {
        // Values from 100000 mean worn slots: 100004 stays because slot 4 is filled, 100003 is
        // cleared because slot 3 is empty, and numbers with no filled slot, such as 100034, fall
        // back to -1. Bag cell 1 is cleared since the message fills just cell 0.
        int32_t selected;
        int32_t want;
    } cases[] = {{-1, -1}, {0, 0}, {1, -1}, {100000 + 4, 100004}, {100000 + 3, -1}, {100000 + 34, -1},
                 {100000 + 12, -1}, {100000 + 40, -1}};
    for (const Case& c : cases) {
        ScriptedLink link;
        auto g = linkedGame(false, link);
        g->items.selectedBagCell = c.selected;
        ItemWriter w(msg::InventoryNotice, false);
        w.idx(1).idx(0).item(100).u8(1).u8(4).item(300);
        g->onPacket(w.bytes);
        EXPECT_EQ(g->items.selectedBagCell, c.want) << c.selected;
    }
    // An enhancement material used up: its targeted use and the selection go.
    ScriptedLink link;
    auto g = linkedGame(false, link);
    g->improve.targetUseCell = 0;
    // The armed use expects item 846 in cell 0, but the message puts 100 there. The selection is
    // dropped along with it even though cell 1 holds item 5.
    g->improve.targetUseItem = 846;
    g->improve.targetUseArmed = true;
    g->items.selectedBagCell = 1;
    ItemWriter w(msg::InventoryNotice, false);
    w.idx(2).idx(0).item(100).idx(1).item(5).u8(0);
    g->onPacket(w.bytes);
    EXPECT_EQ(g->improve.targetUseCell, -1);
    EXPECT_EQ(g->improve.targetUseItem, -1);
    EXPECT_FALSE(g->improve.targetUseArmed);
    EXPECT_EQ(g->items.selectedBagCell, -1);
    // Still holding it: kept.
    g->improve.targetUseCell = 0;
    g->improve.targetUseItem = 100;
    g->onPacket(w.bytes);
    EXPECT_EQ(g->improve.targetUseCell, 0);
}

TEST(Inventory, AWaitingBagToolOperationEndsWithTheAnswer) {
    ScriptedLink link;
    auto g = linkedGame(false, link);
    g->items.bagToolPending = 2;  // accepted: waits for this answer (a sort, 1, waits for its own end)
    g->net.link.itemOpLock = true;
    g->items.storageMoveTicks = 5;
    ItemWriter w(msg::InventoryNotice, false);
    w.idx(0).u8(0);
    g->onPacket(w.bytes);
    EXPECT_FALSE(g->net.link.itemOpLock);
    EXPECT_EQ(g->items.bagToolPending, 0);
    EXPECT_EQ(g->items.storageMoveTicks, 0u);
    // Ending the wait releases the lock and sends one request; the second identical answer finds
    // bagToolPending at 0 and sends nothing.
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], makePacket(msg::SellItemRequest, std::vector<uint8_t>{0xFF, 0xFF, 5, 0, 0}));
    g->onPacket(w.bytes);
    EXPECT_EQ(link.sent.size(), 1u) << "nothing waits any more";
}

TEST(Bank, ContentsSizeAndPanels) {
    for (bool wide : {false, true}) {
        ScriptedLink link;
        auto g = linkedGame(wide, link);
        g->items.warehouse[7] = ItemRecord{1, 1};
        g->items.inventoryWindow.open = g->items.shopWindow.open = g->travel.npcTalkWindow.open = true;
        g->items.bankAmountText = "12";
        g->items.bankGrid.scroll = 120;
        g->items.bankGrid.rowHeight = 54;
        g->items.bankGrid.target = 108;
        ItemWriter w(62, wide);
        w.u8(1).u32(5000).idx(2).idx(3).item(44).idx(wide ? 1200 : 200).item(45).idx(0);  // no state bytes
        // Just the wide message carries sizes here, and its limit of 2000 is held to 1200. A
        // narrow bank falls back to 48 open cells, a limit of 48 and price -1.
        if (wide) w.u16(96).u16(2000).u32(7).u32(0).u8(1);
        g->onPacket(w.bytes);
        EXPECT_TRUE(g->items.bankWindow.open);
        EXPECT_TRUE(g->items.bankWindow.open);
        EXPECT_EQ(g->items.bankMoney, 5000);
        EXPECT_TRUE(g->items.warehouse[7].isEmpty());
        EXPECT_EQ(g->items.warehouse[3].itemId, 44);
        EXPECT_EQ(g->items.warehouse[200].itemId, wide ? -1 : 45);
        EXPECT_EQ(g->items.bankSize.openCells, wide ? 96 : 48);
        EXPECT_EQ(g->items.bankSize.cellLimit, wide ? 1200 : 48);
        EXPECT_EQ(g->items.bankSize.expandPrice, wide ? 7 : -1);
        EXPECT_EQ(g->items.bankSize.expandable, wide);
        EXPECT_FALSE(g->items.inventoryWindow.open);
        EXPECT_FALSE(g->items.shopWindow.open);
        EXPECT_FALSE(g->travel.npcTalkWindow.open);
        EXPECT_EQ(g->items.bankAmountText, "");
        EXPECT_EQ(g->items.bankGrid.scroll, 0) << "the bank grid starts fresh";
        EXPECT_EQ(g->items.bankGrid.rowHeight, 60);
        EXPECT_EQ(g->items.bankGrid.target, -1);
    }
}

TEST(Bank, ClosingClosesTheBankExpansionPanelOnly) {
    for (int32_t kind : {1, 2}) {
        ScriptedLink link;
        auto g = linkedGame(true, link);
        g->items.bankWindow.open = true;
        // Kind 1 is closed with the bank and kind 2 stays open; the sent-at stamp is reset for
        // both.
        g->items.expandPanelKind = kind;
        g->items.expandSentAt = 3;
        ItemWriter w(62, true);
        w.u8(0).u32(0).idx(0).u16(10);  // open cells below the default
        g->onPacket(w.bytes);
        EXPECT_FALSE(g->items.bankWindow.open);
        EXPECT_EQ(g->items.expandPanelKind, kind == 1 ? 0 : 2);
        EXPECT_EQ(g->items.expandSentAt, 0u) << "a new expansion may be asked at once";
        EXPECT_EQ(g->items.bankSize.openCells, 48);
    }
}

TEST(PriceLists, SellPricesAndRepairCostsByLinkWidth) {
    for (bool wide : {false, true}) {
        for (uint8_t op : {82, 83}) {
            ScriptedLink link;
            auto g = linkedGame(wide, link);
            // Both maps hold a leftover at 99. The message replaces the map it belongs to, 82 for
            // sell prices and 83 for repair costs, and the other keeps its single entry.
            g->items.sellPrices[99] = 1;
            g->items.repairCosts[99] = 1;
            ItemWriter w(op, wide);
            w.u16(0).idx(2).idx(3).u32(40).idx(wide ? 300 : 200).u32(50);
            g->onPacket(w.bytes);
            const auto& filled = op == 82 ? g->items.sellPrices : g->items.repairCosts;
            const auto& other = op == 82 ? g->items.repairCosts : g->items.sellPrices;
            EXPECT_EQ(filled, (std::map<int32_t, uint32_t>{{3, 40}, {wide ? 300 : 200, 50}}));
            EXPECT_EQ(other.size(), 1u);
        }
    }
}

TEST(BagSize, RowsClampedAndPrice) {
    struct Case {
        bool wide;
        // Both values are held to 4..100, and a limit below the rows is raised to them: 2 and 3
        // become 4 and 4, 10 with limit 5 gives 10 and 10, and 300 with 400 gives 100 and 100.
        uint16_t rows, limit;
        bool price;
        int32_t wantRows, wantLimit;
        int64_t wantPrice;
    } cases[] = {{false, 2, 3, false, 4, 4, -1},
                 {false, 10, 5, true, 10, 10, 123456789012},
                 {true, 300, 400, false, 100, 100, -1},
                 {true, 20, 60, true, 20, 60, 123456789012}};
    for (const Case& c : cases) {
        ScriptedLink link;
        auto g = linkedGame(c.wide, link);
        // The answer ends the wait: the guard is cleared even when no price follows.
        g->items.bagExpandGuardTicks = 99;
        ItemWriter w(123, c.wide);
        w.idx(c.rows).idx(c.limit);
        // The price is 64 bits wide, sent low half first: 123456789012 is 28 * 2^32 + 3197704724.
        // A message without it leaves -1.
        if (c.price) w.u32(static_cast<uint32_t>(123456789012 & 0xFFFFFFFF)).u32(static_cast<uint32_t>(123456789012 >> 32));
        g->onPacket(w.bytes);
        EXPECT_EQ(g->items.bagRows, c.wantRows);
        EXPECT_EQ(g->items.bagRowLimit, c.wantLimit);
        EXPECT_EQ(g->items.bagExpandPrice, c.wantPrice);
        EXPECT_EQ(g->items.bagExpandGuardTicks, 0u);
    }
}

}  // namespace
}  // namespace kovrane::test
