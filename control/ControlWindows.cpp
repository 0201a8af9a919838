#include "core/Game.h"
#include "ui/WindowTable.h"
#include "ui/Metrics.h"

#include <algorithm>

// The targeted item use that the window manager ends and checks.
namespace kovrane {


// Ends a targeted use; the enhancement stones also drop the bag selection.
int32_t Game::cancelTargetedUse() {
    int32_t item = improve.targetUseItem;
    if (isEnhancementStone(item)) items.selectedBagCell = -1;
    improve.targetUseCell = improve.targetUseItem = -1;
    improve.targetUseArmed = false;
    return item;
}
bool Game::targetedUseGone() const {
    if (improve.targetUseCell < 0 || improve.targetUseItem < 0) return false;
    if (improve.targetUseCell >= bagCells) return true;
    const ItemRecord& r = items.bag[static_cast<size_t>(improve.targetUseCell)];
    return r.isEmpty() || r.itemId != improve.targetUseItem;
}

}  // namespace kovrane
