#include "core/Game.h"
#include "net/PacketReader.h"

#include <algorithm>

// The bag and worn equipment, the bank, the shop's goods and prices, the bag size,
// an NPC's conversation and the opening of an upgrade board.
namespace kovrane {

namespace {

bool holds(const ItemRecord& cell, int32_t itemId) { return cell.itemId == itemId && cell.count > 0; }

bool bagCellHolds(const Game& g, int32_t cell, std::initializer_list<int32_t> ids) {
    if (cell < 0 || cell >= bagCells) return false;
    const ItemRecord& it = g.bag[static_cast<size_t>(cell)];
    return std::any_of(ids.begin(), ids.end(), [&](int32_t id) { return holds(it, id); });
}

// The selection survives only while it points at a cell or slot that holds an item.
int32_t checkedSelection(const Game& g, int32_t cell) {
    if (cell >= 0 && cell < bagCells) return g.bag[static_cast<size_t>(cell)].isEmpty() ? -1 : cell;
    if (cell < slotSelectionBase) return cell;
    int32_t slot = cell - slotSelectionBase;
    if (slot >= 0 && slot < wornSlots) return g.worn[static_cast<size_t>(slot)].isEmpty() ? -1 : cell;
    if (slot >= 34 && slot < 34 + bodySlotCount) return g.bodySlots[static_cast<size_t>(slot - 34)].isEmpty() ? -1 : cell;
    return -1;
}

}  // namespace

void Game::onInventoryNotice(PacketReader& r) {
    const std::array<ItemRecord, wornSlots> oldWorn = worn;
    const bool wide = link.wideProtocol;
    uint8_t mode = wide ? r.readU8() : 0;
    if (mode == 1) {
        for (ItemRecord& cell : bag) cell.state = cell.state2 = 0;
    } else {
        bag.fill(ItemRecord{});
    }
    uint16_t count = r.readByteOrU16(wide);
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t cell = r.readByteOrU16(wide);
        ItemRecord item = readItemRecord(r);
        if (cell < bagCells) bag[cell] = item;
    }
    worn.fill(ItemRecord{});
    uint8_t wornCount = r.readU8();
    for (uint8_t i = 0; i < wornCount; ++i) {
        uint8_t slot = r.readU8();
        ItemRecord item = readItemRecord(r);
        if (slot < wornSlots) worn[slot] = item;
    }
    if (r.remaining() >= 8) {
        carryWeight = r.readU32();
        carryWeightMax = r.readU32();
    }
    readBagExtras(r);
    storageMoveTicks = 0;
    lastSwapTicks = 0;
    updateUsedUp(oldWorn);

    upgradeBoard.counter = 0;
    if (targetedUseCell >= 0 && targetedUseItem >= 0 &&
        !(targetedUseCell < bagCells && holds(bag[static_cast<size_t>(targetedUseCell)], targetedUseItem))) {
        if (isEnhancementMaterial(targetedUseItem)) selectedBagCell = -1;
        targetedUseCell = targetedUseItem = -1;
        targetedUsePrompt = false;
    }
    validateUpgradeSelection();
    selectedBagCell = checkedSelection(*this, selectedBagCell);
    endItemOperation();
}

void Game::onBankContentsNotice(PacketReader& r) {
    const bool wide = link.wideProtocol;
    bool open = r.readU8() != 0;
    bankMoney = r.readU32();
    uint16_t count = r.readByteOrU16(wide);
    std::fill(warehouse.begin(), warehouse.end(), ItemRecord{});
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t cell = r.readByteOrU16(wide);
        ItemRecord item = readItemRecord(r);
        if (cell < warehouseCells) warehouse[cell] = item;
    }
    readStorageSlotBytes(r);
    storageMoveTicks = 0;
    if (wide) {
        readStorageSize(bankSize, r, 48);
    } else {
        bankSize = StorageSize{};
    }
    expandPanelState = 0;
    if (!open && expandPanelKind == 1) expandPanelKind = 0;
    bool changed = open != bankOpen;
    bankOpen = open;
    bankWindow.open = open;
    if (open) {
        bankGrid = ItemGrid{};  // at the top, 60-pixel rows, no target
        bankSelection = -1;
    }
    if (changed) bankAmountText.clear();
    if (open) {
        closeNpcTalk();
        shopWindow.open = false;
        classicStatusWindow.open = false;
        inventoryWindow.open = false;
    }
}

void Game::onShopListNotice(PacketReader& r) {
    shopNpcId = r.readU32();
    shopKind = r.readU8();
    uint16_t count = r.readU16();
    shopGoods.clear();
    for (uint16_t i = 0; i < count; ++i) shopGoods.push_back(r.readU32());
    shopTab = r.remaining() >= 1 ? r.readU8() : 0;
    shopPrices.clear();
    if (r.remaining() >= 2) {
        uint16_t n = std::min(r.readU16(), count);
        for (uint16_t i = 0; i < n; ++i) shopPrices.push_back(r.readU32());
    }
    localFortressTax = FortressTax{};
    if (r.remaining() >= 5) {
        localFortressTax.rate = r.readU8();
        localFortressTax.fortress = r.readI16();
        localFortressTax.name = r.readString();
        assets.protectName(localFortressTax.name);
    }
    shopSelection = 0;
    shopScroll = -1;
    shopWindow.open = count != 0;
    if (count == 0) {
        sellPrices.clear();
        repairCosts.clear();
        return;
    }
    closeNpcTalk();
    shopMode = shopTab == 5 ? 5 : shopTab == 6 ? 6 : 0;
    shopCell = -1;
    quantity = 1;
}

