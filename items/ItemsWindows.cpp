#include "core/Clock.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "ui/Metrics.h"

#include <algorithm>

// Least stand-ins of the item windows (inventory, bag expansion, shop, bank, status,
// another player's equipment, item detail): the place those windows will be built.
// The drawers only report themselves; the request builders are the real ones.
namespace kovrane {

namespace {
uint16_t u16(int32_t v) { return static_cast<uint16_t>(v); }
}  // namespace

void Game::drawShop() { reportWindowDraw("shop"); }
void Game::drawBank() { reportWindowDraw("bank"); }
void Game::drawInventory() { reportWindowDraw("inventory"); }
void Game::drawBagExpansion() { reportWindowDraw("bagExpansion"); }
void Game::drawEquipView() { reportWindowDraw("equipView"); }
void Game::drawItemDetail() { reportWindowDraw("itemDetail"); }

bool Game::onEquipViewClick(uint64_t) { return reportWindowClick("equipView", true); }
void Game::closeEquipView() {
    items.equipView.open = false;
    items.equipView.selected = -1;
}

// The two pages of the equipment/inventory window: the plate on the left, the bag on the right.
Rect Game::equipPanelRect(int32_t page) const { return page == 0 ? Rect{33, 4, 439, 632} : Rect{rightColumnX(), 4, 439, 632}; }

// The item-button bar is not built yet: it takes no click.
bool Game::onBagToolClick(uint64_t, bool) { return false; }
bool Game::bagToolsUsable() const { return items.bagToolPending == 0; }
bool Game::onBagExpansionClick(uint64_t) { return true; }

// 42 visible cells, 6 a row, 60 apart, in the right-hand column.
Rect Game::bagCellRect(int32_t visible) const {
    return Rect{rightColumnX() + 40 + 60 * (visible % 6), 82 + 60 * (visible / 6), 56, 56};
}
Rect equipSlotRect(int32_t slot) { return Rect{71 + 78 * (slot % 5), 84 + 128 * (slot / 5), 58, 58}; }

// Using an item belongs to the items subsystem; until then nothing acts here and the
// inventory's own use button sends the plain use request.
bool Game::useItem(int32_t) { return false; }
bool Game::isUsableItem(int32_t itemId) const {
    const ItemInfo* info = data.findItem(itemId);
    return info && info->wear == 0;
}
bool Game::onWornSlotDoubleClick(int32_t, bool) { return false; }
void Game::clearItemSelection() {
    items.selectedBagCell = -1;
    improve.boardPick = improve.boardPickItem = -1;
}

std::vector<int32_t> Game::sellableCells() const {
    std::vector<int32_t> cells;
    for (int32_t c = 0; c < usableBagCells(); ++c)
        if (!items.bag[static_cast<size_t>(c)].isEmpty() && items.sellPrices.count(c)) cells.push_back(c);
    return cells;
}
std::vector<int32_t> Game::shopItemsForClass(int32_t) const {
    return std::vector<int32_t>(items.shopGoods.begin(), items.shopGoods.end());
}
int64_t Game::shopPrice(int32_t itemId) const {
    for (size_t i = 0; i < items.shopGoods.size(); ++i)
        if (static_cast<int32_t>(items.shopGoods[i]) == itemId && i < items.shopPrices.size()) return items.shopPrices[i];
    const ItemInfo* info = data.findItem(itemId);
    return info ? info->price : 0;
}
bool Game::buysByHundred(int32_t) const { return false; }
std::vector<int32_t> mapKeys(const std::map<int32_t, uint32_t>& map) {
    std::vector<int32_t> keys;
    for (const auto& [k, v] : map) keys.push_back(k);
    return keys;
}

// The bank's money entry comes with the bank window; it takes the click and sends nothing.
void Game::sendBankRequest(uint64_t) {}
bool Game::sortEnabled() const { return false; }
bool Game::sortPending(int32_t window) const {
    if (window < 0 || window > 3 || items.sortSentAt[window] == 0) return false;
    return clock::ticks() - items.sortSentAt[window] < 3000;
}
void Game::sendSortRequest(int32_t window) {
    if (window >= 0 && window <= 3) items.sortSentAt[window] = clock::ticks() | 1u;
}

void Game::sendSlotPairRequest(uint8_t opcode, int32_t from, int32_t to) { sendSlotCountRequest(opcode, from, to); }
void Game::sendSlotCountRequest(uint8_t opcode, int32_t cell, int32_t count) {
    std::vector<uint8_t> p;
    putU16(p, u16(cell));
    putU16(p, u16(count));
    send(makePacket(opcode, p));
}
void Game::sendSlotListRequest(uint8_t opcode, const std::vector<int32_t>& cells) {
    std::vector<uint8_t> p;
    putU16(p, u16(static_cast<int32_t>(cells.size())));
    for (int32_t c : cells) putU16(p, u16(c));
    send(makePacket(opcode, p));
}
void Game::sendTakeOffRequest(int32_t slot) {
    std::vector<uint8_t> p;
    putU16(p, u16(0xFF00 + slot));
    send(makePacket(msg::UseItemRequest, p));
}
void Game::sendUseCellRequest(int32_t cell) {
    std::vector<uint8_t> p;
    putU16(p, u16(cell));
    send(makePacket(msg::UseItemRequest, p));
}
void Game::sendShopSelectionRequest(uint8_t opcode, const std::vector<int32_t>& keys) {
    sendSlotListRequest(opcode, keys);
}
void Game::toggleEquipVisibility() {}

int32_t Game::usableBagCells() const { return 6 * std::clamp(items.bagRows, 4, 100); }
// The usable cells and, while the bag can still grow (a price offered, rows below the
// limit), the expansion row after them.
int32_t Game::bagGridCells() const {
    const bool grows = items.bagExpandPrice >= 0 && items.bagRows < items.bagRowLimit;
    return std::min(usableBagCells() + (grows ? 6 : 0), 600);
}
bool Game::bagOnlyView() const {
    return items.inventoryWindow.open && items.inventorySecondPage && items.bagToolKind == 0 && items.selectedBagCell < 0 && !items.identifyBar &&
           !items.stoneBar;
}

}  // namespace kovrane
