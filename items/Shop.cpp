// The NPC shop: its goods, sell and repair lists from the server, the window with its tabs, pages of twelve,
// prices, veil and tax line, and the purchase, sale and repair requests. The server decides everything but
// the money a purchase needs.

#include "items/Shop.h"
#include "core/Language.h"

#include "assets/GameData.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "ui/Fill.h"
#include "ui/ItemSlots.h"
#include "ui/Scopes.h"
#include "ui/ValueWidgets.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <cstdio>

namespace kovrane {

namespace {

// The message handlers fill the goods, price, sell and repair tables in items, and drawing and
// clicking both rebuild the current tab's list from them through shopList and read the selection
// through shopPick. shopSelected is an index into that list, not an item id, so whatever swaps the
// list must also reset it. drawShop derives the class filter from the tab and clamps the page, and
// onShopClick works with what the last draw left. Hit areas in onShopClick repeat the drawing
// offsets as numbers, so a moved control must be changed in both.
constexpr int32_t shopPageSize = 12;
// Tabs below 5 list goods, with tab 0 for all and tabs 1-4 for class filters 0-3. The server's
// shopMode uses the same numbers 5 and 6 to open the window on these tabs.
constexpr int32_t shopSellTab = 5, shopRepairTab = 6;
constexpr uint32_t shopVeilColour = packTextColor(120, 0, 0, 70);

// Indexed by tab, then by language == 1 for the Chinese text. The four class labels must stay in
// the order of filters 0-3, because drawShop takes the filter as tab - 1.
const char* const shopTabLabels[7][2] = {{"전체", "全部"}, {"격투", "拳师"}, {"사이오닉", "法师"}, {"도검", "剑师"},
                                         {"총기", "枪手"}, {"팔기", "卖出"}, {"수리", "修理"}};
const char* const shopTitles[4][2] = {
    {"상점", "商店"}, {"물약 상인", "药水商人"}, {"무기 상인", "武器商人"}, {"방어구 상인", "防具商人"}};

// Rounds up, so 13 entries give (13 + 11) / 12 = 2 pages. An empty list still counts as one page,
// which keeps the clamp to 0..pages - 1 valid.
int32_t shopPages(size_t n) { return std::max<int32_t>(1, static_cast<int32_t>((n + shopPageSize - 1) / shopPageSize)); }

// Four columns by three rows, filled row by row: cell 5 is column 1, row 1, at x = o + 328, y =
// 218.
Rect shopCellRect(int32_t o, int32_t i) { return Rect{o + 200 + 128 * (i % 4), 100 + 118 * (i / 4), 100, 100}; }
// Tabs are 104 wide on a step of 109. onShopClick tests the same area as o + 194 .. o + 298 and y
// 512..569.
Rect shopTabRect(int32_t o, int32_t i) { return Rect{o + 194 + 109 * i, 512, 104, 58}; }

bool shopInX(int32_t x, int32_t a, int32_t b) { return x >= a && x < b; }   // [a, b)
// With both ends included, a control at y = 436 that is 56 high is tested as 436..491.
bool shopInY(int32_t y, int32_t a, int32_t b) { return y >= a && y <= b; }  // [a, b]

// The format must hold exactly one %s. The result is cut at 95 bytes, so a longer label needs a
// larger buffer.
std::string shopFormat(const char* format, const std::string& value) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, value.c_str());
    return buffer;
}

// A missing key reads as 0 and is not inserted, as operator[] would do. The wider result keeps
// large unsigned prices positive and lets callers multiply by a count.
int64_t shopTableValue(const std::map<int32_t, uint32_t>& table, int32_t key) {
    const auto it = table.find(key);
    return it == table.end() ? 0 : it->second;
}

// Combat values count once their first entry is set; until then the plain stats stand in. Entry 1
// is skipped because the veil has no requirement to compare it with.
ShopBuyer shopBuyerOf(const Game& g) {
    const int32_t* s = g.items.combatValues[0] != 0 ? g.items.combatValues : g.items.stats;
    return ShopBuyer{g.items.charClass, s[0], s[2], s[3], g.items.level};
}

// The count travels in 16 bits; shopBuyLimit holds a purchase to 255, so the cast loses nothing.
void sendBuyRequest(Game& g, int32_t itemId, int32_t count) {
    std::vector<uint8_t> p;
    putU32(p, static_cast<uint32_t>(itemId));
    putU16(p, static_cast<uint16_t>(count));
    g.send(makePacket(msg::BuyItemRequest, p));
}

