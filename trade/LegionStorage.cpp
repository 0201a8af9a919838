#include "trade/LegionStorage.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace kovrane {

void readLegionStorageContents(PacketReader& r, bool wide, LegionStorageContents& out) {
    out.open = r.readU8() != 0;
    out.funds = r.readU32();
    readStorageEntries(r, wide, out.entries);
    out.legionName = r.remaining() >= 2 ? r.readString() : std::string();
    out.rank = r.remaining() >= 1 ? r.readU8() : 0;
    // A narrow notice never carries a size: the storage then has its 48 cells.
    if (wide)
        readStorageSize(out.size, r, legionStorageDefaultCells);
    else
        out.size = StorageSize{legionStorageDefaultCells, legionStorageDefaultCells, -1, false};
}

bool storageMoveReadyAt(uint32_t stamp, uint32_t nowTicks) { return stamp == 0 || nowTicks - stamp >= storageMoveGapMs; }

bool legionStatusShown(const LegionStorage& s, float now) {
    return !s.statusText.empty() && now - s.statusAt < legionStatusSeconds;
}

bool setLegionStatus(LegionStorage& s, const std::string& text, float now) {
    if (!s.open) return false;
    s.statusText = text;
    s.statusAt = now;
    return true;
}

int64_t legionMoneyCap(int32_t dnDialog, int64_t ownMoney, int64_t funds) {
    return std::max<int64_t>(dnDialog == legionsub::withdraw ? funds : ownMoney, 0);
}

uint32_t legionMoneyAmount(const std::string& text, int64_t cap) {
    if (text.empty() || text.size() > 10) return 0;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    // The wire carries u32: a cap above that cannot be sent whole.
    if (v <= 0 || v > cap || v > static_cast<int64_t>(UINT32_MAX)) return 0;
    return static_cast<uint32_t>(v);
}

std::vector<uint8_t> legionMovePayload(uint8_t sub, int32_t cell, int32_t count) {
    // Cell numbers go as 16 bits on either protocol width.
    std::vector<uint8_t> p;
    putU8(p, sub);
    putU16(p, static_cast<uint16_t>(cell));
    putU16(p, static_cast<uint16_t>(count));
    return p;
}

std::vector<uint8_t> legionMoneyPayload(uint8_t sub, uint32_t amount) {
    std::vector<uint8_t> p;
    putU8(p, sub);
    putU32(p, amount);
    return p;
}

bool Game::storageMoveReady() const { return storageMoveReadyAt(items.storageMoveTicks, clock::ticks()); }

void Game::sendLegionPut(uint8_t opcode, int32_t bagCell, int32_t count) {
    send(makePacket(opcode, legionMovePayload(legionsub::put, bagCell, count)));
}

void Game::sendLegionTake(uint8_t opcode, int32_t storageCell, int32_t count) {
    send(makePacket(opcode, legionMovePayload(legionsub::take, storageCell, count)));
}

void Game::sendLegionMove(uint8_t opcode, bool bagCell, int32_t cell, int32_t count) {
    if (bagCell)
        sendLegionPut(opcode, cell, count);
    else
        sendLegionTake(opcode, cell, count);
}

// A double tap moves up to 999 of the stack at once; within 1500 ms of the last move it only drops the selection.
// Only the leader takes out; every member puts in.
bool Game::legionDoubleTapMove(bool bagCell, int32_t index) {
    LegionStorage& s = trade.legionStorage;
    const int32_t cells = bagCell ? bagCells : legionStorageCells;
    if (index < 0 || index >= cells) return false;
    const ItemRecord& item = bagCell ? items.bag[static_cast<size_t>(index)] : s.cells[static_cast<size_t>(index)];
    if (item.isEmpty() || (!bagCell && !legionMayTakeOut(s.rank))) return false;
    const bool ready = storageMoveReady();
    if (ready) {
        sendLegionMove(msg::LegionStorageRequest, bagCell, index, legionMoveMaximum(item.count));
        const uint32_t now = clock::ticks();
        items.storageMoveTicks = now != 0 ? now : 1;  // 0 means no move
    }
    s.selection = -1;
    return ready;
}

// The amount is checked against what is held now; the dialog closes whether or not anything went out.
void Game::confirmLegionMoney() {
    LegionStorage& s = trade.legionStorage;
    if (s.dnDialog != legionsub::deposit && s.dnDialog != legionsub::withdraw) return;
    const uint32_t v = legionMoneyAmount(s.dnText, legionMoneyCap(s.dnDialog, items.money, s.funds));
    if (v > 0) send(makePacket(msg::LegionStorageRequest, legionMoneyPayload(static_cast<uint8_t>(s.dnDialog), v)));
    s.dnDialog = 0;
    s.dnText.clear();
}

void Game::onLegionStorage(PacketReader& r) {
    items.storageMoveTicks = 0;  // any answer ends the wait for the next move, even one cut short
    LegionStorageContents n;
    readLegionStorageContents(r, net.link.wideProtocol, n);

    LegionStorage& s = trade.legionStorage;
    s.size = n.size;
    items.expandSentAt = 0;
    if (!n.open) {
        // The contents stay, so a reopening shows them until the opening notice replaces them.
        s.open = false;
        s.selection = -1;
        s.dnDialog = 0;
        s.dnText.clear();
        if (items.expandPanelKind == 3) items.expandPanelKind = 0;
        return;
    }
    if (!s.open) {
        s.selection = -1;
        s.amount = 1;
        s.dnDialog = 0;
        s.statusText.clear();
        s.grid = ItemGrid{};
        closeNpcTalk();
        items.inventoryWindow.open = false;
        hud.moreMenuOpen = false;
        if (trade.exchange.open) closeExchange(1);
    }
    s.open = true;
    s.funds = n.funds;
    s.legionName = n.legionName;
    assets.protectName(s.legionName);
    s.rank = n.rank;
    std::fill(s.cells.begin(), s.cells.end(), ItemRecord{});
    for (const auto& [cell, item] : n.entries) s.cells[cell] = item;

    // A selection that no longer holds an item is dropped.
    if (s.selection >= 0 && s.selection < legionStorageCells) {
        if (s.cells[static_cast<size_t>(s.selection)].isEmpty()) s.selection = -1;
    } else if (s.selection >= slotSelectionBase) {
        const int32_t n2 = s.selection - slotSelectionBase;
        if (n2 >= bagCells || items.bag[static_cast<size_t>(n2)].isEmpty()) s.selection = -1;
    }
}

}  // namespace kovrane
