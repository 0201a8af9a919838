/*
 * Turns the server's board notice into the pick state the upgrade boards share, and packs the
 * requests they send. The notice sets a mode (items.bagToolKind) and a kind (improve.boardKind),
 * and the open-board tests are derived from that pair instead of being stored. Clicks then fill a
 * target in items.selectedBagCell and a material in improve.targetUseCell. Both are plain cell
 * numbers, so they are looked up in the bag again at each use, because the bag can change
 * underneath them. The senders pack bytes without checking the picks, so readiness has to be
 * tested before them.
 */
#include "core/Clock.h"
#include "core/Game.h"
#include "improve/UpgradeRules.h"
#include "net/Messages.h"
#include "net/PacketReader.h"

// The state every upgrade board shares: the message that opens a board, the picks and the request shapes.
namespace kovrane {

namespace {

bool cellHoldsAny(const Game& g, int32_t cell, std::initializer_list<int32_t> ids) {
    const ItemRecord* r = g.usableBagPick(cell);
    if (!r) return false;
    for (int32_t id : ids)
        if (r->itemId == id) return true;
    return false;
}

}  // namespace

// Takes any number, including the -1 of an empty pick, and gives null for a cell out of range or
// empty. The pointer leads into items.bag itself, so it shows whatever the cell holds now.
const ItemRecord* Game::usableBagPick(int32_t cell) const {
    if (cell < 0 || cell >= bagCells) return nullptr;
    const ItemRecord& r = items.bag[static_cast<size_t>(cell)];
    return r.isEmpty() ? nullptr : &r;
}

// The message is positional: a fixed head, then blocks that are read only if enough bytes remain.
// State is reset before the block that may fill it, so a short message does not leave the last
// board's picks or rates behind.
void Game::onUpgradeWindowNotice(PacketReader& r) {
    ImproveState& b = improve;
    const int32_t mode = r.readI32();
    items.bagToolKind = mode;
    b.weaponEnhanceCost = static_cast<int32_t>(r.readU32());
    b.armourEnhanceCost = static_cast<int32_t>(r.readU32());
    b.maxEnhanceLevel = r.readU8();

    b.boardKind = 0;
    b.targetUseCell = b.targetUseItem = -1;
    b.boardSentAt = 0;
    b.enhanceCost = 0;
    if (mode != 0) items.identifyBar = items.stoneBar = false;
    // One byte and three 32-bit values make the 13 bytes; without them boardKind stays 0.
    if (r.remaining() >= 13) {
        b.boardKind = r.readU8();
        b.ebodyEnhanceCost = static_cast<int32_t>(r.readU32());
        b.ebodyEnhanceExp = static_cast<int32_t>(r.readU32());
        b.guardianStageCost = static_cast<int32_t>(r.readU32());
    }
    if (r.remaining() >= 32)
        for (int32_t& v : b.armourBoardValues) v = static_cast<int32_t>(r.readU32());
    if (r.remaining() >= 4) b.enhanceCost = static_cast<int32_t>(r.readU32());

    b.guardianMaxStage = 2;
    b.guardianStageRates.clear();
    if (mode == -2 && r.remaining() >= 2) {
        b.guardianMaxStage = r.readU8();
        const uint8_t n = r.readU8();
        // The count is bounded by the bytes in hand: n = 5 with 6 bytes left gives three rates.
        for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) b.guardianStageRates.push_back(r.readI16());
    }