// The request is a list with its length first, here always 1. A slot that does not fit 16 bits is
// dropped instead of being cut down to some other slot.
void sendRepairOne(Game& g, int32_t slot) {
    if (slot < 0 || slot > 0xFFFF) return;
    std::vector<uint8_t> p;
    putU16(p, 1);
    putU16(p, static_cast<uint16_t>(slot));
    g.send(makePacket(msg::RepairRequest, p));
}

}  // namespace

// --- Rules ---

std::vector<int32_t> shopGoodsOfClass(const std::vector<uint32_t>& goods, const std::map<int32_t, ItemInfo>& table,
                                      int32_t filter) {
    std::vector<int32_t> out;
    out.reserve(goods.size());
    for (uint32_t raw : goods) {
        const int32_t id = static_cast<int32_t>(raw);
        // The unfiltered tab keeps ids the item table does not know, so users of the list must
        // expect a failed item lookup.
        if (filter < 0) {
            out.push_back(id);
            continue;
        }
        const auto it = table.find(id);
        if (it == table.end()) continue;
        const int32_t c = it->second.cls;
        // A mask of 0 has no bit to match and needs its own test. Otherwise filter 1 looks for bit
        // 4 and filter 2 for bit 2, so a mask of 6 appears under both.
        if (c == 0 || c == 15 || (c & (8 >> std::min(filter, 3))) != 0) out.push_back(id);
    }
    return out;
}

bool shopVeiled(const ItemInfo& info, const ShopBuyer& b) {
    if (info.wear < 1 || info.wear > 8) return false;
    // A mask of 0 passes under every class tab in shopGoodsOfClass, yet here it veils a wearable
    // item.
    if (info.cls < 1 || info.cls > 15) return true;
    // The clamp keeps the shift within 0..3. Class 1 gives bit 4, so masks 4 and 6 pass while 8 is
    // veiled.
    if ((info.cls & (8 >> std::clamp(b.charClass, 0, 3))) == 0) return true;
    if (info.needStr > b.str || info.needDex > b.dex || info.needWill > b.will) return true;
    return info.level > b.level;
}

int32_t shopBuyLimit(const ItemInfo* info, int64_t money, int64_t price) {
    // This test must come first, since info may be null.
    if (!info || info->maxDurability > 0) return 1;
    // Money 1000 at price 300 allows 3. Money 200 at price 300 gives 0, which is raised to 1, so
    // the entry can still be picked and the money check in onShopClick does the refusing. The
    // inner maximum prevents a division by zero.
    return static_cast<int32_t>(std::clamp<int64_t>(money / std::max<int64_t>(price, 1), 1, 255));
}

const ItemRecord& shopSlotRecord(const ItemsState& items, int32_t slot) {
    // Static because the function returns a reference, which must outlive the call.
    static const ItemRecord none{};
    if (slot < 0) return none;
    if (slot < wornSlots) return items.worn[static_cast<size_t>(slot)];
    // Slots 10-33 are bag cells 0-23. The bag goes on at slot 39 with cell 24, which is why the
    // last return subtracts 15 instead of 10.
    if (slot <= 33) return items.bag[static_cast<size_t>(slot - 10)];
    // 34-38 name the E-BODY and guardian slots, not bag cells.
    if (slot <= 38) return items.bodySlots[static_cast<size_t>(slot - 34)];
    // Slots past the end fall back to the last bag cell, so the index stays inside the array.
    return items.bag[static_cast<size_t>(std::clamp(slot - 15, 0, bagCells - 1))];
}

std::string fortressTaxLine(int32_t language, int32_t rate, const std::string& fortressName,
                            const std::string& legionName) {
    char buffer[64];
    const bool chinese = language == 1;
    std::snprintf(buffer, sizeof buffer, chinese ? "含要塞税 %d%%" : "요새 세금 %d%% 포함", rate);
    std::string line = buffer;
    // Without a fortress name the legion is left out too, even when one is given.
    if (fortressName.empty()) return line;
    if (chinese)
        line += "（" + fortressName + "要塞" + (legionName.empty() ? "" : " · " + legionName) + "）";
    else
        line += " (" + fortressName + " 포트리스" + (legionName.empty() ? "" : " · 군단 " + legionName) + ")";
    return line;
}

// --- Messages ---

