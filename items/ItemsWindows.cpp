#include "core/Clock.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "ui/Metrics.h"

#include <algorithm>

// Closing another player's equipment window, and the bag helpers the item windows share.
namespace kovrane {

void Game::closeEquipView() {
    items.equipView.open = false;
    items.equipView.selected = -1;
}

void Game::clearItemSelection() {
    items.selectedBagCell = -1;
    improve.targetUseCell = improve.targetUseItem = -1;
    improve.accessoryCells.fill(-1);
    improve.accessoryItems.fill(-1);
    improve.accessoryLastCell = -1;
    improve.targetUseArmed = false;
}


// The usable cells and, while the bag can still grow (a price offered, rows below the
// limit), the expansion row after them.
int32_t Game::bagGridCells() const {
    const bool grows = items.bagExpandPrice >= 0 && items.bagRows < items.bagRowLimit;
    return std::min(items.usableBagCells() + (grows ? 6 : 0), 600);
}

}  // namespace kovrane
