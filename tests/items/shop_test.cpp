// The shop: its three messages, the class tabs, limits and veil as plain rules, the clicks with the requests
// they send, and the window drawn on the software renderer (the veil and the tax line by pixels).

#include "items/Shop.h"
#include "tests/support/DrawnGame.h"
#include "tests/assets/picture_fixture.h"
#include "tests/ui/window_support.h"
#include "ui/Scopes.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace kovrane::test {
namespace {

// Adds or changes an entry and returns a reference to it, so a caller can set a further field such
// as maxDurability in the same statement. Fields not set here keep their earlier values. Level 1
// keeps the level need out of the way in the drawing tests.
ItemInfo& shopItem(Game& g, int32_t id, int32_t wear, int32_t cls, int32_t price = 10) {
    ItemInfo& info = g.data.items[id];
    info.sid = id;
    info.wear = wear;
    info.cls = cls;
    info.price = price;
    info.level = 1;
    info.name = info.nameZh = "물건 " + std::to_string(id);
    return info;
}

// --- Messages ---

struct ShopMessages : WindowFixture {
    void apply(const MessageWriter& w) { g->onPacket(w.bytes); }
};

TEST_F(ShopMessages, ThirteenGoodsWithoutTailOpenTheAllGoodsTabOnTwoPages) {
    g->travel.npcTalkWindow.open = true;
    // The state is left dirty on purpose, because a new list must reset the tab, the selection,
    // the quantity and the old prices. Had the price of 1 for item 500 survived, shopPrice() would
    // not fall back to the table's 333.
    g->items.shopTab = 3;
    g->items.shopSelected = 4;
    g->items.quantity = 9;
    g->items.shopPrices[500] = 1;
    shopItem(*g, 500, 1, 8, 333);
    MessageWriter w(msg::ShopListNotice);
    w.u32(77).u8(2).u16(13);
    for (uint32_t id = 500; id < 513; ++id) w.u32(id);
    apply(w);
    EXPECT_TRUE(g->items.shopWindow.open);
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
    EXPECT_EQ(g->items.shopNpcId, 77u);
    EXPECT_EQ(g->items.shopTitleKind, 2);
    EXPECT_EQ(g->items.shopMode, 0);
    EXPECT_EQ(g->items.shopTab, 0);
    EXPECT_EQ(g->items.shopSelected, -1);
    EXPECT_EQ(g->items.quantity, 1);
    EXPECT_EQ(g->items.shopClassFilter, -1);
    EXPECT_TRUE(g->items.shopPrices.empty());
    EXPECT_EQ(g->shopPrice(500), 333) << "without a price list the item table prices";
    EXPECT_EQ(g->shopPrice(501), 0) << "unknown goods cost nothing";
    EXPECT_EQ(g->shopList().size(), 13u);
}

// The shop byte is stored as the mode whatever it is, but only 5 and 6 choose a tab of their own.
// A byte of 3 becomes mode 3 and still opens tab 0.
TEST_F(ShopMessages, TheShopByteChoosesTheTab) {
    struct Case {
        uint8_t byte;
        int32_t tab, tabs;
    };
    for (const Case& c : {Case{5, 5, 6}, Case{6, 6, 7}, Case{3, 0, 6}, Case{0, 0, 6}}) {
        // Repair costs alone also bring the seventh tab, so leftovers would hide whether the shop
        // byte did it.
        g->items.repairCosts.clear();
        apply(MessageWriter(msg::ShopListNotice).u32(1).u8(0).u16(1).u32(600).u8(c.byte));
        EXPECT_EQ(g->items.shopMode, c.byte);
        EXPECT_EQ(g->items.shopTab, c.tab) << int(c.byte);
        EXPECT_EQ(g->shopTabCount(), c.tabs) << int(c.byte) << ": seven tabs for a repair shop, even with no costs";
    }
    g->items.shopMode = 0;
    g->items.repairCosts[4] = 10;
    EXPECT_EQ(g->shopTabCount(), 7) << "repair costs bring the repair tab to any shop";
}

// A goods count of 0 is the order to close. It also drops the sell prices, repair costs and tax,
// so nothing from this shop can show up in the next one.
TEST_F(ShopMessages, NoGoodsCloseTheShopAndClearTheTables) {
    g->items.shopWindow.open = true;
    g->items.shopTab = 5;
    g->items.sellPrices[1] = 5;
    g->items.repairCosts[2] = 6;
    g->items.shopPrices[7] = 8;
    g->trade.localFortressTax = FortressTax{5, 3, "군단"};
    apply(MessageWriter(msg::ShopListNotice).u32(77).u8(1).u16(0));
    EXPECT_FALSE(g->items.shopWindow.open);
    EXPECT_TRUE(g->items.sellPrices.empty());
    EXPECT_TRUE(g->items.repairCosts.empty());
    EXPECT_TRUE(g->items.shopPrices.empty());
    EXPECT_EQ(g->trade.localFortressTax.rate, 0);
    EXPECT_EQ(g->trade.localFortressTax.fortress, 0);
    EXPECT_TRUE(g->trade.localFortressTax.name.empty());
    EXPECT_EQ(g->items.shopTab, 5) << "a closing list leaves the tab";
}

TEST_F(ShopMessages, PricesAndTheTaxTail) {
    MessageWriter w(msg::ShopListNotice);
    // Prices belong to goods by position, not by id: the first price, 10, goes to item 500 and the
    // second, 20, to item 501. After them come rate 8, fortress 3 and the name.
    w.u32(9).u8(0).u16(2).u32(500).u32(501).u8(0).u16(2).u32(10).u32(20).u8(8).u16(3).str("서리 군단");
    apply(w);
    EXPECT_EQ(g->items.shopPrices, (std::map<int32_t, uint32_t>{{500, 10}, {501, 20}}));
    EXPECT_EQ(g->trade.localFortressTax.rate, 8);
    EXPECT_EQ(g->trade.localFortressTax.fortress, 3);
    EXPECT_EQ(g->trade.localFortressTax.name, "서리 군단");
    EXPECT_TRUE(g->items.shopWindow.open);
}

// The legion's name is the player's own: it stays Simplified inside the Traditional tax line.
TEST_F(ShopMessages, TheLegionNameIsKeptOutOfTraditionalConversion) {
    g->assets.traditionalState.traditionalOn = 1;
    // The price count is 0 here, so the tax tail follows it directly.
    apply(MessageWriter(msg::ShopListNotice).u32(9).u8(0).u16(1).u32(500).u8(0).u16(0).u8(5).u16(3).str("龟军团"));
    EXPECT_EQ(g->trade.localFortressTax.name, "龟军团");
    const std::string line = fortressTaxLine(1, 5, "北风", "龟军团");
    std::string scratch;
    const std::string& shown = g->assets.toTraditional(line, scratch);
    // The fortress name must change from 风 to 風 while the legion name in the same line stays as
    // sent, so the line cannot simply be converted whole.
    EXPECT_NE(shown.find("北風要塞"), std::string::npos) << shown;
    EXPECT_NE(shown.find("龟军团"), std::string::npos) << shown;
}

// A price list longer than the goods is read whole: the surplus is dropped, never read as the tax.
TEST_F(ShopMessages, ALongerPriceListIsReadWholeAndTheSurplusIgnored) {
    MessageWriter w(msg::ShopListNotice);
    // If reading stopped after the two prices that have goods, the low byte of the third, 0x0D,
    // would become a tax rate of 13. Rate 5 and fortress 4 below show that all three were
    // consumed.
    w.u32(9).u8(0).u16(2).u32(500).u32(501).u8(0).u16(3).u32(10).u32(20).u32(0x0A0B0C0D);
    w.u8(5).u16(4).str("북풍");
    apply(w);
    EXPECT_EQ(g->items.shopPrices, (std::map<int32_t, uint32_t>{{500, 10}, {501, 20}}));
    EXPECT_EQ(g->trade.localFortressTax.rate, 5);
    EXPECT_EQ(g->trade.localFortressTax.fortress, 4);
    EXPECT_EQ(g->trade.localFortressTax.name, "북풍");
    EXPECT_TRUE(g->items.shopWindow.open);
}

TEST_F(ShopMessages, ShortPriceListsAndTailsKeepWhatWasThere) {
    // Fewer prices than goods: the rest price from the item table; fewer than 5 bytes after: no tax.
    shopItem(*g, 501, 0, 0, 44);
    g->trade.localFortressTax = FortressTax{5, 3, "x"};
    // One price is sent for two goods, so item 501 falls back to the table's 44. The three bytes
    // left are too few for a tax, and the earlier rate of 5 is cleared instead of kept.
    apply(MessageWriter(msg::ShopListNotice).u32(9).u8(0).u16(2).u32(500).u32(501).u8(0).u16(1).u32(10).u8(1).u16(2));
    EXPECT_EQ(g->shopPrice(500), 10);
    EXPECT_EQ(g->shopPrice(501), 44);
    EXPECT_EQ(g->trade.localFortressTax.rate, 0);
    EXPECT_TRUE(g->items.shopWindow.open);
}

TEST_F(ShopMessages, AMessageEndingEarlyKeepsTheGoodsReadAndOpensNothing) {
    g->travel.npcTalkWindow.open = true;
    // Three goods are announced, but the third has a single byte. The two complete ids stay in
    // shopGoods, yet the windows do not change, so a list cut short cannot replace the NPC talk.
    apply(MessageWriter(msg::ShopListNotice).u32(9).u8(0).u16(3).u32(500).u32(501).u8(7));
    EXPECT_EQ(g->items.shopGoods, (std::vector<uint32_t>{500, 501}));
    EXPECT_FALSE(g->items.shopWindow.open);
    EXPECT_TRUE(g->travel.npcTalkWindow.open);

    // The price lists: the table is cleared, the entries read so far stay.
    g->items.sellPrices[40] = 1;
    // The count says two entries, but the second ends inside its price. The old entry 40 is gone,
    // 3 with price 70 is kept and 4 is not stored.
    apply(MessageWriter(msg::SellPricesNotice).u16(0).u8(2).u8(3).u32(70).u8(4).u16(1));
    EXPECT_EQ(g->items.sellPrices, (std::map<int32_t, uint32_t>{{3, 70}}));
}

// --- Rules ---

TEST(ShopRules, ClassTabsKeepTheirGoods) {
    std::map<int32_t, ItemInfo> table;
    const int32_t masks[][2] = {{1, 0}, {2, 15}, {3, 8}, {4, 4}, {5, 2}, {6, 1}, {7, 12}, {8, 3}};
    for (const auto& m : masks) table[m[0]].cls = m[1];
    const std::vector<uint32_t> goods{1, 2, 3, 4, 5, 6, 7, 8, 99};
    struct Case {
        int32_t filter;
        std::vector<int32_t> kept;
    };
    for (const Case& c : {Case{-1, {1, 2, 3, 4, 5, 6, 7, 8, 99}}, Case{0, {1, 2, 3, 7}}, Case{1, {1, 2, 4, 7}},
                          Case{2, {1, 2, 5, 8}}, Case{3, {1, 2, 6, 8}}})
        EXPECT_EQ(shopGoodsOfClass(goods, table, c.filter), c.kept) << "filter " << c.filter;
}

// The limit is money divided by price, held between 1 and 255: 25499 at 100 gives 254 and 25599
// gives 255. A price of 0 counts like a price of 1. Goods with durability, or without an entry,
// are limited to 1. Because the result never drops below 1, even for 99 at 100, a limit of 1 does
// not prove that the money suffices.
TEST(ShopRules, BuyLimitFromMoneyAndPrice) {
    ItemInfo plain;
    ItemInfo wearing;
    wearing.maxDurability = 1;
    struct Case {
        const ItemInfo* info;
        int64_t money, price;
        int32_t most;
    };
    // The last case has more money than 32 bits can hold, so the division has to be done in 64
    // bits before the result is cut to 255.
    for (const Case& c : {Case{&plain, 250, 100, 2}, Case{&plain, 1000, 1, 255}, Case{&plain, 7, 0, 7},
                          Case{&plain, 300, 0, 255}, Case{&plain, 0, 0, 1}, Case{&plain, 99, 100, 1},
                          Case{&plain, 25599, 100, 255}, Case{&plain, 25499, 100, 254}, Case{&wearing, 5000, 1, 1},
                          Case{nullptr, 5000, 1, 1}, Case{&plain, 5000000000LL, 3, 255}})
        EXPECT_EQ(shopBuyLimit(c.info, c.money, c.price), c.most) << c.money << " DN at " << c.price;
}

TEST(ShopRules, TheVeilMarksEquipmentTheBuyerCannotUse) {
    // The values are class, strength, dexterity, will and level. The item built below asks for
    // exactly these, so each case changes what it needs to and shows that one step above a need is
    // enough for the veil.
    const ShopBuyer fighter{0, 30, 20, 10, 12};  // class 0: bit 8
    auto veiled = [&](auto change) {
        ItemInfo info;
        info.wear = 1;
        info.cls = 8;
        info.level = 12;
        info.needStr = 30;
        info.needDex = 20;
        info.needWill = 10;
        change(info);
        return shopVeiled(info, fighter);
    };
    EXPECT_FALSE(veiled([](ItemInfo&) {})) << "every need met exactly";
    EXPECT_FALSE(veiled([](ItemInfo& i) { i.cls = 15; }));
    EXPECT_FALSE(veiled([](ItemInfo& i) { i.wear = 8; }));
    EXPECT_TRUE(veiled([](ItemInfo& i) { i.cls = 4; }));
    EXPECT_TRUE(veiled([](ItemInfo& i) { i.cls = 0; })) << "class mask outside 1..15";
    // Bit 8 is set and would suit the fighter, but the mask as a whole is outside 1 to 15, and
    // that alone veils the item.
    EXPECT_TRUE(veiled([](ItemInfo& i) { i.cls = 16 | 8; }));
    EXPECT_TRUE(veiled([](ItemInfo& i) { i.needStr = 31; }));
    EXPECT_TRUE(veiled([](ItemInfo& i) { i.needDex = 21; }));
    EXPECT_TRUE(veiled([](ItemInfo& i) { i.needWill = 11; }));
    EXPECT_TRUE(veiled([](ItemInfo& i) { i.level = 13; }));
    // Wear 8 is the last value treated as equipment above; 9 and 0 are not, so neither a missing
    // class nor a level of 99 matters for them.
    EXPECT_FALSE(veiled([](ItemInfo& i) { i.wear = 9; i.cls = 0; })) << "only equipment is veiled";
    EXPECT_FALSE(veiled([](ItemInfo& i) { i.wear = 0; i.level = 99; }));
    ItemInfo gun;
    gun.wear = 1;
    // Mask 1 is the bit of class 3, so class 2 is refused. Class 9 is treated as 3 and therefore
    // passes.
    gun.cls = 1;
    EXPECT_TRUE(shopVeiled(gun, ShopBuyer{2, 0, 0, 0, 1}));
    EXPECT_FALSE(shopVeiled(gun, ShopBuyer{3, 0, 0, 0, 1}));
    EXPECT_FALSE(shopVeiled(gun, ShopBuyer{9, 0, 0, 0, 1})) << "the class is clamped to 0..3";
}

// Slot numbers do not run straight through the bag: 0 to 9 are worn, 10 to 33 are bag cells 0 to
// 23, 34 to 38 are body slots, and from 39 on the bag continues at cell 24. Slot 614 is thus cell
// 599, the last one, and larger numbers stop there. A negative slot gives an empty record with id
// -1.
TEST(ShopRules, RepairSlotsNameWornBagAndBodyItems) {
    ItemsState items;
    // Each array gets its own range of ids, so the id alone tells which array and index a slot led
    // to.
    for (int32_t i = 0; i < wornSlots; ++i) items.worn[static_cast<size_t>(i)].itemId = 100 + i;
    for (int32_t i = 0; i < bagCells; ++i) items.bag[static_cast<size_t>(i)].itemId = 1000 + i;
    for (int32_t i = 0; i < bodySlotCount; ++i) items.bodySlots[static_cast<size_t>(i)].itemId = 5000 + i;
    struct Case {
        int32_t slot, item;
    };
    for (const Case& c : {Case{0, 100}, Case{9, 109}, Case{10, 1000}, Case{33, 1023}, Case{34, 5000}, Case{38, 5004},
                          Case{39, 1024}, Case{614, 1599}, Case{9999, 1599}, Case{-1, -1}})
        EXPECT_EQ(shopSlotRecord(items, c.slot).itemId, c.item) << "slot " << c.slot;
}

// The legion part is left out when its name is empty. Without a fortress name the whole bracket
// goes, even if a legion is known.
TEST(ShopRules, TaxLineInBothLanguages) {
    EXPECT_EQ(fortressTaxLine(1, 5, "北风", "霜月"), "含要塞税 5%（北风要塞 · 霜月）");
    EXPECT_EQ(fortressTaxLine(0, 5, "북풍", "서리"), "요새 세금 5% 포함 (북풍 포트리스 · 군단 서리)");
    EXPECT_EQ(fortressTaxLine(1, 12, "北风", ""), "含要塞税 12%（北风要塞）");
    EXPECT_EQ(fortressTaxLine(0, 12, "북풍", ""), "요새 세금 12% 포함 (북풍 포트리스)");
    EXPECT_EQ(fortressTaxLine(0, 7, "", "서리"), "요새 세금 7% 포함") << "an unknown fortress: the rate alone";
}

// A cell needs an item, a count above 0 and a price, and must lie in an open row. Cell 5 fails on
// its count and cell 7 has a price but no item. Cell 30 is filled and priced but remains outside
// even with five rows.
TEST_F(ShopMessages, SellableCellsAreFilledOpenCellsWithAPrice) {
    g->items.bagRows = 4;
    for (int32_t c : {0, 3, 23, 24, 30}) g->items.bag[static_cast<size_t>(c)] = ItemRecord{70, 2};
    g->items.bag[5] = ItemRecord{70, 0};
    for (int32_t c : {0, 3, 5, 7, 23, 24, 30}) g->items.sellPrices[c] = 10;
    EXPECT_EQ(g->sellableCells(), (std::vector<int32_t>{0, 3, 23})) << "cells past 4 rows are never listed";
    g->items.bagRows = 5;
    EXPECT_EQ(g->sellableCells(), (std::vector<int32_t>{0, 3, 23, 24}));
}

// Potions qualify by wear 101, the ticket by its id 1381. The ticket still needs an item entry, as
// the erase at the end shows.
TEST_F(ShopMessages, HundredsForPotionsAndTheTicketOnly) {
    shopItem(*g, 60, 101, 0);
    shopItem(*g, 61, 1, 8);
    shopItem(*g, 1381, 0, 0);
    EXPECT_TRUE(g->buysByHundred(60));
    EXPECT_FALSE(g->buysByHundred(61));
    EXPECT_TRUE(g->buysByHundred(1381));
    g->data.items.erase(1381);
    EXPECT_FALSE(g->buysByHundred(1381)) << "without an item entry";
}

// --- Clicks ---

struct ShopClicks : WindowFixture {
    void SetUp() override {
        WindowFixture::SetUp();
        g->items.shopWindow.open = true;
        g->items.money = 1000;
    }
    void goods(std::initializer_list<uint32_t> ids) { g->items.shopGoods = ids; }
    // The goods lie in a grid of four columns, 128 apart across and 118 down, and the click lands
    // 10 pixels inside the cell. The index counts from the start of the shown page, not of the
    // list.
    void pickCell(int32_t i) { click(200 + 128 * (i % 4) + 10, 100 + 118 * (i / 4) + 10); }
    // The same spot buys on a goods tab and sells on the sell tab, so what it does depends on
    // shopTab.
    void buy() { click(800, 450); }
};

TEST_F(ShopClicks, PagesOfTwelve) {
    for (uint32_t id = 1; id <= 12; ++id) g->items.shopGoods.push_back(id);
    click(498 + 5, 460);
    EXPECT_EQ(g->items.shopPage, 0) << "one page has no arrows";
    g->items.shopGoods.push_back(13);
    pickCell(0);
    click(498 + 5, 460);
    EXPECT_EQ(g->items.shopPage, 1);
    EXPECT_EQ(g->items.shopSelected, -1);
    click(498 + 5, 460);
    EXPECT_EQ(g->items.shopPage, 1) << "the last page is the end";
    // With 13 goods the second page holds one entry, so its second cell is empty. The first cell
    // selects 12, because shopSelected is an index into the whole list.
    pickCell(1);
    EXPECT_EQ(g->items.shopSelected, -1) << "past the list";
    pickCell(0);
    EXPECT_EQ(g->items.shopSelected, 12);
    click(346 + 5, 460);
    EXPECT_EQ(g->items.shopPage, 0);
    click(346 + 5, 460);
    EXPECT_EQ(g->items.shopPage, 0);
}

// The quantity never exceeds what the money pays for, so only a single piece dearer than the money is refused.
TEST_F(ShopClicks, APurchaseAboveTheMoneySendsNothingAndShakesTheButton) {
    shopItem(*g, 500, 0, 0, 40);
    shopItem(*g, 501, 0, 0, 101);
    goods({500, 501});
    g->items.money = 100;
    g->now = 3.0f;
    // Item 501 costs 101 against 100 in hand. The limit still allows one piece, so the purchase
    // itself has to compare the price with the money.
    pickCell(1);
    buy();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(g->ui.press.shakeRect, (Rect{722, 436, 228, 56}));
    EXPECT_FLOAT_EQ(g->ui.press.shakeTime, 3.0f);
    g->items.money = 101;
    // Puts the mark at a value no shake would write, so the check after the accepted purchase can
    // tell that the button stayed still.
    g->ui.press.shakeTime = -100;
    buy();
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(8, {0xF5, 0x01, 0, 0, 1, 0})}));
    EXPECT_FLOAT_EQ(g->ui.press.shakeTime, -100);

    pickCell(0);
    // 120 pays for exactly three at 40, so money equal to the total is enough.
    g->items.money = 120;
    g->items.quantity = 3;
    buy();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(8, {0xF4, 0x01, 0, 0, 3, 0}));
    EXPECT_EQ(g->items.shopSelected, 0) << "a purchase keeps the selection";
    EXPECT_EQ(g->items.quantity, 3);
    g->items.money = 100;
    buy();
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent.back(), frameOf(8, {0xF4, 0x01, 0, 0, 2, 0})) << "3 at 40 DN with 100 DN: the count is cut to 2";
}

