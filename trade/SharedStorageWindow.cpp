/*
 * Draws the shared storage window and routes its taps, with both sides built on the same rect
 * functions so that a button is hit where it is drawn. The storage half has fixed places at the
 * left, while the bag half and the detail box are measured back from the right edge of the view.
 * Drawing reads the Game state and tapping changes it through the pick, move and money methods, so
 * the next frame shows the new pick. The expand panel is drawn last and asked first for taps.
 */
#include "trade/SharedStorageWindow.h"
#include "core/Language.h"

#include "core/Game.h"
#include "items/ItemTypes.h"
#include "trade/SharedStorage.h"
#include "trade/TradeTexts.h"
#include "ui/Fill.h"
#include "ui/ItemGrid.h"
#include "ui/ItemSlots.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"
#include "ui/WindowManager.h"

namespace kovrane {

Rect sharedWindowRect() { return Rect{33, 4, 439, 632}; }
Rect sharedCloseRect() { return Rect{332, 18, 118, 50}; }
Rect sharedSortRect() { return Rect{338, 516, 104, 42}; }
Rect sharedPutMoneyRect() { return Rect{63, 564, 182, 56}; }
Rect sharedTakeMoneyRect() { return Rect{259, 564, 182, 56}; }
Rect sharedStorageCellRect(int32_t i) {
    // Cells are 52 wide and high at steps of 58 across and 54 down: cell 8 is column 2 of row 1,
    // at x 79 + 116 = 195 and y 84 + 54 = 138.
    return Rect{79 + 58 * (i % sharedGridColumns), 84 + 54 * (i / sharedGridColumns), 52, 52};
}
// The bag steps by 60 both ways from w - 496: in a view 1280 wide, cell 8 lands at x 784 + 120 =
// 904 and y 82 + 60 = 142.
Rect sharedBagCellRect(int32_t w, int32_t j) { return Rect{w - 496 + 60 * (j % 6), 82 + 60 * (j / 6), 56, 56}; }
Rect sharedDetailRect(int32_t w) { return Rect{w - 506, 328, 379, 140}; }
Rect sharedStepperRect(int32_t w) { return Rect{w - 506, 470, 379, 50}; }
Rect sharedActionRect(int32_t w) { return Rect{w - 506, 526, 379, 56}; }

namespace {

std::string sharedFeeLine(const Game& g) {
    return formatText(pickLanguage(g.language, "꺼내는 값 %s DN", "取出费用 %s DN"), moneyText(g.trade.sharedStorage.takeFee).c_str());
}

void drawSharedGrid(Game& g) {
    SharedStorage& s = g.trade.sharedStorage;
    ItemGridLayout l;
    // The three rects are the first cell, the one right below it and the last visible one.
    g.beginItemGrid(l, s.grid, s.size, sharedStorageDefaultCells, sharedStorageCellRect(0),
                    sharedStorageCellRect(sharedGridColumns), sharedStorageCellRect(sharedGridVisible - 1),
                    sharedGridColumns);
    // One row more than shows, for a row half scrolled in.
    for (int32_t i = 0; i < sharedGridVisible + sharedGridColumns; ++i) {
        // `i` counts places on screen and `cell` the storage: with l.first at 12, the top left
        // place shows cell 12.
        const int32_t cell = l.first + i;
        if (cell >= l.shown || cell >= sharedStorageCells) break;
        Rect rect = sharedStorageCellRect(i);
        rect.y -= l.offset;
        // Skips instead of stopping, because rows after a clipped one can still be in view.
        if (g.cellClippedOut(rect)) continue;
        // Cells between the capacity and the shown count hold no items yet and appear as plus
        // buttons; a tap on a cell that is not open leads to the expand panel.
        if (cell >= l.capacity) {
            g.plusSlotButton(rect);
            continue;
        }
        const ItemRecord& r = s.cells[static_cast<size_t>(cell)];
        PressScope press(g, rect);
        g.drawItemSlot(rect, r.isEmpty() ? -1 : r.itemId, r.count, s.selected == cell);
        g.drawSlotFlash(2, cell, rect);
        drawDurabilityBar(g.ui.kit, g.renderer, rect, g.data.findItem(r.itemId), r);
    }
    g.endItemGrid(s.grid, l);
}

void drawSharedBag(Game& g, int32_t w) {
    const int32_t offset =
        g.beginBagGrid(sharedBagCellRect(w, 0), sharedBagCellRect(w, 6), sharedBagCellRect(w, sharedBagVisible - 1));
    ItemGridLayout bag;
    // The tap handler works out bag.first with this same call, which keeps the drawn cell and the
    // tapped cell the same.
    gridScrollLayout(g.items.bagScroll, 6, bag);
    const int32_t open = g.items.usableBagCells();
    for (int32_t j = 0; j < sharedBagVisible + 6; ++j) {
        const int32_t cell = bag.first + j;
        if (cell >= open || cell >= bagCells) break;
        Rect rect = sharedBagCellRect(w, j);
        rect.y -= offset;
        if (g.cellClippedOut(rect)) continue;
        const ItemRecord& r = g.items.bag[static_cast<size_t>(cell)];
        PressScope press(g, rect);
        g.drawItemSlot(rect, r.isEmpty() ? -1 : r.itemId, r.count,
                       g.trade.sharedStorage.selected == slotSelectionBase + cell);
        drawDurabilityBar(g.ui.kit, g.renderer, rect, g.data.findItem(r.itemId), r);
    }
    g.endBagGrid();
}

void drawSharedDetail(Game& g, int32_t w) {
    const Rect box = sharedDetailRect(w);
    const ItemRecord* r = g.sharedStoragePickedItem();
    // With nothing picked the box shows only the fee for taking out.
    if (!r) {
        if (g.hasWinPanel())
            g.drawSectionPanel(box, false);
        else
            fillRectBlended(g.renderer, box, packTextColor(0, 0, 0, 170));
        // w - 317 is the middle of the box: w - 506 plus half of 379, rounded down.
        g.assets.drawText(sharedFeeLine(g), w - 317, 352, textGrey, 15, true);
        return;
    }
    // A picked item exists at this point, so `selected` cannot be -1 and a value below 1200 must
    // be a storage cell.
    const bool fromStorage = g.trade.sharedStorage.selected < sharedStorageCells;
    g.drawItemCell(box, r->itemId, r, g.itemName(r->itemId));
    if (fromStorage) g.assets.drawText(sharedFeeLine(g), box.x + 16, box.y + box.h - 26, textGrey, 15);
    // onSharedStorageClick tests the same count before it offers a tap to the stepper; change both
    // together, or a hidden stepper would take taps.
    if (r->count > 1) g.drawQuantityStepper(sharedStepperRect(w), r->count, false);
    g.button(sharedActionRect(w), fromStorage ? pickLanguage(g.language, "꺼내기", "取出") : pickLanguage(g.language, "넣기", "存入"), true);
}

}  // namespace

void Game::drawSharedStorage() {
    const SharedStorage& s = trade.sharedStorage;
    const int32_t w = ScreenMetrics::width;
    drawModalWindow(sharedWindowRect(), pickLanguage(language, "공용 창고", "综合仓库"), 80);
    drawSharedGrid(*this);

    // Only open cells are counted, so `used` cannot exceed `open`; at 150 / 150 the line turns
    // red.
    const int32_t open = sharedStorageOpenCells(s.size);
    const int32_t used = sharedStorageUsedCells(s, open);
    assets.drawText(formatText("%d / %d", used, open), 252, 482,
                    used < open ? textGrey : textRed, 15, true);
    assets.drawText(formatText(pickLanguage(language, "창고 돈 %s DN", "仓库DN %s"), moneyText(s.dn).c_str()), 79, 530,
                    textGold, 17);
    drawSortButton(2, sharedSortRect());
    button(sharedPutMoneyRect(), pickLanguage(language, "돈 모두 넣기", "全部存入"), false);
    button(sharedTakeMoneyRect(), pickLanguage(language, "돈 모두 빼기", "全部取出"), false);

    const Rect bagPanel{w - 536, 4, 439, 632};
    panel(bagPanel);
    drawInventoryTitle(bagPanel, pickLanguage(language, "인벤토리", "背包"));
    drawSharedBag(*this, w);
    drawSharedDetail(*this, w);
    assets.drawText(formatText(pickLanguage(language, "가진 돈 %s DN", "身上金钱 %s DN"), moneyText(items.money).c_str()),
                    w - 502, 590, textGold, 16);
    // Comes last so that the panel lies over both halves of the window.
    if (items.expandPanelKind == 2) drawExpandPanel(sharedWindowRect());
}

// Every tap is taken while the storage is open.
void Game::onSharedStorageClick(Point p) {
    SharedStorage& s = trade.sharedStorage;
    const int32_t w = ScreenMetrics::width;
    // While the expand panel is up it gets the tap before anything else, the close button
    // included.
    if (items.expandPanelKind == 2) {
        clickGridExpand(packClick(p.x, p.y), sharedWindowRect());
        return;
    }
    // Tested ahead of the sort wait below, so the window can still be closed while a sort is
    // pending.
    if (sharedCloseRect().contains(p.x, p.y)) {
        closeSharedStorage();
        return;
    }
    if (sortEnabled() && sharedSortRect().contains(p.x, p.y)) {
        sendSortRequest(2);
        return;
    }
    // A sort rearranges the cells: taps wait until it is done.
    if (sortPending(2)) return;

    ItemGridLayout grid;
    itemGridLayout(grid, s.grid, s.size, sharedStorageDefaultCells, sharedGridColumns);
    for (int32_t i = 0; i < sharedGridVisible; ++i) {
        if (!sharedStorageCellRect(i).contains(p.x, p.y)) continue;
        const int32_t cell = grid.first + i;
        if (cell < grid.shown && cell < sharedStorageCells) pickSharedStorageCell(cell);
        // A hit on a grid place ends the tap even when no cell lies behind it.
        return;
    }

    ItemGridLayout bag;
    gridScrollLayout(items.bagScroll, 6, bag);
    for (int32_t j = 0; j < sharedBagVisible; ++j) {
        if (!sharedBagCellRect(w, j).contains(p.x, p.y)) continue;
        const int32_t cell = bag.first + j;
        // Places past the usable bag cells are drawn empty-handed by drawSharedBag, so a tap there
        // picks nothing.
        if (cell < items.usableBagCells() && cell < bagCells) pickSharedBagCell(cell, isDoubleTap(cell));
        return;
    }

    if (sharedPutMoneyRect().contains(p.x, p.y)) {
        sharedStorageDepositAll();
        return;
    }
    if (sharedTakeMoneyRect().contains(p.x, p.y)) {
        sharedStorageTakeAllMoney();
        return;
    }
    // The stepper and the action button exist only with a picked item, so without one the tap ends
    // here.
    const ItemRecord* item = sharedStoragePickedItem();
    if (!item) return;
    if (item->count > 1 && clickQuantityStepper(p, sharedStepperRect(w), item->count, false)) return;
    if (sharedActionRect(w).contains(p.x, p.y)) sharedStorageMovePicked();
}

}  // namespace kovrane