void Game::onShopListNotice(PacketReader& r) {
    items.shopNpcId = r.readU32();
    items.shopTitleKind = r.readU8();
    const uint16_t n = r.readU16();
    items.shopGoods.clear();
    for (uint16_t i = 0; i < n; ++i) items.shopGoods.push_back(r.readU32());
    // The mode, the prices and the tax are optional tails, each read only if bytes remain. A
    // message without a mode opens the first tab.
    items.shopMode = r.remaining() >= 1 ? r.readU8() : 0;
    items.shopPrices.clear();
    if (r.remaining() >= 2) {
        // The whole list is read: prices past the goods are ignored, never taken for the tax fields.
        const uint16_t m = r.readU16();
        for (uint16_t i = 0; i < m; ++i) {
            const uint32_t price = r.readU32();
            // Prices pair with goods by position but are stored by item id, so for an id listed
            // twice the later price wins.
            if (i < n) items.shopPrices[static_cast<int32_t>(items.shopGoods[i])] = price;
        }
    }
    FortressTax& tax = trade.localFortressTax;
    // Reset before the optional read, or a shop without tax would go on showing the rate of the
    // one before.
    tax = FortressTax{};
    if (r.remaining() >= 5) {
        tax.rate = r.readU8();
        tax.fortress = r.readI16();
        tax.name = r.readString();
        // A legion's name stays as its owner wrote it: never converted to Traditional.
        assets.protectName(tax.name);
    }
    items.shopPage = 0;
    items.shopClassFilter = -1;
    // An empty goods list is how the server closes the window.
    items.shopWindow.open = n != 0;
    if (n == 0) {
        // Only closing clears these two tables. A notice with goods leaves them alone, because
        // they come in messages of their own through onPriceListNotice.
        items.sellPrices.clear();
        items.repairCosts.clear();
        return;
    }
    closeNpcTalk();
    // The mode is matched against the two special tabs; any other value opens tab 0.
    items.shopTab = items.shopMode == shopSellTab ? shopSellTab : items.shopMode == shopRepairTab ? shopRepairTab : 0;
    items.shopSelected = -1;
    items.quantity = 1;
}

// Serves both price lists: the sell opcode fills sellPrices, keyed by bag cell, and any other
// opcode fills repairCosts, keyed by the slot numbers shopSlotRecord understands.
void Game::onPriceListNotice(uint8_t opcode, PacketReader& r) {
    std::map<int32_t, uint32_t>& table = opcode == msg::SellPricesNotice ? items.sellPrices : items.repairCosts;
    const bool wide = net.link.wideProtocol;
    // Each notice replaces the whole table, so entries it no longer names disappear from the tab.
    table.clear();
    // Read only to step over it; without this the count would be taken from the wrong bytes.
    r.readU16();
    // The connection's protocol decides whether the count and the keys are one or two bytes wide.
    // Both must be read with the same flag or the rest of the list shifts.
    const uint16_t count = r.readByteOrU16(wide);
    for (uint16_t i = 0; i < count; ++i) {
        const int32_t key = r.readByteOrU16(wide);
        table[key] = r.readU32();
    }
}

// --- Lists and limits ---