TEST_F(ShopClicks, TheQuantityIsKeptWithinTheLimit) {
    shopItem(*g, 500, 0, 0, 100);
    shopItem(*g, 501, 1, 8, 10).maxDurability = 50;
    shopItem(*g, 502, 101, 0, 1);
    goods({500, 501, 502});
    g->items.money = 250;
    pickCell(0);
    // The step would lead from 1 to 11, but 250 at 100 each pays for 2.
    click(910, 400);  // +10, capped at 2
    EXPECT_EQ(g->items.quantity, 2);
    buy();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent.back(), frameOf(8, {0xF4, 0x01, 0, 0, 2, 0}));

    pickCell(1);
    // Sets the quantity past the limit directly, without the buttons, to show that the limit is
    // applied again when the purchase is sent.
    g->items.quantity = 5;
    buy();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(8, {0xF5, 0x01, 0, 0, 1, 0})) << "goods that wear out go one at a time";

    pickCell(2);
    EXPECT_EQ(g->items.quantity, 1) << "a new pick starts at one";
    // The button takes the quantity from 1 to 100, not to 101. After the money drops to 60 at a
    // price of 1, the next press brings it down to 60.
    click(910, 400);  // the fourth button reads 100 for potions
    EXPECT_EQ(g->items.quantity, 100);
    g->items.money = 60;
    click(910, 400);
    EXPECT_EQ(g->items.quantity, 60) << "100 capped at what the money pays";
}

