#include "core/Clock.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "ui/Metrics.h"

#include <algorithm>

// Least stand-ins of the shop, bank and another player's equipment windows, and the shop and
// bank helpers they will use: the place those windows will be built. The drawers only report
// themselves.
namespace kovrane {

void Game::drawShop() { reportWindowDraw("shop"); }
void Game::drawBank() { reportWindowDraw("bank"); }
void Game::drawEquipView() { reportWindowDraw("equipView"); }

bool Game::onEquipViewClick(uint64_t) { return reportWindowClick("equipView", true); }
void Game::closeEquipView() {
    items.equipView.open = false;
    items.equipView.selected = -1;
}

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

void Game::toggleEquipVisibility() {}

int32_t Game::usableBagCells() const { return 6 * std::clamp(items.bagRows, 4, 100); }
// The usable cells and, while the bag can still grow (a price offered, rows below the
// limit), the expansion row after them.
int32_t Game::bagGridCells() const {
    const bool grows = items.bagExpandPrice >= 0 && items.bagRows < items.bagRowLimit;
    return std::min(usableBagCells() + (grows ? 6 : 0), 600);
}

}  // namespace kovrane
