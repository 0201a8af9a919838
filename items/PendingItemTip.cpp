#include "core/Game.h"

// Placeholder of the item tip's setter until the item texts land (deleted at merge).
namespace kovrane {

void Game::showItemTip(Rect cell, bool anchored, int32_t itemId, const ItemRecord* record, Rect) {
    ItemTip& tip = ui.itemTip;
    tip.shown = itemId >= 0 && data.findItem(itemId) != nullptr;
    tip.rect = cell;
    tip.itemId = itemId;
    tip.hasRecord = record != nullptr;
    if (record) tip.record = *record;
    tip.anchorShown = anchored;
    if (anchored) tip.anchorRect = cell;
}

}  // namespace kovrane