TEST_F(ShopClicks, SellingFiveOfAStack) {
    g->items.shopTab = 5;
    // The first grid cell shows the first sellable bag cell, which is 3. The sale names that bag
    // cell itself, 3, and not its slot number 13.
    g->items.bag[3] = ItemRecord{70, 20};
    g->items.sellPrices[3] = 10;
    pickCell(0);
    click(910, 400);  // +10 on the sell tab, never 100
    EXPECT_EQ(g->items.quantity, 11);
    for (int i = 0; i < 6; ++i) click(770, 400);  // -1
    EXPECT_EQ(g->items.quantity, 5);
    buy();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent.back(), frameOf(9, {3, 0, 5, 0}));
    // Unlike a purchase, a sale drops the selection and returns the quantity to 1.
    EXPECT_EQ(g->items.shopSelected, -1);
    EXPECT_EQ(g->items.quantity, 1);
}

TEST_F(ShopClicks, RepairOneAndAll) {
    g->items.shopTab = 6;
    // The keys are slot numbers, and the map's ascending order is the order of the grid and of the
    // request. The second grid cell is therefore slot 12. The request holds a count followed by
    // the slots.
    g->items.repairCosts = {{4, 10}, {12, 20}, {40, 30}};
    click(845, 450);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent.back(), frameOf(32, {3, 0, 4, 0, 12, 0, 40, 0})) << "repair all needs no selection";
    pickCell(1);
    click(730, 450);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(32, {1, 0, 12, 0}));
    EXPECT_EQ(g->items.shopSelected, -1);
    const size_t before = link.sent.size();
    click(730, 450);
    EXPECT_EQ(link.sent.size(), before) << "no selection, no single repair";
}

