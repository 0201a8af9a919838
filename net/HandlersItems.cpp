#include "core/Game.h"
#include "items/ItemCells.h"
#include "net/PacketReader.h"

#include <algorithm>

// The bag and worn equipment, the bag size, an NPC's conversation.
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

void Game::onNpcTalkNotice(PacketReader& r) {
    travel.talkNpcId = r.readU32();
    travel.talkDialogueId = r.readI16();
    uint8_t count = r.readU8();
    travel.talkMenu.clear();
    for (uint8_t i = 0; i < count; ++i) {
        TalkMenuEntry e;
        e.kind = r.readU8();
        e.first = r.readI16();
        e.second = r.readI16();
        e.link = r.readU32();
        travel.talkMenu.push_back(e);
    }
    travel.talkExtras.clear();
    if (r.remaining() >= 1) {
        uint8_t n = r.readU8();
        for (uint8_t i = 0; i < n && r.remaining() >= 5; ++i) {
            TalkExtra x;
            x.kind = r.readU8();
            x.value = r.readU32();
            travel.talkExtras.push_back(x);
        }
    }
    trade.fortress.dialogueNames.clear();
    if (r.remaining() >= 1) {
        uint8_t n = r.readU8();
        for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) trade.fortress.dialogueNames.push_back(r.readString());
    }
    travel.talkNpcName.clear();
    if (auto it = entities.find(static_cast<int32_t>(travel.talkNpcId)); it != entities.end()) {
        const std::string& name = it->second.name;
        size_t bar = name.find('|');
        if (bar == std::string::npos) travel.talkNpcName = name;
        else travel.talkNpcName = language == 1 ? name.substr(bar + 1) : name.substr(0, bar);
    }
    items.shopWindow.open = false;
    items.classicStatusWindow.open = false;
    travel.npcTalkWindow.open = true;
    travel.talkFadeStart = -1;
}

}  // namespace kovrane