    b.accessoryCost = b.accessoryPlus8Cost = b.accessoryLeapRate = 0;
    b.accessoryRates.clear();
    b.accessoryCells.fill(-1);
    b.accessoryItems.fill(-1);
    b.accessoryLastCell = -1;
    b.targetUseArmed = false;
    if (r.remaining() >= 11) {
        b.accessoryCost = static_cast<int32_t>(r.readU32());
        b.accessoryPlus8Cost = static_cast<int32_t>(r.readU32());
        b.accessoryLeapRate = r.readI16();
        const uint8_t n = r.readU8();
        for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) b.accessoryRates.push_back(r.readI16());
    }
    if (b.boardKind != 1) b.accessoryCost = 0;

    // Must come after the mode, boardKind and accessoryCost are set, since accessoryBoardOpen
    // reads all three.
    const bool accessory = accessoryBoardOpen();
    if (accessory) items.classicStatusWindow.open = false;
    if (mode != 0) {
        closeNpcTalk();
        items.shopWindow.open = false;
        items.inventoryWindow.open = true;
        // The old target is dropped before the automatic picks below, which set only the material.
        items.selectedBagCell = -1;
        b.targetUseArmed = false;
    }

    // The bag cell whose use asked for the board is its material at once.
    const int32_t cell = b.windowItemCell;
    // Indexes the bag without a range check, so callers first prove the cell through usableBagPick
    // or cellHoldsAny.
    auto pick = [&](int32_t c) {
        b.targetUseCell = c;
        b.targetUseItem = items.bag[static_cast<size_t>(c)].itemId;
    };
    if (mode == -1 || mode == -2 || (mode > 0 && idIn(b.boardKind, 16, 23))) {
        items.classicStatusWindow.open = false;
        if (mode == -2 && cellHoldsAny(*this, cell, {964, 1051})) pick(cell);
        const ItemRecord* r = usableBagPick(cell);
        if (mode == -1 && r && itemNeedsTarget(r->itemId)) pick(cell);
    }
    // Kind 23 looks for its material in the bag instead of relying on the cell that was used. If
    // there is none, both the cell and the item stay -1.
    if (mode > 0 && b.boardKind == 23) {
        const int32_t found = findBagCellByItem(1144);
        b.targetUseCell = found;
        if (found >= 0) b.targetUseItem = 1144;
    }
    if (accessory && cellHoldsAny(*this, cell, {798, 799, 800, 801, 802, 1006})) pickAccessoryCell(cell);
    // The cell serves one notice only; left set, it would be picked again by a later board that
    // was opened another way.
    b.windowItemCell = -1;
}

// The stamp is the send's ticks with bit 0 set, so it may lie one ms ahead of the clock: the age is signed.
bool Game::upgradeGuardHolds() const {
    // Sent at tick 1000, the stamp is 1001 and the age -1, which is below 1500 and holds.
    // Unsigned, that age would be huge and the guard would open at once. Bit 0 also keeps a real
    // stamp from being 0, the mark for nothing sent.
    return improve.boardSentAt != 0 && static_cast<int32_t>(clock::ticks() - improve.boardSentAt) < 1500;
}

bool Game::sharedBoardOpen() const {
    const int32_t mode = items.bagToolKind;
    return mode == -1 || mode == -2 || (mode > 0 && idIn(improve.boardKind, 16, 23));
}

// The cost is part of the test: a kind 1 notice without a positive accessory cost opens no
// accessory board.
bool Game::accessoryBoardOpen() const {
    const int32_t mode = items.bagToolKind;
    return (mode > 0 || mode == -3) && improve.boardKind == 1 && improve.accessoryCost > 0;
}

// A board takes the plate's place: the enhancement, guardian, accessory and armour boards.
bool Game::boardPickActive() const { return sharedBoardOpen() || accessoryBoardOpen(); }

// Returns the lowest matching cell, or -1. The search stops at the usable cells, so an item beyond
// them is not found.
int32_t Game::findBagCellByItem(int32_t itemId) const {
    const int32_t n = std::min(items.usableBagCells(), bagCells);
    for (int32_t i = 0; i < n; ++i) {
        const ItemRecord& r = items.bag[static_cast<size_t>(i)];
        if (r.itemId == itemId && r.count > 0) return i;
    }
    return -1;
}

// Checks the item again on each call, because pickUpgradeCell accepts as target any item that is
// not a material. The wear and sid limits are the same as in canUpgradeWith and should change
// together.
const ItemRecord* Game::pickedUpgradeTarget() const {
    const ItemRecord* r = usableBagPick(items.selectedBagCell);
    if (!r) return nullptr;
    const ItemInfo* info = data.findItem(r->itemId);
    if (!info || !idIn(info->wear, 1, 5) || info->sid == 669 || info->sid == 670) return nullptr;
    return r;
}

const ItemRecord* Game::pickedUpgradeMaterial() const {
    const ItemRecord* r = usableBagPick(improve.targetUseCell);
    return r && itemNeedsTarget(r->itemId) ? r : nullptr;
}

bool Game::remodelMaterialPicked() const {
    const ItemRecord* m = usableBagPick(improve.targetUseCell);
    return m && m->itemId == 861;
}

// Needs both picks to be valid now, then asks the item rules whether they suit each other.
bool Game::upgradePickReady() const {
    const ItemRecord* t = pickedUpgradeTarget();
    const ItemRecord* m = pickedUpgradeMaterial();
    if (!t || !m) return false;
    const ItemInfo* info = data.findItem(t->itemId);
    if (!info) return false;
    if (m->itemId == 861) return remodelSuits(*t);
    return canUpgradeWith(info, *t, m->itemId);
}

