#include "core/Game.h"
#include "net/Messages.h"

// Least stand-ins of the item improvement windows (gacha, rune page, upgrade boards):
// the place those windows will be built. The upgrade requests are the real ones.
namespace kovrane {

// Called every frame; it decides itself whether to draw.
void Game::drawGachaWindow() {
    reportWindowDraw("gacha");
}
bool Game::onGachaWindowClick(uint64_t) {
    reportWindowClick("gacha");
    return true;
}

// The first catalogue entry of that id; the catalogue comes with the gacha's reply.
const TransformKind* Game::findTransformKind(int32_t id) const {
    for (const TransformKind& k : improve.gacha.catalogue)
        if (k.id == id) return &k;
    return nullptr;
}

// The rune page shows only once the server's rune feature flags are read.
bool Game::runePageShown() const { return false; }
void Game::onRuneWindowClick(uint64_t, Rect) {}
bool Game::onRuneSlotClick(uint64_t, Rect) { return false; }

void Game::pickUpgradeCell(int32_t cell) {
    if (cell < 0 || cell >= bagCells) return;
    const ItemRecord& r = items.bag[static_cast<size_t>(cell)];
    if (items.selectedBagCell < 0) {
        items.selectedBagCell = r.isEmpty() ? -1 : cell;
    } else if (!r.isEmpty() && cell != items.selectedBagCell) {
        improve.boardPick = cell;
        improve.boardPickItem = r.itemId;
    }
    improve.upgradeArmed = false;
}
bool Game::onUpgradeBoardClick(uint64_t) { return true; }
void Game::clearUpgradePicks() {
    improve.boardPick = improve.boardPickItem = -1;
    items.selectedBagCell = -1;
    improve.upgradeArmed = false;
}

namespace {
bool cellHolds(const Game& g, int32_t cell) { return cell >= 0 && cell < bagCells && !g.items.bag[static_cast<size_t>(cell)].isEmpty(); }
}  // namespace

bool Game::upgradePickReady() const { return cellHolds(*this, items.selectedBagCell) && cellHolds(*this, improve.boardPick); }
bool Game::remodelMaterialPicked() const { return false; }
const ItemRecord* Game::pickedUpgradeMaterial() const {
    return cellHolds(*this, improve.boardPick) ? &items.bag[static_cast<size_t>(improve.boardPick)] : nullptr;
}
// The boards' hint texts come with them; until then a pick of target and material passes.
bool Game::guardianBoardHint(std::string&, std::string&, bool& refused) const {
    refused = false;
    return upgradePickReady();
}
bool Game::armourBoardHint(std::string&, std::string&, bool& refused) const {
    refused = false;
    return upgradePickReady();
}

void Game::sendUpgradeSlotOp(int32_t cell, int32_t operation) {
    std::vector<uint8_t> p;
    putU16(p, static_cast<uint16_t>(cell));
    putU8(p, static_cast<uint8_t>(operation));
    send(makePacket(msg::UpgradeRequest, p));
}
// Operation 0 sends the cell alone.
void Game::sendUpgradeSlotOpSlot(int32_t cell, int32_t operation, int32_t materialCell) {
    std::vector<uint8_t> p;
    putU16(p, static_cast<uint16_t>(cell));
    if (operation != 0) {
        putU8(p, static_cast<uint8_t>(operation));
        putU16(p, static_cast<uint16_t>(materialCell));
    }
    send(makePacket(msg::UpgradeRequest, p));
}

}  // namespace kovrane