std::vector<int32_t> mapKeys(const std::map<int32_t, uint32_t>& map) {
    std::vector<int32_t> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

std::vector<int32_t> Game::shopItemsForClass() const {
    return shopGoodsOfClass(items.shopGoods, data.items, items.shopClassFilter);
}

// Returns cell numbers, not item ids, since the sell request names a cell. A filled cell for which
// the server sent no price is left out.
std::vector<int32_t> Game::sellableCells() const {
    std::vector<int32_t> cells;
    const int32_t usable = items.usableBagCells();
    for (int32_t c = 0; c < usable; ++c) {
        const ItemRecord& r = items.bag[static_cast<size_t>(c)];
        if (r.itemId >= 0 && r.count > 0 && items.sellPrices.count(c)) cells.push_back(c);
    }
    return cells;
}

// An entry means a goods id, a bag cell or a slot number depending on the tab, so it can only be
// interpreted together with shopTab.
std::vector<int32_t> Game::shopList() const {
    if (items.shopTab == shopSellTab) return sellableCells();
    if (items.shopTab == shopRepairTab) return mapKeys(items.repairCosts);
    return shopItemsForClass();
}

// The repair tab is last, so leaving it out only shortens the loops that draw and test the tabs.
int32_t Game::shopTabCount() const { return items.shopMode == shopRepairTab || !items.repairCosts.empty() ? 7 : 6; }

// The server's price for this shop overrides the one in the item table. An item found in neither
// costs 0.
int64_t Game::shopPrice(int32_t itemId) const {
    const auto it = items.shopPrices.find(itemId);
    if (it != items.shopPrices.end()) return it->second;
    const ItemInfo* info = data.findItem(itemId);
    return info ? info->price : 0;
}

// In this window the answer only goes to the quantity stepper; the purchase limit and the total do
// not depend on it.
bool Game::buysByHundred(int32_t itemId) const {
    const ItemInfo* info = data.findItem(itemId);
    return info && (info->wear == 101 || itemId == 1381);
}

// Works out the selection afresh on each call. The record pointer refers into items, so use it at
// once and do not keep it across a change of the bag.
ShopPick Game::shopPick(const std::vector<int32_t>& list) const {
    ShopPick pick;
    const int32_t selected = items.shopSelected;
    // The list can shrink under a kept selection, for example after a new price notice; the pick
    // then stays unchosen.
    if (selected < 0 || selected >= static_cast<int32_t>(list.size())) return pick;
    pick.chosen = true;
    pick.entry = list[static_cast<size_t>(selected)];
    const int32_t tab = items.shopTab;
    if (tab == shopSellTab) {
        pick.record = &items.bag[static_cast<size_t>(std::clamp(pick.entry, 0, bagCells - 1))];
        pick.itemId = pick.record->itemId;
        // The limit of a sale is the whole stack in the cell.
        pick.most = pick.record->count;
    } else if (tab == shopRepairTab) {
        pick.record = &shopSlotRecord(items, pick.entry);
        pick.itemId = pick.record->itemId;
        pick.most = 1;
    } else {
        pick.itemId = pick.entry;
        pick.most = shopBuyLimit(data.findItem(pick.itemId), items.money, shopPrice(pick.itemId));
    }
    pick.stepper = pick.itemId >= 0 && tab != shopRepairTab && pick.most > 1;
    // The stored quantity is bounded here but not rewritten: a quantity of 50 with a limit of 3
    // acts as 3.
    pick.count = pick.stepper ? std::min(std::max(items.quantity, 1), pick.most) : 1;
    // The total stays 0 on the sell and repair tabs, so the money check made for purchases does
    // not hold up a sale.
    if (tab < shopSellTab) pick.total = shopPrice(pick.itemId) * static_cast<int64_t>(pick.count);
    return pick;
}

// --- Drawing ---

void Game::drawShop() {
    const int32_t o = windowFrameLeft();
    const int32_t tab = items.shopTab;
    const bool goodsTab = tab < shopSellTab;
    // The mask keeps any title number from the server within the four titles.
    drawModalWindow(Rect{o + 170, 43, 805, 554}, shopTitles[items.shopTitleKind & 3][language == 1], 200);

    // Tab 0 becomes filter -1 and tab 3 becomes filter 2. This must run before shopList, which
    // reads the filter; a click on a tab changes only shopTab.
    if (goodsTab) items.shopClassFilter = tab - 1;
    const std::vector<int32_t> list = shopList();
    const int32_t n = static_cast<int32_t>(list.size());
    const int32_t pages = shopPages(list.size());
    // Sales or a new list can leave the stored page past the end. The corrected page is written
    // back, and onShopClick counts its cells from it.
    items.shopPage = std::clamp(items.shopPage, 0, pages - 1);
    const ShopBuyer buyer = shopBuyerOf(*this);

    for (int32_t i = 0; i < shopPageSize; ++i) {
        const Rect cell = shopCellRect(o, i);
        // The index runs over the whole list: cell 3 of the third page is entry 27.
        const int32_t k = items.shopPage * shopPageSize + i;
        if (k >= n) {
            if (hasWinPanel())
                drawItemSlot(cell, -1, 0, false);
            else
                drawMobilePicture("item_slot", cell);
            continue;
        }
        const int32_t e = list[static_cast<size_t>(k)];
        const bool selected = k == items.shopSelected;
        PressScope press(*this, cell);
        if (tab == shopSellTab) {
            const ItemRecord& r = items.bag[static_cast<size_t>(e)];
            drawItemSlot(cell, r.itemId, r.count, selected);
            drawDurabilityBar(ui.kit, renderer, cell, data.findItem(r.itemId), r);
            assets.drawText(formatNumber(shopTableValue(items.sellPrices, e)) + " DN", cell.x + 50, cell.y + 98, textGold, 13, true, true);
        } else if (tab == shopRepairTab) {
            const ItemRecord& r = shopSlotRecord(items, e);
            drawItemSlot(cell, r.itemId, r.count, selected);
            drawDurabilityBar(ui.kit, renderer, cell, data.findItem(r.itemId), r);
            if (e < wornSlots && r.itemId >= 0 && r.count > 0) drawEquippedMark(cell);
            const int64_t cost = shopTableValue(items.repairCosts, e);
            // A cost above the money only turns red; the repair buttons below stay enabled.
            assets.drawText(formatNumber(cost) + " DN", cell.x + 50, cell.y + 98, cost > items.money ? textRed : textGold,
                            13, true, true);
        } else {
            drawItemSlot(cell, e, 0, selected);
            const ItemInfo* info = data.findItem(e);
            // Goods without an item record keep their cell but get neither price nor veil.
            if (!info) continue;
            const int64_t price = shopPrice(e);
            assets.drawText(formatNumber(price) + " DN", cell.x + 50, cell.y + 98,
                            price > items.money ? textRed : textGold, 13, true, true);
            // The veil is only a hint: neither shopPick nor onShopClick looks at it, so a veiled
            // item can still be requested.
            if (shopVeiled(*info, buyer)) fillRectBlended(renderer, Rect{cell.x + 4, cell.y + 4, 92, 92}, shopVeilColour);
        }
    }

    if (pages > 1) {
        char text[32];
        std::snprintf(text, sizeof text, "%d / %d", items.shopPage + 1, pages);
        assets.drawText(text, o + 448, 462, textPaleBlue, 16, true, true);
        // The second, larger rect matches the area onShopClick tests for this arrow.
        arrowButton(Rect{o + 352, 458, 40, 30}, false, Rect{o + 346, 454, 60, 46});
        arrowButton(Rect{o + 504, 458, 40, 30}, true, Rect{o + 498, 454, 60, 46});
    }

    const FortressTax& tax = trade.localFortressTax;
    if (goodsTab && tax.rate > 0) {
        std::string fortressName;
        // When no fortress has the id, the name stays empty and the line shows the rate alone.
        for (const Fortress& f : trade.fortress.fortresses) {
            if (f.id != tax.fortress) continue;
            fortressName = pickLanguage(language, f.name, f.nameZh);
            break;
        }
        assets.drawText(fortressTaxLine(language, tax.rate, fortressName, tax.name), o + 200, 490, textPaleBlue, 15,
                        false, true);
    }

    const int32_t x0 = o + 722;
    const ShopPick pick = shopPick(list);
    const bool chosen = pick.chosen;
    std::string label;
    if (chosen && pick.itemId >= 0 && data.findItem(pick.itemId)) {
        if (tab == shopSellTab)
            label = shopFormat(pickLanguage(language, "팔면 %s DN", "卖出 %s DN"),
                               formatNumber(static_cast<int64_t>(pick.count) * shopTableValue(items.sellPrices, pick.entry)));
        else if (tab == shopRepairTab)
            label = shopFormat(pickLanguage(language, "수리비 %s DN", "修理费 %s DN"),
                               formatNumber(shopTableValue(items.repairCosts, pick.entry)));
        else
            label = shopFormat(pickLanguage(language, "가격 %s DN", "价格 %s DN"), formatNumber(pick.total));
    }
    // The cell gives up 56 of its height to the stepper: it then ends at 370, above the stepper at
    // 378, instead of at 426.
    drawItemCell(Rect{x0, 128, 228, pick.stepper ? 242 : 298}, chosen ? pick.itemId : -1,
                 tab >= shopSellTab ? pick.record : nullptr, label);
    if (chosen && pick.stepper)
        drawQuantityStepper(Rect{x0, 378, 228, 50}, pick.most, tab != shopSellTab && buysByHundred(pick.itemId));
    if (tab == shopRepairTab) {
        if (chosen) {
            const Rect one{x0, 436, 110, 56};
            PressScope press(*this, one);
            button(one, pickLanguage(language, "수리", "修理"), true);
        }
        // Repairing everything needs no selection, only a cost list that is not empty.
        if (!items.repairCosts.empty()) {
            const Rect all{x0 + 118, 436, 110, 56};
            PressScope press(*this, all);
            button(all, pickLanguage(language, "모두 수리", "全部修理"), true);
        }
    } else if (chosen) {
        const bool affordable = pick.total <= items.money;
        {
            // The inner block ends the PressScope before the shortage text is drawn.
            const Rect action{x0, 436, 228, 56};
            PressScope press(*this, action);
            button(action, tab == shopSellTab ? pickLanguage(language, "팔기", "卖出") : pickLanguage(language, "사기", "购买"),
                   affordable);
        }
        if (!affordable) assets.drawText(pickLanguage(language, "DN 부족", "DN不足"), x0 + 114, 414, textRed, 15, true, true);
    }
    drawMoney(x0 + 114, 102, 16, 1, 228, true, pickLanguage(language, "가진 돈", "金钱"));

    for (int32_t i = 0; i < shopTabCount(); ++i) {
        const Rect r = shopTabRect(o, i);
        PressScope press(*this, r);
        tabButton(r, shopTabLabels[i][language == 1], i == tab);
        ui.popupKeep.push_back(r);
    }
}

// --- Clicks ---

bool Game::onShopClick(Point p) {
    const int32_t o = windowFrameLeft(), x = p.x, y = p.y;
    if (shopInX(x, o + 835, o + 953) && shopInY(y, 57, 106)) {
        closeShop();
        return true;
    }
    // Tabs are tested before the list is built, and a switch resets page, selection and quantity
    // because they belong to the old list.
    for (int32_t i = 0; i < shopTabCount(); ++i) {
        if (shopInX(x, o + 194 + 109 * i, o + 298 + 109 * i) && shopInY(y, 512, 569)) {
            items.shopTab = i;
            items.shopPage = 0;
            items.shopSelected = -1;
            items.quantity = 1;
            return true;
        }
    }
    const std::vector<int32_t> list = shopList();
    const int32_t n = static_cast<int32_t>(list.size());
    const int32_t pages = shopPages(list.size());
    if (pages >= 2 && shopInY(y, 454, 499)) {
        if (shopInX(x, o + 346, o + 406)) {
            items.shopPage = std::max(items.shopPage - 1, 0);
            // The selection must go with the page, or the action button would work on an entry
            // that is out of sight.
            items.shopSelected = -1;
            return true;
        }
        if (shopInX(x, o + 498, o + 558)) {
            items.shopPage = std::min(items.shopPage + 1, pages - 1);
            items.shopSelected = -1;
            return true;
        }
    }
    for (int32_t i = 0; i < shopPageSize; ++i) {
        const int32_t k = items.shopPage * shopPageSize + i;
        const Rect c = shopCellRect(o, i);
        if (k >= n || !shopInX(x, c.x, c.x + c.w) || y < c.y || y >= c.y + c.h) continue;
        // Choosing another entry starts again at one piece; clicking the selected one keeps the
        // quantity already set.
        if (k != items.shopSelected) {
            items.quantity = 1;
            items.shopSelected = k;
        }
        return true;
    }
    const ShopPick pick = shopPick(list);
    const bool chosen = pick.chosen;
    const bool actionRow = shopInY(y, 436, 491);
    // This branch always returns, so the stepper and purchase code below never sees a slot number
    // as its entry.
    if (items.shopTab == shopRepairTab) {
        if (!actionRow) return true;
        if (chosen && shopInX(x, o + 722, o + 832)) {
            sendRepairOne(*this, pick.entry);
            items.shopSelected = -1;
        } else if (!items.repairCosts.empty() && shopInX(x, o + 840, o + 950)) {
            // Sends every slot in the cost table, whatever is selected.
            sendShopSelectionRequest(msg::RepairRequest, mapKeys(items.repairCosts));
            items.shopSelected = -1;
        }
        return true;
    }
    if (!chosen) return true;
    const bool selling = items.shopTab == shopSellTab;
    if (pick.most > 1 &&
        clickQuantityStepper(p, Rect{o + 722, 378, 228, 50}, pick.most, !selling && buysByHundred(pick.itemId)))
        return true;
    if (!shopInX(x, o + 722, o + 950) || !actionRow) return true;
    if (selling) {
        sendSlotCountRequest(msg::SellItemRequest, pick.entry, pick.count);
        // A sale drops the selection, because the cell may be empty or hold fewer pieces
        // afterwards.
        items.shopSelected = -1;
        items.quantity = 1;
        return true;
    }
    if (pick.total > items.money) {
        // Refused here: nothing is sent and the buy button shakes.
        ui.press.shakeRect = Rect{o + 722, 436, 228, 56};
        ui.press.shakeInUnits = 0;
        ui.press.shakeTime = now;
        return true;
    }
    // The selection and quantity stay, so another click buys the same again.
    sendBuyRequest(*this, pick.itemId, pick.count);
    return true;
}

}  // namespace kovrane