// Setting mode and kind to 0 also makes sharedBoardOpen and accessoryBoardOpen false, so this
// closes the board as well as emptying it. The accessory cells are left as they are.
void Game::clearUpgradePicks() {
    improve.targetUseCell = improve.targetUseItem = -1;
    items.selectedBagCell = -1;
    items.bagToolKind = 0;
    improve.boardKind = 0;
    improve.targetUseArmed = false;
}

// The armour board's pick.
void Game::pickUpgradeCell(int32_t n) {
    // Disarmed before anything else, so even a click on an empty cell cancels an armed use or
    // drop.
    improve.targetUseArmed = items.dropArmed = false;
    const ItemRecord* r = usableBagPick(n);
    if (!r) return;
    // Clicking a picked cell again takes that pick back, which also keeps one cell from being
    // target and material at once.
    if (n == items.selectedBagCell) {
        items.selectedBagCell = -1;
        return;
    }
    if (n == improve.targetUseCell) {
        improve.targetUseCell = improve.targetUseItem = -1;
        return;
    }
    const ItemInfo* info = data.findItem(r->itemId);
    const ItemRecord* t = usableBagPick(items.selectedBagCell);
    bool material = false;
    switch (improve.boardKind) {
    case 16: material = info && idIn(info->wear, 2, 5) && r->grade != 12 && r->state == 2; break;
    case 18:
    case 19: material = r->itemId == 1096; break;
    // On kind 20 both picks are item 1096: the first click finds no such target and becomes the
    // target, the second becomes the material.
    case 20: material = r->itemId == 1096 && t && t->itemId == 1096; break;
    case 23: material = r->itemId == 1144; break;
    default: break;
    }
    if (material) {
        improve.targetUseCell = n;
        improve.targetUseItem = r->itemId;
    } else {
        items.selectedBagCell = n;
    }
}

// accessoryItems remembers which item each cell held when picked. If the bag has changed so that
// the cell is empty or holds another item, the pick goes and the use is disarmed, so that it
// cannot act on the wrong item.
void Game::validateUpgradeSelection() {
    ImproveState& b = improve;
    for (size_t i = 0; i < 4; ++i) {
        const int32_t c = b.accessoryCells[i];
        if (c < 0) continue;
        const ItemRecord* r = usableBagPick(c);
        if (!r || r->itemId != b.accessoryItems[i]) {
            b.accessoryCells[i] = b.accessoryItems[i] = -1;
            b.targetUseArmed = false;
        }
    }
    if (b.accessoryLastCell >= 0 && !usableBagPick(b.accessoryLastCell)) b.accessoryLastCell = -1;
}

void Game::sendUpgradeSlotOp(uint8_t opcode, int32_t cell, int32_t operation) {
    std::vector<uint8_t> p;
    putU16(p, static_cast<uint16_t>(cell));
    putU8(p, static_cast<uint8_t>(operation));
    send(makePacket(opcode, p));
}

// Operation 0 sends the target cell alone.
void Game::sendUpgradeSlotOpSlot(uint8_t opcode, int32_t cell, int32_t operation, int32_t materialCell) {
    // Two bytes for operation 0, five for any other.
    std::vector<uint8_t> p;
    putU16(p, static_cast<uint16_t>(cell));
    if (operation != 0) {
        putU8(p, static_cast<uint8_t>(operation));
        putU16(p, static_cast<uint16_t>(materialCell));
    }
    send(makePacket(opcode, p));
}

// Operation 1 is fixed here and is followed by two material cells, seven bytes in all.
void Game::sendAccessoryMerge(int32_t target, int32_t m1, int32_t m2) {
    std::vector<uint8_t> p;
    putU16(p, static_cast<uint16_t>(target));
    putU8(p, 1);
    putU16(p, static_cast<uint16_t>(m1));
    putU16(p, static_cast<uint16_t>(m2));
    send(makePacket(msg::UpgradeRequest, p));
}

void Game::sendAccessoryStone(int32_t target, int32_t operation, int32_t stone) {
    std::vector<uint8_t> p;
    putU16(p, static_cast<uint16_t>(target));
    putU8(p, static_cast<uint8_t>(operation));
    putU16(p, static_cast<uint16_t>(stone));
    send(makePacket(msg::UpgradeRequest, p));
}

}  // namespace kovrane
