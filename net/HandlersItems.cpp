#include "core/Game.h"
#include "items/ItemCells.h"
#include "net/PacketReader.h"

#include <algorithm>

// The bag and worn equipment, the bank, the shop's goods and prices, the bag size,
// an NPC's conversation.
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

void Game::onBankContentsNotice(PacketReader& r) {
    const bool wide = net.link.wideProtocol;
    bool open = r.readU8() != 0;
    items.bankMoney = r.readU32();
    uint16_t count = r.readByteOrU16(wide);
    std::fill(items.warehouse.begin(), items.warehouse.end(), ItemRecord{});
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t cell = r.readByteOrU16(wide);
        ItemRecord item = readItemRecord(r);
        if (cell < warehouseCells) items.warehouse[cell] = item;
    }
    readStorageSlotBytes(r);
    items.storageMoveTicks = 0;
    if (wide) {
        readStorageSize(items.bankSize, r, 48);
    } else {
        items.bankSize = StorageSize{};
    }
    items.expandPanelState = 0;
    if (!open && items.expandPanelKind == 1) items.expandPanelKind = 0;
    bool changed = open != items.bankWindow.open;
    items.bankWindow.open = open;
    if (open) {
        items.bankGrid = ItemGrid{};  // at the top, 60-pixel rows, no target
        items.bankSelection = -1;
    }
    if (changed) items.bankAmountText.clear();
    if (open) {
        closeNpcTalk();
        items.shopWindow.open = false;
        items.classicStatusWindow.open = false;
        items.inventoryWindow.open = false;
    }
}

void Game::onShopListNotice(PacketReader& r) {
    items.shopNpcId = r.readU32();
    items.shopKind = r.readU8();
    uint16_t count = r.readU16();
    items.shopGoods.clear();
    for (uint16_t i = 0; i < count; ++i) items.shopGoods.push_back(r.readU32());
    items.shopTab = r.remaining() >= 1 ? r.readU8() : 0;
    items.shopPrices.clear();
    if (r.remaining() >= 2) {
        uint16_t n = std::min(r.readU16(), count);
        for (uint16_t i = 0; i < n; ++i) items.shopPrices.push_back(r.readU32());
    }
    trade.localFortressTax = FortressTax{};
    if (r.remaining() >= 5) {
        trade.localFortressTax.rate = r.readU8();
        trade.localFortressTax.fortress = r.readI16();
        trade.localFortressTax.name = r.readString();
        assets.protectName(trade.localFortressTax.name);
    }
    items.shopSelection = 0;
    items.shopScroll = -1;
    items.shopWindow.open = count != 0;
    if (count == 0) {
        items.sellPrices.clear();
        items.repairCosts.clear();
        return;
    }
    closeNpcTalk();
    items.shopMode = items.shopTab == 5 ? 5 : items.shopTab == 6 ? 6 : 0;
    items.shopCell = -1;
    items.quantity = 1;
}

void Game::onPriceListNotice(uint8_t opcode, PacketReader& r) {
    std::map<int32_t, uint32_t>& prices = opcode == 82 ? items.sellPrices : items.repairCosts;
    const bool wide = net.link.wideProtocol;
    prices.clear();
    r.readU16();
    uint16_t count = r.readByteOrU16(wide);
    for (uint16_t i = 0; i < count; ++i) {
        int32_t cell = r.readByteOrU16(wide);
        prices[cell] = r.readU32();
    }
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
    travel.talkNames.clear();
    if (r.remaining() >= 1) {
        uint8_t n = r.readU8();
        for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) travel.talkNames.push_back(r.readString());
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