TEST_F(ShopClicks, TabsAndTheCloseButton) {
    g->items.shopSelected = 2;
    g->items.quantity = 4;
    g->items.shopPage = 1;
    // Tab i starts at 194 + 109 * i. In a plain shop there is no tab 6, so the click on its place
    // changes nothing, and the selection, quantity and page set above survive until the real
    // switch below.
    click(194 + 109 * 6 + 10, 520);
    EXPECT_EQ(g->items.shopTab, 0) << "six tabs in a plain shop";
    g->items.shopMode = 6;
    click(194 + 109 * 6 + 10, 520);
    EXPECT_EQ(g->items.shopTab, 6);
    EXPECT_EQ(g->items.shopSelected, -1);
    EXPECT_EQ(g->items.quantity, 1);
    EXPECT_EQ(g->items.shopPage, 0);
    // This point is 103 pixels into tab 5 and near its lower edge, which checks how far the tab's
    // tap area reaches.
    click(194 + 109 * 5 + 103, 569);
    EXPECT_EQ(g->items.shopTab, 5);

    goods({1, 2});
    g->items.sellPrices[1] = 1;
    g->items.repairCosts[1] = 1;
    // Closing the window by hand empties the goods and both price tables, as the message without
    // goods does for its tables.
    EXPECT_TRUE(click(835, 57));
    EXPECT_FALSE(g->items.shopWindow.open);
    EXPECT_TRUE(g->items.shopGoods.empty());
    EXPECT_TRUE(g->items.sellPrices.empty() && g->items.repairCosts.empty());
}

