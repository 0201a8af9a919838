#include "core/Clock.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "ui/Metrics.h"

#include <algorithm>

// Least stand-ins of another player's equipment window and the sort helpers it and the
// storage windows will use: the place they will be built. The drawer only reports itself.
namespace kovrane {

void Game::drawEquipView() { reportWindowDraw("equipView"); }

bool Game::onEquipViewClick(uint64_t) { return reportWindowClick("equipView", true); }
void Game::closeEquipView() {
    items.equipView.open = false;
    items.equipView.selected = -1;
}

bool Game::bagToolsUsable() const { return items.bagToolPending == 0; }

void Game::clearItemSelection() {
    items.selectedBagCell = -1;
    improve.targetUseCell = improve.targetUseItem = -1;
    improve.accessoryCells.fill(-1);
    improve.accessoryItems.fill(-1);
    improve.accessoryLastCell = -1;
    improve.targetUseArmed = false;
}

bool Game::sortEnabled() const { return false; }
bool Game::sortPending(int32_t window) const {
    if (window < 0 || window > 3 || items.sortSentAt[window] == 0) return false;
    return clock::ticks() - items.sortSentAt[window] < 3000;
}
void Game::sendSortRequest(int32_t window) {
    if (window >= 0 && window <= 3) items.sortSentAt[window] = clock::ticks() | 1u;
}
// The sort button comes with the bag tools.
void Game::drawSortButton(int32_t, Rect) {}

void Game::toggleEquipVisibility() {}

int32_t Game::usableBagCells() const { return 6 * std::clamp(items.bagRows, 4, 100); }
// The usable cells and, while the bag can still grow (a price offered, rows below the
// limit), the expansion row after them.
int32_t Game::bagGridCells() const {
    const bool grows = items.bagExpandPrice >= 0 && items.bagRows < items.bagRowLimit;
    return std::min(usableBagCells() + (grows ? 6 : 0), 600);
}

}  // namespace kovrane
