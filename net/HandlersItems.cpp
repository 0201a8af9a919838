#include "core/Game.h"
#include "items/ItemCells.h"
#include "net/PacketReader.h"

#include <algorithm>

// The bag and worn equipment, the shop's goods and prices, the bag size,
// an NPC's conversation and the opening of an upgrade board.
namespace kovrane {

namespace {

bool holds(const ItemRecord& cell, int32_t itemId) { return cell.itemId == itemId && cell.count > 0; }

bool bagCellHolds(const Game& g, int32_t cell, std::initializer_list<int32_t> ids) {
    if (cell < 0 || cell >= bagCells) return false;
    const ItemRecord& it = g.items.bag[static_cast<size_t>(cell)];
    return std::any_of(ids.begin(), ids.end(), [&](int32_t id) { return holds(it, id); });
}

}  // namespace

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
    improve.upgradeBoard.counter = 0;
    improve.boardSentAt = 0;
    if (targetedUseGone()) {
        cancelTargetedUse();
        improve.upgradeArmed = false;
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

void Game::onUpgradeWindowNotice(PacketReader& r) {
    UpgradeBoard& b = improve.upgradeBoard;
    const int32_t mode = r.readI32();
    items.bagToolKind = mode;
    b.values[0] = r.readU32();
    b.values[1] = r.readU32();
    b.flag = r.readU8();

    b.kind = 0;
    items.targetedUseCell = items.targetedUseItem = -1;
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
    items.targetedUsePrompt = false;
    if (r.remaining() >= 11) {
        b.runeCost = r.readU32();
        b.runeRate = r.readU32();
        b.runeValue = r.readI16();
        uint8_t n = r.readU8();
        for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) b.runeMaterials.push_back(r.readI16());
    }
    if (b.kind != 1) b.runeCost = 0;
    improve.boardKind = b.kind;  // what the improvement windows read

    const bool accessoryBoard = (mode > 0 || mode == -3) && b.kind == 1 && b.runeCost > 0;
    if (accessoryBoard) items.classicStatusWindow.open = false;
    if (mode != 0) {
        closeNpcTalk();
        items.shopWindow.open = false;
        items.inventoryWindow.open = true;
        items.selectedBagCell = -1;
        items.pickCursor = false;
    }

    // The bag cell whose use opened the board is picked on it at once.
    const int32_t cell = improve.boardOpenCell;
    auto pickTargeted = [&](int32_t c) {
        items.targetedUseCell = c;
        items.targetedUseItem = items.bag[static_cast<size_t>(c)].itemId;
    };
    if (mode == -1 || mode == -2 || (mode > 0 && b.kind >= 16 && b.kind <= 23)) {
        items.classicStatusWindow.open = false;
        if (mode == -2 && bagCellHolds(*this, cell, {964, 1051})) pickTargeted(cell);
        if (mode == -1 && bagCellHolds(*this, cell, {845, 846, 847, 848, 1012, 1013, 861, 1144})) pickTargeted(cell);
        if (mode > 0 && b.kind == 23) {
            int32_t found = findBagCellByItem(1144);
            if (found >= 0) pickTargeted(found);
        }
    }
    if (accessoryBoard && bagCellHolds(*this, cell, {798, 799, 800, 801, 802, 1006})) pickAccessoryCell(cell);
    improve.boardOpenCell = -1;
}

}  // namespace kovrane
