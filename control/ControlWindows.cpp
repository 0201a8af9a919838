#include "core/Game.h"
#include "ui/WindowTable.h"
#include "ui/Metrics.h"

#include <algorithm>

// Least stand-ins of player control's windows and services that the window manager
// uses (auto-hunt switch, side panels, targeted use): the place they will be built.
namespace kovrane {


// Ends a targeted use; the enhancement stones (845..848, 1012, 1013) also drop the bag selection.
int32_t Game::cancelTargetedUse() {
    int32_t item = improve.targetUseItem;
    if ((item >= 845 && item <= 848) || item == 1012 || item == 1013) items.selectedBagCell = -1;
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
