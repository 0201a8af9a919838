/*
 * Routes a click in the open inventory to the first layer that claims it and turns it into a
 * changed selection, a switched mode or a server request. onInventoryClick tests panels, close
 * buttons and dialogs before the bag cells, then hands over to the active bar, board or plain
 * page. The steps share items.selectedBagCell, which holds a bag cell, slotSelectionBase plus a
 * worn or body slot number, or -1, and a drop flag that selecting something else disarms. The
 * order of the tests matters, because an earlier layer keeps the click from the later ones.
 */
#include "items/InventoryClicks.h"
#include "core/Language.h"

#include "items/InventoryWindow.h"

#include "items/ItemTypes.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "hud/HudWindows.h"
#include "net/Messages.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cstdio>
#include <string>

// What each click in the equipment and inventory window does, and the requests it sends.
namespace kovrane {

Rect inventoryButtonRect(int32_t i) { return Rect{rightColumnX() + 30 + 130 * i, 508, 120, 52}; }

Rect stoneBarRect(int32_t i) {
    const int32_t R = rightColumnX();
    return i == 0 ? Rect{R + 30, 508, 84, 52} : i == 1 ? Rect{R + 180, 508, 84, 52} : Rect{R + 274, 508, 135, 52};
}

// The first four lie in two columns and two rows, the fifth alone at the bottom: index 3 gives x
// 376 and y 84 + 128 = 212.
Rect eBodySlotRect(int32_t i) {
    if (i == 4) return Rect{223, 404, 58, 58};
    return Rect{i % 2 == 0 ? 71 : 376, 84 + 128 * (i / 2), 58, 58};
}

Rect equipPageTabRect(int32_t tab) {
    // These edges must match the tab ranges written out in plainInventoryClick: tab 1 spans 179 to
    // 179 + 147 = 326.
    static constexpr int32_t xs[3] = {71, 179, 330}, ws[3] = {104, 147, 104};
    if (tab < 0 || tab > 2) return Rect{};
    return Rect{xs[tab], 560, ws[tab], 52};
}

namespace {

bool inX(int32_t x, int32_t a, int32_t b) { return x >= a && x < b; }   // [a, b)
// Unlike inX this includes the upper bound, so 508..559 covers the 52 rows of a button starting at
// 508.
bool inY(int32_t y, int32_t a, int32_t b) { return y >= a && y <= b; }  // [a, b]
bool within(int32_t v, int32_t a, int32_t b) { return v >= a && v <= b; }

bool bagCellHolds(const Game& g, int32_t cell) { return cell >= 0 && cell < bagCells && !g.items.bag[static_cast<size_t>(cell)].isEmpty(); }
int32_t wearOf(const Game& g, int32_t itemId) {
    const ItemInfo* info = g.data.findItem(itemId);
    return info ? info->wear : -1;
}
void closeInventory(Game& g) {
    g.items.inventoryWindow.open = false;
    g.items.selectedBagCell = -1;
    g.items.dropArmed = false;
    g.items.bagToolKind = 0;
    g.items.identifyBar = g.items.stoneBar = false;
    g.improve.targetUseCell = g.improve.targetUseItem = -1;
}

// Step 7: a click on a visible bag cell. Always takes the click.
void bagCellClick(Game& g, int32_t c) {
    const int32_t mode = g.items.bagToolKind;
    if (c >= g.items.usableBagCells()) {
        // A locked cell offers the expansion only when it lies within bagGridCells() and no tool
        // or bar is active; otherwise the click ends here.
        if (c < g.bagGridCells() && mode == 0 && !g.items.identifyBar && !g.items.stoneBar) g.items.bagExpansionOpen = true;
        return;
    }
    if (g.boardBagClick(c)) return;
    const ItemRecord& cell = g.items.bag[static_cast<size_t>(c)];
    const bool has = !cell.isEmpty();
    const int32_t id = has ? cell.itemId : -1;
    const int32_t sel = g.items.selectedBagCell;
    if (g.bagToolsUsable()) {
        // With a filled cell selected, clicking an empty one asks the server to move the item. The
        // bag records are not changed here; the code below only clears the selection, since the
        // clicked cell is empty.
        if (!g.items.dropArmed && !has && sel >= 0 && sel < g.items.usableBagCells() && bagCellHolds(g, sel)) {
            g.sendSlotPairRequest(msg::MoveItemRequest, slotNumberOfCell(sel), slotNumberOfCell(c));
            g.ui.doubleTapIndex = -1;  // the next tap cannot complete a double tap
        } else if (g.isDoubleTap(c) && has && g.data.findItem(id) && g.useItem(c)) {
            return;
        }
    }
    g.items.selectedBagCell = has ? c : -1;
    g.improve.targetUseArmed = g.items.dropArmed = false;
    if (g.improve.targetUseCell == c) g.improve.targetUseCell = g.improve.targetUseItem = -1;
}

void identifyBarClick(Game& g, Point p) {
    const int32_t R = rightColumnX();
    if (!inX(p.x, R + 30, R + 409) || !inY(p.y, 508, 559)) return;
    std::vector<int32_t> cells;
    for (int32_t c = 0; c < g.items.usableBagCells(); ++c)
        if (bagCellHolds(g, c) && g.items.bag[static_cast<size_t>(c)].itemId == 908) cells.push_back(c);
    if (!cells.empty()) g.sendSlotListRequest(msg::IdentifyItemsRequest, cells);
}

void stoneBarClick(Game& g, Point p) {
    const int32_t sel = g.items.selectedBagCell;
    if (!bagCellHolds(g, sel) || !inY(p.y, 508, 559)) return;
    const int32_t h = refineLimit(g, sel);
    // Below ten the bar does nothing. Otherwise the count moves by ten within 10..h: with h 25, 20
    // goes up to 25 and then down to 15. The request clamps again, because the count may stem from
    // another cell: 40 left over with h 25 sends 25.
    if (h < 10) return;
    const int32_t R = rightColumnX();
    if (inX(p.x, R + 30, R + 114))
        g.items.stoneCount = std::max(10, g.items.stoneCount - 10);
    else if (inX(p.x, R + 180, R + 264))
        g.items.stoneCount = std::min(g.items.stoneCount + 10, h);
    else if (inX(p.x, R + 274, R + 409))
        g.sendSlotCountRequest(msg::StoneCombineRequest, sel, std::clamp(g.items.stoneCount, 10, h));
}

// Uses that open a window of their own go through the item use.
bool usesOwnWindow(int32_t id, int32_t wear) {
    return within(id, 798, 802) || id == 964 || id == 1006 || id == 1051 || within(wear, 107, 110) || wear == 118 ||
           wear == 119 || wear == 121 || within(wear, 140, 143) || wear == 145;
}

void actionButtons(Game& g, Point p) {
    const int32_t sel = g.items.selectedBagCell;
    // Body and worn slots are tested before the bag, as their selection numbers are no bag cells;
    // 34..38 has only the take-off button.
    if (within(sel, slotSelectionBase + 34, slotSelectionBase + 38)) {
        if (inventoryButtonRect(0).contains(p.x, p.y)) {
            g.sendTakeOffRequest(sel - slotSelectionBase);
            g.items.selectedBagCell = -1;
        }
        return;
    }
    if (within(sel, slotSelectionBase, slotSelectionBase + 9)) {
        const int32_t slot = sel - slotSelectionBase;
        if (inventoryButtonRect(0).contains(p.x, p.y)) {
            g.sendTakeOffRequest(slot);
            g.items.selectedBagCell = -1;
        } else if (within(slot, 4, 7) && inventoryButtonRect(1).contains(p.x, p.y)) {
            const int32_t partner = slot ^ 1;  // 4-5 and 6-7
            g.sendSlotCountRequest(msg::MoveItemRequest, slot, partner);
            // The selection follows the item to the partner slot, so a second click sends it back.
            g.items.selectedBagCell = slotSelectionBase + partner;
        }
        return;
    }
    if (!bagCellHolds(g, sel)) return;
    const ItemRecord& cell = g.items.bag[static_cast<size_t>(sel)];
    const int32_t id = cell.itemId, wear = wearOf(g, id);
    if (inventoryButtonRect(0).contains(p.x, p.y)) {
        if (wear == 105) {
            g.requestSavedPlaces();
            g.items.inventoryWindow.open = false;
            g.items.dropArmed = false;
        } else if (usesOwnWindow(id, wear)) {
            g.useItem(sel);
        } else {
            g.sendUseCellRequest(sel);
            g.items.useTicks = g.isUsableItem(id) ? clock::ticks() : 0;
            g.items.dropArmed = false;
        }
    } else if (inventoryButtonRect(1).contains(p.x, p.y)) {
        if (!g.isUsableItem(id)) return;
        // Chooses among quick slots 3..5: the one already holding this item, else the first that
        // is empty or whose item has run out, else 5, whose item is then replaced. With 3 in stock
        // and 4 run out, the second pass picks 4.
        int32_t slot = -1;
        for (int32_t k = 3; k <= 5 && slot < 0; ++k)
            if (g.hud.quickSlotItems[static_cast<size_t>(k)] == id) slot = k;
        for (int32_t k = 3; k <= 5 && slot < 0; ++k) {
            const int32_t held = g.hud.quickSlotItems[static_cast<size_t>(k)];
            if (held < 0 || g.bagItemCount(held) == 0) slot = k;
        }
        if (slot < 0) slot = 5;
        g.hud.quickSlotItems[static_cast<size_t>(slot)] = id;
        g.syncQuickSlotFile(true);
        g.items.dropArmed = false;
        std::fflush(stdout);
    } else if (inventoryButtonRect(2).contains(p.x, p.y)) {
        if (g.items.bagTools.toolsOn() && g.isProtectedCell(sel)) {
            g.setNoticeText(pickLanguage(g.language, "보호 중", "保护中"), 2.0f);
            g.items.dropArmed = false;
        } else if (!g.items.dropArmed) {
            g.items.dropArmed = true;
        } else {
            // Reached only by the second click; the whole stack count is sent, and both flag and
            // selection are cleared so a third click cannot drop again.
            g.sendSlotCountRequest(msg::DropItemRequest, sel, cell.count);
            g.items.dropArmed = false;
            g.items.selectedBagCell = -1;
        }
    }
}

// Step 14: the plain inventory, no board mode.
void plainInventoryClick(Game& g, uint64_t packed, Point p) {
    if (g.items.eBodyEnabled && inY(p.y, 560, 611)) {
        const int32_t tab = inX(p.x, 71, 175) ? 0 : inX(p.x, 179, 326) ? 1 : inX(p.x, 330, 434) ? 2 : -1;
        if (tab >= 0) {
            if (tab != 2) g.improve.ringSelected = -1;
            g.items.inventoryPage = tab;
            return;
        }
    }
    if (g.items.inventoryPage == 2 && g.onRuneSlotClick(packed, Rect{33, 4, 439, 632})) return;
    if (g.items.inventoryPage == 0) {
        for (int32_t s = 0; s < wornSlots; ++s) {
            if (!equipSlotRect(s).contains(p.x, p.y)) continue;
            const bool empty = g.items.worn[static_cast<size_t>(s)].isEmpty();
            // The double click handler gets the first say; only when it declines does the click
            // select the slot or, on an empty one, clear the selection.
            if (!g.onWornSlotDoubleClick(s, empty)) {
                g.items.selectedBagCell = empty ? -1 : slotSelectionBase + s;
                g.items.dropArmed = false;
            }
            return;
        }
    }
    if (g.items.inventoryPage == 1 && g.items.eBodyEnabled) {
        for (int32_t i = 0; i < bodySlotCount; ++i) {
            if (!eBodySlotRect(i).contains(p.x, p.y)) continue;
            const bool empty = g.items.bodySlots[static_cast<size_t>(i)].isEmpty();
            if (!g.onWornSlotDoubleClick(34 + i, empty)) {
                g.items.selectedBagCell = empty ? -1 : slotSelectionBase + 34 + i;
                g.items.dropArmed = false;
            }
            return;
        }
    }
    actionButtons(g, p);
}

}  // namespace

// Every click in the open inventory is taken, also one that hits nothing.
bool Game::onInventoryClick(Point p) {
    const uint64_t packed = packClick(p.x, p.y);
    const int32_t R = rightColumnX();
    const Rect column{R, 4, 439, 632};
    // While the rune panel is active it owns the right column, so its test comes before those of
    // the bag.
    if (runePanelActive() && column.contains(p.x, p.y)) {
        onRuneWindowClick(packed, column);
        return true;
    }
    // Asked twice: here with true ahead of the close areas, and again with false after the bag
    // cells have had their turn.
    if (onBagToolClick(packed, true)) return true;
    if (bagOnlyView() && !items.bagExpansionOpen && inX(p.x, R + 357, R + 421) && inY(p.y, 12, 71)) {
        items.inventoryWindow.open = false;
        items.inventorySecondPage = false;
        items.selectedBagCell = -1;
        items.dropArmed = false;
        return true;
    }
    // On the second page a click beside the column leaves that page; the window closes as well
    // unless the click hit the plate. Active tools, bars and the expansion dialog keep this from
    // happening.
    if (items.inventoryWindow.open && items.inventorySecondPage && items.bagToolKind == 0 && !items.identifyBar && !items.stoneBar &&
        !items.bagExpansionOpen && !column.contains(p.x, p.y)) {
        bool onPlate;
        {
            UiScaleScope units;
            Point u = pixelsToUnits(p);
            onPlate = hud::plateRect().contains(u.x, u.y);
        }
        if (!onPlate) items.inventoryWindow.open = false;
        items.inventorySecondPage = false;
        items.selectedBagCell = -1;
        items.dropArmed = false;
        return true;
    }
    const bool boardModes = sharedBoardOpen(), accessory = accessoryBoardOpen();
    // One button closes the innermost layer: the shared board first, then the accessory board, and
    // only without either the inventory.
    if (within(p.x, 332, 449) && inY(p.y, 18, 67)) {
        if (boardModes) {
            closeUpgradeBoard();
        } else if (accessory) {
            items.bagToolKind = 0;
            improve.boardKind = 0;
            improve.accessoryCost = 0;
            clearItemSelection();
        } else {
            closeInventory(*this);
        }
        return true;
    }
    if (!boardModes && !accessory && within(p.x, 55, 154) && inY(p.y, 18, 67)) {
        items.classicStatusWindow.open = true;
        return true;
    }
    if (items.bagExpansionOpen) {
        // The dialog blocks the bag panel under it; a click on the plate goes on past the cells.
        onBagExpansionClick(packed);
        if (column.contains(p.x, p.y)) return true;
    } else {
        // Rectangles go by visible position, so the first cell's index is added: position 5 with
        // first cell 42 is bag cell 47. A position past the bag's end takes the click and does
        // nothing.
        const int32_t firstCell = firstVisibleBagCell(*this);
        for (int32_t j = 0; j < 42; ++j) {
            if (!bagCellRect(j).contains(p.x, p.y)) continue;
            const int32_t c = j + firstCell;
            if (c >= 0 && c < bagCells) bagCellClick(*this, c);
            return true;
        }
    }
    if (onBagToolClick(packed, false)) return true;
    // From here one mode owns the remaining click: identify bar, stone bar, accessory board, other
    // boards, then the plain pages.
    if (items.identifyBar) {
        identifyBarClick(*this, p);
        return true;
    }
    if (items.stoneBar) {
        stoneBarClick(*this, p);
        return true;
    }
    if (accessory) return onUpgradeBoardClick(packed);
    if (items.bagToolKind != 0) {
        if (!onBoardButtons(p)) confirmUpgrade(p);
        return true;
    }
    plainInventoryClick(*this, packed, p);
    return true;
}

}  // namespace kovrane