TEST_F(ShopClicks, ClassTabsListWhatTheLastFrameFiltered) {
    shopItem(*g, 1, 1, 8);
    shopItem(*g, 2, 1, 4);
    goods({1, 2, 3});
    g->items.shopTab = 2;
    g->items.shopClassFilter = 1;  // as the drawing of tab 2 left it
    // The list follows shopClassFilter and not shopTab. Filter 1 is the bit 4, which leaves item
    // 2; item 3 has no entry and drops out.
    EXPECT_EQ(g->shopList(), (std::vector<int32_t>{2}));
    pickCell(0);
    buy();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent.back(), frameOf(8, {2, 0, 0, 0, 1, 0}));
}

// --- Drawing ---

struct ShopWindowDraw : WindowFixture {
    PictureContent content;
    HeadlessSdl sdl{1136, 640};

    void SetUp() override {
        WindowFixture::SetUp();
        test::drawWindowsOn(*g, sdl.renderer);
        g->items.shopWindow.open = true;
        g->items.money = 5000;
        g->items.charClass = 0;
        g->items.level = 10;
    }
    void frame() {
        test::startWindowFrame(*g, sdl.renderer);
        // The scope object has to live until drawShop() has returned, so it is a named local and
        // not a temporary.
        UiScaleScope units;
        g->drawShop();
    }
    static Rect cellRect(int32_t i) { return Rect{200 + 128 * (i % 4), 100 + 118 * (i / 4), 100, 100}; }
    // Pixels of a colour family: bright enough and close in hue to the colour given.
    int tinted(Rect r, uint8_t tr, uint8_t tg, uint8_t tb) const {
        const int top = std::max({tr, tg, tb});
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint32_t c = sdl.pixel(x, y);
                const int pr = (c >> 16) & 0xFF, pg = (c >> 8) & 0xFF, pb = c & 0xFF;
                const int most = std::max({pr, pg, pb});
                // Skips pixels below three quarters of the target's brightness, so the background
                // and the faint edges of letters are not counted.
                if (most * 4 < top * 3) continue;
                // Compares the channel with the target scaled to the pixel's brightness, allowing
                // a difference of 10. For the target (255, 120, 110) a pixel whose brightest
                // channel is 204 should have about 96 green and 88 blue. Multiplying both sides
                // avoids rounding in a division.
                auto near = [&](int p, int t) { return std::abs(p * top - t * most) <= 10 * top; };
                n += near(pr, tr) && near(pg, tg) && near(pb, tb);
            }
        return n;
    }
    // Looks for a tap box with exactly this rectangle. Boxes that only block taps do not count.
    bool boxAt(Rect r) const {
        return std::any_of(g->ui.tapBoxes.begin(), g->ui.tapBoxes.end(), [&](const TapBox& b) {
            return !b.blocker && b.rect.x == r.x && b.rect.y == r.y && b.rect.w == r.w && b.rect.h == r.h;
        });
    }
};

