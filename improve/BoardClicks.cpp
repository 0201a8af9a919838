/*
 * Turns clicks made while an upgrade board is set into two picks, a target and a material, and
 * turns two presses of the confirm button into one request. Bag clicks enter through boardBagClick
 * and clicks on the board through onBoardButtons, which hands a valid confirm press on to
 * confirmUpgrade. They share the mode in items.bagToolKind, the target in items.selectedBagCell,
 * the material in improve.targetUseCell and targetUseItem, and the armed flag. A changed pick has
 * to clear that flag, or the next press would send a pair the player was never asked about.
 */
#include "core/Clock.h"
#include "core/Game.h"
#include "improve/Boards.h"
#include "improve/UpgradeRules.h"
#include "items/InventoryClicks.h"
#include "net/Messages.h"

// Bag clicks while a board mode is set, the board's buttons and the two-press confirmation.
namespace kovrane {

namespace {


// Leaves the armed flag alone, so a caller that drops the material before a request goes out must
// clear it too.
void unpickMaterial(Game& g) { g.improve.targetUseCell = g.improve.targetUseItem = -1; }

}  // namespace

void Game::closeUpgradeBoard() {
    items.bagToolKind = 0;
    improve.boardKind = 0;
    items.selectedBagCell = -1;
    unpickMaterial(*this);
    improve.targetUseArmed = false;
}

// Returns true when the click is used up here; false hands the cell back to the caller.
bool Game::boardBagClick(int32_t n) {
    const int32_t mode = items.bagToolKind;
    if (accessoryBoardOpen()) {
        pickAccessoryCell(n);
        return true;
    }
    const ItemRecord* cell = usableBagPick(n);
    const ItemInfo* info = infoOf(*this, cell);
    const int32_t id = info ? info->sid : -1;
    // These items act as a material instead of a new target; 1236 does so only on board kind 7.
    bool secondPick = info && (info->wear == 126 || id == 964 || id == 1051 || (id == 1236 && improve.boardKind == 7));
    const ItemRecord* sel = usableBagPick(items.selectedBagCell);
    const ItemInfo* selInfo = infoOf(*this, sel);
    // On board kind 0 a stone counts as material only once a cost is known and suitable gear is
    // already selected as the target.
    if (mode != 0 && info && isEnhancementStone(id) && improve.boardKind == 0 && improve.enhanceCost > 0 && selInfo &&
        idIn(selInfo->wear, 1, 5)) {
        // A second click on the stone already picked takes it back.
        if (n == improve.targetUseCell) {
            improve.targetUseCell = -1;
            improve.targetUseArmed = false;
            return true;
        }
        secondPick = true;
    }
    if (mode == -1 && info && itemNeedsTarget(id)) {
        improve.targetUseCell = n;
        improve.targetUseItem = cell->itemId;
        // One cell must not be target and material at once, so choosing it as material releases it
        // as target.
        if (items.selectedBagCell == n) items.selectedBagCell = -1;
        improve.targetUseArmed = false;
        return true;
    }
    if (mode == -2) {
        improve.targetUseArmed = items.dropArmed = false;
        if (info && (id == 964 || id == 1051)) {
            improve.targetUseCell = n;
            improve.targetUseItem = cell->itemId;
            if (items.selectedBagCell == n) items.selectedBagCell = -1;
        } else {
            // A click on a cell without a usable item clears the target.
            items.selectedBagCell = cell ? n : -1;
        }
        return true;
    }
    if (mode > 0 && idIn(improve.boardKind, 16, 23)) {
        pickUpgradeCell(n);
        return true;
    }
    if (mode != 0) {
        const int32_t target = items.selectedBagCell;
        // On board kind 37 a click on the target itself drops both picks, since a material means
        // nothing without its target.
        if (improve.boardKind == 37 && n == target) {
            items.selectedBagCell = -1;
            unpickMaterial(*this);
            improve.targetUseArmed = false;
            return true;
        }
        // A material needs a target in another cell first; board kind 37 takes whatever usable
        // item is clicked as the material.
        if ((secondPick || improve.boardKind == 37) && cell && target >= 0 && target < bagCells && target != n) {
            improve.targetUseCell = n;
            improve.targetUseItem = cell->itemId;
            improve.targetUseArmed = false;
            return true;
        }
    }
    return false;
}

// Returns false only when no shared board is open. Otherwise the click is consumed, even between
// the buttons.
bool Game::onBoardButtons(Point p) {
    const int32_t mode = items.bagToolKind;
    if (!sharedBoardOpen()) return false;
    // The inclusive edges cover boardCancelRect: 264 + 170 - 1 = 433. Negative modes leave the
    // board, the others only reset its picks.
    if (inBox(p, 264, 433, 532, 591)) {
        if (mode < 0)
            closeUpgradeBoard();
        else
            clearUpgradePicks();
        return true;
    }
    if (inBox(p, 202, 301, 168, 267)) {
        items.selectedBagCell = -1;
        improve.targetUseArmed = false;
        return true;
    }
    if (inBox(p, 85, 156, 138, 209)) {
        unpickMaterial(*this);
        improve.targetUseArmed = false;
        return true;
    }
    if (!inBox(p, 70, 239, 532, 591)) return true;
    std::string a, b;
    bool error = false;
    if (mode == -1) {
        const ItemRecord* m = pickedUpgradeMaterial();
        // Items 861 and 1144 may go ahead without an enhanceCost; other materials need a cost of
        // at least 1.
        const bool free = m && (m->itemId == 861 || m->itemId == 1144);
        if (!upgradePickReady() || (improve.enhanceCost < 1 && !free)) {
            improve.targetUseArmed = false;
            return true;
        }
    } else if (targetedUseGone()) {
        if (mode == -2) {
            cancelTargetedUse();
        } else {
            unpickMaterial(*this);
            improve.targetUseArmed = false;
        }
        return true;
    } else {
        // The hint builders are called for their readiness result; the texts they fill in are not
        // used here.
        const int32_t ready = mode == -2 ? guardianBoardHint(a, b, error) : armourBoardHint(a, b, error);
        if (ready == 0 || error) {
            improve.targetUseArmed = false;
            return true;
        }
    }
    confirmUpgrade(p);
    return true;
}

// The first accepted press only arms, the second sends. The checks before arming run on both
// presses, because the bag may change in between.
void Game::confirmUpgrade(Point p) {
    const int32_t mode = items.bagToolKind, sel = items.selectedBagCell;
    const ItemRecord* target = usableBagPick(sel);
    if (!target) return;
    // Negative modes and the kinds tested here use the confirm button on the board; the rest use
    // the one in the right column.
    const bool boardButton = mode < 0 || (mode > 0 && idIn(improve.boardKind, 16, 23));
    const int32_t P = rightColumnX();
    if (boardButton ? !inBox(p, 70, 239, 532, 591) : !inBox(p, P + 30, P + 408, 508, 559)) return;
    if (targetedUseGone()) {
        cancelTargetedUse();
        return;
    }
    // Tested before arming, so a press held back here neither arms nor sends.
    if (upgradeGuardHolds()) return;
    if (!improve.targetUseArmed) {
        improve.targetUseArmed = true;
        return;
    }
    const int32_t pick = improve.targetUseCell;
    const ItemRecord* material = usableBagPick(pick);
    const int32_t m = material ? material->itemId : -1;
    bool rule4 = false;
    const int32_t op = chooseUpgradeOperation(mode, improve.boardKind, data.findItem(target->itemId), m,
                                              improve.enhanceCost, &rule4);
    const bool keep = upgradeKeepsMaterial(op, mode, rule4);
    if (op != 0 && !material) {
        // Without a material, only an operation that can do without one is sent, in the shorter
        // form that names no material cell.
        if (!operationNeedsNoMaterial(op, target->count)) return;
        sendUpgradeSlotOp(msg::UpgradeRequest, sel, op);
        improve.targetUseArmed = false;
        return;
    }
    sendUpgradeSlotOpSlot(msg::UpgradeRequest, sel, op, pick);
    improve.targetUseArmed = false;
    if (!keep) {
        unpickMaterial(*this);
        return;
    }
    // Setting the lowest bit keeps the stamp from being 0, even when the clock reads 0.
    improve.boardSentAt = clock::ticks() | 1u;
    // With more than one left in the stack, the pick stays for the next round.
    if (!material || material->count > 1) return;
    if (mode == -1)
        unpickMaterial(*this);
    else
        cancelTargetedUse();
    // The last stone of a stack went with the request: the next stack of the same item takes its place.
    if (mode == -1 || (mode == -2 && m == 964)) {
        const int32_t n = std::min(items.usableBagCells(), bagCells);
        for (int32_t c = 0; c < n; ++c) {
            const ItemRecord& r = items.bag[static_cast<size_t>(c)];
            // The bag record is not changed here, so the spent cell still looks filled and must be
            // skipped by its number.
            if (c == pick || r.isEmpty() || r.itemId != m) continue;
            improve.targetUseCell = c;
            improve.targetUseItem = m;
            break;
        }
    }
}

}  // namespace kovrane
