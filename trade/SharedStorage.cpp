/*
 * Turns the server's shared storage notices into the state in trade.sharedStorage, and the
 * player's picks, moves and money taps into requests. Each notice is parsed into a
 * SharedStorageContents first and then replaces cells, DN, fee and size together. Item and money
 * requests leave those local figures alone, so the window shows a move only once the next notice
 * arrives. A pick on either side lives in the one field `selected`, which sharedStoragePickedItem
 * turns back into an item for the detail box and for moves.
 */
#include "trade/SharedStorage.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "items/ItemTypes.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "trade/LegionStorage.h"

#include <algorithm>

namespace kovrane {

void readSharedStorageContents(PacketReader& r, bool wide, SharedStorageContents& out) {
    out.open = r.readU8() != 0;
    out.dn = r.readU32();
    out.takeFee = r.readU32();
    readStorageEntries(r, wide, out.entries);
    // A narrow notice never carries a size: the storage then has its 150 cells.
    if (wide)
        readStorageSize(out.size, r, sharedStorageDefaultCells);
    else
        out.size = StorageSize{sharedStorageDefaultCells, sharedStorageDefaultCells, -1, false};
}

int32_t sharedStorageOpenCells(const StorageSize& size) {
    // A size that has not arrived yet (0 open cells) also counts as 150 here.
    return std::clamp(size.openCells, sharedStorageDefaultCells, sharedStorageCells);
}

int32_t sharedStorageUsedCells(const SharedStorage& s, int32_t openCells) {
    const auto end = s.cells.begin() + std::clamp(openCells, 0, sharedStorageCells);
    return static_cast<int32_t>(std::count_if(s.cells.begin(), end, [](const ItemRecord& c) { return !c.isEmpty(); }));
}

// Asking for 7 of a stack of 5 moves 5, and asking for 0 moves 1.
int32_t sharedStorageMoveCount(int32_t quantity, int32_t held) { return quantity > held ? held : std::max(quantity, 1); }

std::vector<uint8_t> sharedTakePayload(const std::vector<std::pair<int32_t, int32_t>>& moves, uint32_t dn) {
    std::vector<uint8_t> p;
    // One request can carry item moves and DN together: a single move takes 1 + 2 + 4 + 4 = 11
    // bytes, DN alone 7 with a pair count of 0.
    putU8(p, sharedsub::take);
    putU16(p, static_cast<uint16_t>(moves.size()));
    for (const auto& [cell, count] : moves) {
        putU16(p, static_cast<uint16_t>(cell));
        putU16(p, static_cast<uint16_t>(count));
    }
    putU32(p, dn);
    return p;
}

std::vector<uint8_t> sharedPutPayload(int32_t bagCell, int32_t count) {
    return legionMovePayload(sharedsub::put, bagCell, count);
}

std::vector<uint8_t> sharedDepositPayload(int64_t money) {
    // The clamp has to come before the cast: 5,000,000,000 goes out as 4,294,967,295, where a bare
    // cast would keep only the low 32 bits, 705,032,704.
    const int64_t most = static_cast<int64_t>(UINT32_MAX);
    return legionMoneyPayload(sharedsub::deposit, static_cast<uint32_t>(std::clamp<int64_t>(money, 0, most)));
}

void Game::onSharedStorage(PacketReader& r) {
    items.storageMoveTicks = 0;  // any answer ends the wait for the next move, even one cut short
    SharedStorageContents n;
    readSharedStorageContents(r, net.link.wideProtocol, n);

    SharedStorage& s = trade.sharedStorage;
    // Taken before `open` is overwritten, since it tells a fresh opening from a refresh of a
    // window already showing.
    const bool wasOpen = s.open;
    s.open = n.open;
    s.dn = n.dn;
    s.takeFee = n.takeFee;
    // A notice lists the whole content, so a cell it leaves out must end up empty. The unchecked
    // index below relies on readStorageEntries having dropped cells from 1200 on; of two entries
    // for one cell the later wins.
    std::fill(s.cells.begin(), s.cells.end(), ItemRecord{});
    for (const auto& [cell, item] : n.entries) s.cells[cell] = item;
    s.size = n.size;
    items.expandSentAt = 0;  // the server has answered

    if (!s.open) {
        if (items.expandPanelKind == 2) items.expandPanelKind = 0;
    } else if (!wasOpen) {
        // Only on opening: a refresh after a move keeps the scroll position and the chosen
        // quantity.
        s.selected = -1;
        s.grid = ItemGrid{};
        closeNpcTalk();
        items.inventoryWindow.open = false;
        items.quantity = 1;
    }
    // The pick may have pointed at a stack that just left. Bag picks lie above this range and are
    // checked when sharedStoragePickedItem looks them up.
    if (s.selected >= 0 && s.selected < sharedStorageCells && s.cells[static_cast<size_t>(s.selected)].isEmpty())
        s.selected = -1;
}

void Game::closeSharedStorage() {
    SharedStorage& s = trade.sharedStorage;
    send(makePacket(msg::SharedStorageRequest, std::vector<uint8_t>{sharedsub::close}));
    s.open = false;
    s.selected = -1;
    items.expandPanelKind = 0;
}

void Game::pickSharedStorageCell(int32_t cell) {
    SharedStorage& s = trade.sharedStorage;
    if (cell < 0 || cell >= sharedStorageCells) return;
    // A tap past the open cells brings up the expand panel and leaves the current pick as it was.
    if (cell >= sharedStorageOpenCells(s.size)) {
        items.expandPanelKind = 2;
        return;
    }
    const ItemRecord& item = s.cells[static_cast<size_t>(cell)];
    s.selected = item.isEmpty() ? -1 : cell;
    // A whole stack by default.
    items.quantity = item.isEmpty() || item.count < 2 ? 1 : item.count;
}

void Game::pickSharedBagCell(int32_t bagCell, bool doubleTap) {
    SharedStorage& s = trade.sharedStorage;
    if (bagCell < 0 || bagCell >= bagCells) return;
    const ItemRecord& item = items.bag[static_cast<size_t>(bagCell)];
    if (!doubleTap || item.isEmpty()) {
        // Bag cell 7 is stored as slotSelectionBase + 7, so picking on one side replaces a pick on
        // the other.
        s.selected = item.isEmpty() ? -1 : slotSelectionBase + bagCell;
        items.quantity = item.isEmpty() || item.count < 2 ? 1 : item.count;
        return;
    }
    // Within 1500 ms of the last move a double tap only drops the pick.
    if (storageMoveReady()) {
        send(makePacket(msg::SharedStorageRequest, sharedPutPayload(bagCell, item.count)));
        const uint32_t now = clock::ticks();
        items.storageMoveTicks = now != 0 ? now : 1;  // 0 means no move
    }
    s.selected = -1;
    items.quantity = 1;
}

void Game::sharedStorageDepositAll() {
    if (items.money >= 1) send(makePacket(msg::SharedStorageRequest, sharedDepositPayload(items.money)));
}

void Game::sharedStorageTakeAllMoney() {
    const int64_t dn = trade.sharedStorage.dn;
    // The balance came in as a u32, so this cast loses nothing.
    if (dn >= 1) send(makePacket(msg::SharedStorageRequest, sharedTakePayload({}, static_cast<uint32_t>(dn))));
}

// The picked item; nullptr when nothing holding an item is picked.
const ItemRecord* Game::sharedStoragePickedItem() const {
    // Looked up afresh on each call because notices rewrite the cells; use the pointer before the
    // next one is handled.
    const SharedStorage& s = trade.sharedStorage;
    const ItemRecord* item = nullptr;
    if (s.selected >= 0 && s.selected < sharedStorageCells)
        item = &s.cells[static_cast<size_t>(s.selected)];
    else if (s.selected >= slotSelectionBase && s.selected < slotSelectionBase + bagCells)
        item = &items.bag[static_cast<size_t>(s.selected - slotSelectionBase)];
    return item && !item->isEmpty() ? item : nullptr;
}

void Game::sharedStorageMovePicked() {
    SharedStorage& s = trade.sharedStorage;
    const ItemRecord* item = sharedStoragePickedItem();
    if (!item) return;
    // The stack may have shrunk since the quantity was set, so the count is limited again here.
    const int32_t count = sharedStorageMoveCount(items.quantity, item->count);
    // A non-null item rules out -1 and the gap between both ranges, so this one comparison decides
    // the direction.
    if (s.selected < sharedStorageCells)
        send(makePacket(msg::SharedStorageRequest, sharedTakePayload({{s.selected, count}}, 0)));
    else
        send(makePacket(msg::SharedStorageRequest, sharedPutPayload(s.selected - slotSelectionBase, count)));
    s.selected = -1;
    items.quantity = 1;
}

}  // namespace kovrane