// The veil is a (120, 0, 0, 70) wash over the inner 92 x 92 of a cell of equipment the player cannot use.
TEST_F(ShopWindowDraw, TheVeilCoversTheInnerCellOfUnusableEquipmentOnly) {
    shopItem(*g, 1, 1, 8);   // the fighter's own
    shopItem(*g, 2, 1, 4);   // a psionic's
    shopItem(*g, 3, 0, 4);   // not equipment
    g->items.shopGoods = {1, 2, 3, 4};  // 4 has no item entry
    // Equal names give the cells the same text, so a pixel that differs between them comes from
    // the veil and not from a letter.
    for (int32_t id : {1, 2, 3}) g->data.items[id].name = g->data.items[id].nameZh = "갑";
    frame();
    const Rect a = cellRect(0), b = cellRect(1), c = cellRect(2), d = cellRect(3);
    auto channel = [](uint32_t px, int shift) { return static_cast<int>((px >> shift) & 0xFF); };
    int veiled = 0;
    // Offsets 4 and 95 are the first and last pixels of the inner 92, so these points test its
    // corners as well as its inside. Offsets 3 and 96 further down lie just outside.
    for (const Point off : {Point{4, 4}, Point{95, 95}, Point{4, 95}, Point{50, 10}, Point{10, 50}}) {
        const uint32_t plain = sdl.pixel(a.x + off.x, a.y + off.y);
        const uint32_t washed = sdl.pixel(b.x + off.x, b.y + off.y);
        for (int shift : {16, 8, 0}) {
            // Ordinary alpha blending with an alpha of 70: a red of 100 becomes 32 + 72 = 104, and
            // a green of 100 becomes 72. The tolerance of 2 covers differences in rounding.
            const int want = (shift == 16 ? 120 : 0) * 70 / 255 + channel(plain, shift) * (255 - 70) / 255;
            EXPECT_NEAR(channel(washed, shift), want, 2) << off.x << "," << off.y << " channel " << shift;
        }
        veiled += washed != plain;
        EXPECT_EQ(sdl.pixel(c.x + off.x, c.y + off.y), plain) << "no veil on goods that are not equipment";
        EXPECT_EQ(sdl.pixel(d.x + off.x, d.y + off.y), plain) << "no veil on goods without an item entry";
    }
    EXPECT_GT(veiled, 0);
    for (const Point off : {Point{3, 50}, Point{96, 50}, Point{50, 3}, Point{50, 96}})
        EXPECT_EQ(sdl.pixel(b.x + off.x, b.y + off.y), sdl.pixel(a.x + off.x, a.y + off.y))
            << "outside the inner 92 x 92: " << off.x << "," << off.y;
    EXPECT_TRUE(boxAt(a) && boxAt(d));
    EXPECT_FALSE(boxAt(cellRect(4))) << "empty slots take no taps";
}

