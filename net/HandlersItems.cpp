#include "core/Game.h"
#include "items/ItemCells.h"
#include "net/PacketReader.h"

#include <algorithm>

// The bag and worn equipment, the bag size.
namespace kovrane {

void Game::onInventoryNotice(PacketReader& r) {
    const std::array<ItemRecord, wornSlots> oldWorn = items.worn;
    // Each step is read whole before its cells change: a cut message applies the steps it carried whole and no more.
    const InventoryContents head = readInventoryHead(r, net.link.wideProtocol);
    applyInventory(items, head);
    if (head.readTo != InventoryStep::eBody) throw PacketError("packet too short");
    readBagExtras(r);

    items.storageMoveTicks = 0;
    items.lastSwapTicks = 0;
    updateUsedUp(oldWorn);
    improve.boardSentAt = 0;
    if (targetedUseGone()) {
        cancelTargetedUse();
        improve.targetUseArmed = false;
    }
    validateUpgradeSelection();
    items.selectedBagCell = checkedBagSelection(items, items.selectedBagCell);
    endItemOperation();
}

void Game::readBagExtras(PacketReader& r) {
    InventoryContents tail;
    try {
        readInventoryTail(r, net.link.wideProtocol, tail);
    } catch (const PacketError&) {
        applyInventoryTail(items, tail);
        throw;
    }
    applyInventoryTail(items, tail);
}

void Game::onBagSizeNotice(PacketReader& r) {
    const bool wide = net.link.wideProtocol;
    items.bagRows = std::clamp<int32_t>(r.readByteOrU16(wide), 4, 100);
    items.bagRowLimit = std::clamp<int32_t>(r.readByteOrU16(wide), items.bagRows, 100);
    items.bagExpandPrice = r.remaining() >= 8 ? static_cast<int64_t>(r.readU64()) : -1;
    items.bagExpandGuardTicks = 0;
}

}  // namespace kovrane