void Game::onPriceListNotice(uint8_t opcode, PacketReader& r) {
    std::map<int32_t, uint32_t>& prices = opcode == 82 ? sellPrices : repairCosts;
    const bool wide = link.wideProtocol;
    prices.clear();
    r.readU16();
    uint16_t count = r.readByteOrU16(wide);
    for (uint16_t i = 0; i < count; ++i) {
        int32_t cell = r.readByteOrU16(wide);
        prices[cell] = r.readU32();
    }
}

void Game::onBagSizeNotice(PacketReader& r) {
    const bool wide = link.wideProtocol;
    bagRows = std::clamp<int32_t>(r.readByteOrU16(wide), 4, 100);
    bagRowLimit = std::clamp<int32_t>(r.readByteOrU16(wide), bagRows, 100);
    bagExpandPrice = r.remaining() >= 8 ? static_cast<int64_t>(r.readU64()) : -1;
    bagExpandGuardTicks = 0;
}

void Game::onNpcTalkNotice(PacketReader& r) {
    talkNpcId = r.readU32();
    talkDialogueId = r.readI16();
    uint8_t count = r.readU8();
    talkMenu.clear();
    for (uint8_t i = 0; i < count; ++i) {
        TalkMenuEntry e;
        e.kind = r.readU8();
        e.first = r.readI16();
        e.second = r.readI16();
        e.link = r.readU32();
        talkMenu.push_back(e);
    }
    talkExtras.clear();
    if (r.remaining() >= 1) {
        uint8_t n = r.readU8();
        for (uint8_t i = 0; i < n && r.remaining() >= 5; ++i) {
            TalkExtra x;
            x.kind = r.readU8();
            x.value = r.readU32();
            talkExtras.push_back(x);
        }
    }
    talkNames.clear();
    if (r.remaining() >= 1) {
        uint8_t n = r.readU8();
        for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) talkNames.push_back(r.readString());
    }
    talkNpcName.clear();
    if (auto it = entities.find(static_cast<int32_t>(talkNpcId)); it != entities.end()) {
        const std::string& name = it->second.name;
        size_t bar = name.find('|');
        if (bar == std::string::npos) talkNpcName = name;
        else talkNpcName = language == 1 ? name.substr(bar + 1) : name.substr(0, bar);
    }
    shopWindow.open = false;
    classicStatusWindow.open = false;
    npcTalkWindow.open = true;
    talkFadeStart = -1;
}

void Game::onUpgradeWindowNotice(PacketReader& r) {
    UpgradeBoard& b = upgradeBoard;
    const int32_t mode = r.readI32();
    bagToolKind = mode;
    b.values[0] = r.readU32();
    b.values[1] = r.readU32();
    b.flag = r.readU8();

    b.kind = 0;
    targetedUseCell = targetedUseItem = -1;
    b.counter = 0;
    b.pickedMaterial = 0;
    if (mode != 0) b.resetValues[0] = b.resetValues[1] = 0;
    if (r.remaining() >= 13) {
        b.kind = r.readU8();
        for (uint32_t& v : b.kindValues) v = r.readU32();
    }
    if (r.remaining() >= 32)
        for (uint32_t& v : b.more) v = r.readU32();
    if (r.remaining() >= 4) b.pickedMaterial = r.readU32();

    b.pickList.clear();
    b.pickMode = 2;
    if (mode == -2 && r.remaining() >= 2) {
        b.pickMode = r.readU8();
        uint8_t n = r.readU8();
        for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) b.pickList.push_back(r.readI16());
    }

    b.runeCost = b.runeRate = 0;
    b.runeValue = 0;
    b.runeMaterials.clear();
    b.runePicks = {-1, -1, -1, -1};
    targetedUsePrompt = false;
    if (r.remaining() >= 11) {
        b.runeCost = r.readU32();
        b.runeRate = r.readU32();
        b.runeValue = r.readI16();
        uint8_t n = r.readU8();
        for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) b.runeMaterials.push_back(r.readI16());
    }
    if (b.kind != 1) b.runeCost = 0;
    boardKind = b.kind;  // what the improvement windows read

    const bool accessoryBoard = (mode > 0 || mode == -3) && b.kind == 1 && b.runeCost > 0;
    if (accessoryBoard) classicStatusWindow.open = false;
    if (mode != 0) {
        closeNpcTalk();
        shopWindow.open = false;
        inventoryWindow.open = true;
        selectedBagCell = -1;
        pickCursor = false;
    }

    // The bag cell whose use opened the board is picked on it at once.
    const int32_t cell = boardOpenCell;
    auto pickTargeted = [&](int32_t c) {
        targetedUseCell = c;
        targetedUseItem = bag[static_cast<size_t>(c)].itemId;
    };
    if (mode == -1 || mode == -2 || (mode > 0 && b.kind >= 16 && b.kind <= 23)) {
        classicStatusWindow.open = false;
        if (mode == -2 && bagCellHolds(*this, cell, {964, 1051})) pickTargeted(cell);
        if (mode == -1 && bagCellHolds(*this, cell, {845, 846, 847, 848, 1012, 1013, 861, 1144})) pickTargeted(cell);
        if (mode > 0 && b.kind == 23) {
            int32_t found = findBagCellByItem(1144);
            if (found >= 0) pickTargeted(found);
        }
    }
    if (accessoryBoard && bagCellHolds(*this, cell, {798, 799, 800, 801, 802, 1006})) pickAccessoryCell(cell);
    boardOpenCell = -1;
}

}  // namespace kovrane