TEST_F(ShopWindowDraw, ThePageRowAppearsFromThirteenEntries) {
    for (int32_t id = 1; id <= 12; ++id) g->items.shopGoods.push_back(static_cast<uint32_t>(id));
    frame();
    EXPECT_FALSE(boxAt(Rect{504, 458, 40, 30}));
    g->items.shopGoods.push_back(13);
    // Page 7 does not exist with 13 entries. Drawing the window moves it to the last page, index
    // 1.
    g->items.shopPage = 7;
    frame();
    EXPECT_TRUE(boxAt(Rect{352, 458, 40, 30}));
    EXPECT_TRUE(boxAt(Rect{504, 458, 40, 30}));
    EXPECT_EQ(g->items.shopPage, 1) << "the page is kept within the pages";
}

TEST_F(ShopWindowDraw, TheTaxLineShowsOnGoodsTabsOnly) {
    shopItem(*g, 1, 0, 0);
    g->items.shopGoods = {1};
    // Gives the sell tab an entry of its own, so the last check draws a filled tab and not an
    // empty one.
    g->items.bag[0] = ItemRecord{1, 1};
    g->items.sellPrices[0] = 5;
    const Rect line{200, 488, 400, 22};
    frame();
    EXPECT_EQ(tinted(line, 190, 230, 255), 0) << "no rate, no line";
    g->trade.localFortressTax = FortressTax{5, 3, "서리"};
    auto fortress = [](int32_t id, const char* name, const char* nameZh) {
        Fortress f;
        f.id = id;
        f.name = name;
        f.nameZh = nameZh;
        return f;
    };
    // The tax names fortress 3, which is the second in the list, so its name has to be found by id
    // and not by position.
    g->trade.fortress.fortresses = {fortress(2, "남문", "南门"), fortress(3, "북풍", "北风")};
    frame();
    const int korean = tinted(line, 190, 230, 255);
    EXPECT_GT(korean, 0);
    // The tax itself still names fortress 3. Only the name lookup fails now, which cuts the line
    // down to the rate and leaves fewer tinted pixels.
    g->trade.fortress.fortresses.clear();
    frame();
    EXPECT_LT(tinted(line, 190, 230, 255), korean) << "an unknown fortress shortens the line to the rate";
    g->items.shopTab = 5;
    frame();
    EXPECT_EQ(tinted(line, 190, 230, 255), 0) << "no tax line on the sell tab";
}

TEST_F(ShopWindowDraw, ShortMoneyPaintsThePriceRedAndNamesTheShortfall) {
    shopItem(*g, 1, 0, 0, 400);
    g->items.shopGoods = {1};
    // One short of the price. At 400 the money covers it exactly, the price turns from red to gold
    // and the shortfall text is gone.
    g->items.money = 399;
    g->items.shopSelected = 0;
    frame();
    const Rect price{200, 196, 100, 20};
    const Rect shortfall{770, 408, 140, 24};
    EXPECT_GT(tinted(price, 255, 120, 110), 0);
    EXPECT_GT(tinted(shortfall, 255, 120, 110), 0);
    g->items.money = 400;
    frame();
    EXPECT_EQ(tinted(price, 255, 120, 110), 0);
    EXPECT_GT(tinted(price, 255, 190, 40), 0);
    EXPECT_EQ(tinted(shortfall, 255, 120, 110), 0);
}

TEST_F(ShopWindowDraw, ARepairOfAnEBodySlotShowsTheBodyItem) {
    shopItem(*g, 80, 123, 0);
    g->items.bodySlots[0] = ItemRecord{80, 1};
    // Bag slots from 39 on map to the cell 15 below the slot number, and 34 - 15 is 19. A lookup
    // that passed over the body slots that way would find item 81 here instead of item 80.
    g->items.bag[19] = ItemRecord{81, 1};
    g->items.shopTab = 6;
    g->items.repairCosts[34] = 50;
    g->items.shopSelected = 0;
    const ShopPick pick = g->shopPick(g->shopList());
    EXPECT_EQ(pick.itemId, 80);
    // The pick points at the record in the state itself and not at a copy, so it is valid only as
    // long as that state is.
    EXPECT_EQ(pick.record, &g->items.bodySlots[0]);
    EXPECT_FALSE(pick.stepper);
    frame();
    // On the repair tab the space of the single 228 wide button is shared by two of 110 with a gap
    // of 8, one for the selected item and one for all.
    EXPECT_TRUE(boxAt(Rect{722, 436, 110, 56}) && boxAt(Rect{840, 436, 110, 56}));
}

}  // namespace
}  // namespace kovrane::test
