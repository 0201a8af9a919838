/*
 * Lays out, draws and hit-tests the legion storage screen. The rect functions are shared by the
 * drawer and the click handler, so a change to one moves both the picture and its tap area. State
 * between frames lives in trade.legionStorage: taps set the selection, the amount and the open
 * money dialog, and the next draw reads them back. Clicks are tested from the topmost layer down:
 * money dialog, expansion panel, window buttons, storage cells, bag cells, and last the picked
 * item's buttons. Nothing here edits cells or funds; requests go out through Game, and
 * onLegionStorage stores what the answering notice holds.
 */
#include "trade/LegionStorageWindow.h"
#include "core/Language.h"

#include "assets/Assets.h"
#include "core/Game.h"
#include "items/Bank.h"
#include "net/Messages.h"
#include "trade/LegionStorage.h"
#include "trade/TradeTexts.h"
#include "trade/TradeWidgets.h"
#include "ui/ItemGrid.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"
#include "ui/WindowManager.h"

#include <algorithm>

// The legion storage window: the legion's funds with the money dialog, the storage grid, the bag beside it and the
// picked item with its amount. Members put in; only the leader takes out. The server moves every item and every
// DN; the window only asks.
namespace kovrane {

// --- Places ---

LegionWindowLayout legionWindowLayout(int32_t safeLeft, int32_t safeRight, int32_t viewWidth, bool sortOffered) {
    // With safe edges 0 and 1136 and three buttons: inner 1080, split 561, rightX 613, rightW 495,
    // cellPitch 58, bagPitch 62 and buttonW 179.
    LegionWindowLayout l;
    l.left = safeLeft;
    l.right = safeRight;
    l.viewWidth = viewWidth;
    // 28 units of margin on both sides. The left column takes 52 percent of what remains.
    l.inner = safeRight - safeLeft - 56;
    l.split = l.inner * 52 / 100;
    // Leaves a gap of 24 between the columns; rightW then ends the right one 28 units before the
    // safe edge.
    l.rightX = safeLeft + l.split + 52;
    l.rightW = safeRight - safeLeft - l.split - 80;
    l.buttons = sortOffered ? 3 : 2;
    // A pitch is a cell plus its gap of 6. The last cell needs no gap after it, hence the + 6
    // before dividing by eight. The bag does the same with six cells and gaps of 8.
    l.cellPitch = std::min((l.split + 6) / 8, 58);
    l.bagPitch = std::min((l.rightW + 8) / 6, 62);
    // n buttons have n - 1 gaps of 12 between them: three buttons of 179 and two gaps fill the 561
    // exactly.
    l.buttonW = (l.split - 12 * l.buttons + 12) / l.buttons;
    return l;
}

Rect legionWindowRect(const LegionWindowLayout& l) { return Rect{l.left, 8, l.right - l.left, 624}; }
Rect legionFundsRowRect(const LegionWindowLayout& l) { return Rect{l.left + 28, 106, l.split, 56}; }
// Button 0 is deposit and 1 is withdraw; 2 is sort and is valid only when l.buttons is 3.
Rect legionMoneyButtonRect(const LegionWindowLayout& l, int32_t i) {
    return Rect{l.left + 28 + i * (l.buttonW + 12), 170, l.buttonW, 52};
}
// i counts places on the screen from the top left, not storage cells; callers add the first
// scrolled cell. The gap of 6 belongs to no cell, so a tap there hits none.
Rect legionStorageCellRect(const LegionWindowLayout& l, int32_t i) {
    const int32_t p = l.cellPitch;
    return Rect{l.left + 28 + p * (i % legionGridColumns), 232 + p * (i / legionGridColumns), p - 6, p - 6};
}
Rect legionStatusRect(const LegionWindowLayout& l) { return Rect{l.left + 28, 584, l.split, 38}; }
// i is a place on the screen here too. At pitch 62, place 7 is column 1 of row 1: x is rightX +
// 62, y is 196, and the side is 54.
Rect legionBagCellRect(const LegionWindowLayout& l, int32_t i) {
    const int32_t q = l.bagPitch;
    return Rect{l.rightX + q * (i % 6), 134 + q * (i / 6), q - 8, q - 8};
}
Rect legionBagPillRect(const LegionWindowLayout& l) {
    // Place 5 ends the first bag row, so the pill lines up with the grid's right edge at any
    // pitch.
    const Rect last = legionBagCellRect(l, 5);
    return Rect{last.x + last.w - 104, 102, 104, 28};
}
Rect legionSelectedBoxRect(const LegionWindowLayout& l) { return Rect{l.rightX, 390, l.rightW, 102}; }
Rect legionAmountRowRect(const LegionWindowLayout& l) { return Rect{l.rightX, 500, l.rightW, 50}; }
Rect legionStepButtonRect(const LegionWindowLayout& l, int32_t k) {
    // Buttons 0 and 1 stand left of the amount, 2 and 3 right of it. The clamp keeps k inside the
    // array.
    const int32_t xs[4] = {l.rightX + 92, l.rightX + 160, l.rightX + l.rightW - 130, l.rightX + l.rightW - 62};
    return Rect{xs[std::clamp(k, 0, 3)], 502, 62, 46};
}
Rect legionActionRect(const LegionWindowLayout& l) { return Rect{l.rightX, 558, l.rightW, 58}; }

Rect legionMoneyDialogRect(int32_t w) { return Rect{w / 2 - 250, 70, 500, 520}; }
Rect legionMoneyAmountRect(int32_t w) { return Rect{w / 2 - 222, 146, 444, 60}; }
// Three keys to a row, four rows. Key 10 is column 1 of row 3, at x = w / 2 - 71 and y = 400.
Rect legionMoneyKeyRect(int32_t w, int32_t key) {
    return Rect{w / 2 - 222 + 151 * (key % 3), 238 + 54 * (key / 3), 141, 44};
}
Rect legionMoneyConfirmRect(int32_t w) { return Rect{w / 2 - 38, 504, 260, 58}; }
Rect legionMoneyCancelRect(int32_t w) { return Rect{w / 2 - 222, 504, 172, 58}; }

int32_t legionMoneyKeyAt(int32_t w, Point p) {
    for (int32_t key = 0; key < 12; ++key)
        if (legionMoneyKeyRect(w, key).contains(p.x, p.y)) return key;
    // A tap in the gaps between keys counts as no key, and the caller goes on to the other
    // buttons.
    return -1;
}

const char* legionRoleLabel(int32_t rank, bool chinese) {
    if (rank == 2) return chinese ? "军团长" : "군단장";
    if (rank == 1) return chinese ? "副军团长" : "부군단장";
    return chinese ? "团员" : "단원";
}

// --- The window ---

namespace {

// Worked out afresh for each draw and each click. The sort setting changes the number of buttons
// and so their widths, which is why both sides must take the layout from here.
LegionWindowLayout legionLayoutNow(const Game& g) {
    return legionWindowLayout(safeLeftEdge(), safeRightEdge(), ScreenMetrics::width, g.sortEnabled());
}

std::string legionDn(int64_t amount) { return moneyText(amount) + " DN"; }

// The picked cell's record when it holds an item: a storage cell, or 100000 + a bag cell; null otherwise.
const ItemRecord* legionPicked(const Game& g, bool& fromBag, int32_t& cell) {
    const int32_t sel = g.trade.legionStorage.selection;
    // Values from slotSelectionBase up are bag cells: 100003 is bag cell 3. The cell handed back
    // has the base removed, as the move request needs it.
    fromBag = sel >= slotSelectionBase;
    cell = fromBag ? sel - slotSelectionBase : sel;
    const ItemRecord* r = nullptr;
    if (!fromBag && sel >= 0 && sel < legionStorageCells)
        r = &g.trade.legionStorage.cells[static_cast<size_t>(sel)];
    else if (fromBag && cell < bagCells)
        r = &g.items.bag[static_cast<size_t>(cell)];
    // A selection can outlive its item, for instance when the bag changes. Such a pick counts as
    // none, so callers need only one null test.
    return r && !r->isEmpty() ? r : nullptr;
}

// First bag cell of the top visible bag row.
int32_t legionFirstBagCell(const Game& g) {
    ItemGridLayout layout;
    gridScrollLayout(g.items.bagScroll, 6, layout);
    return layout.first;
}

void closeLegionMoneyDialog(LegionStorage& s) {
    s.dnDialog = 0;
    // Clearing the text keeps an abandoned amount from showing up in the next dialog.
    s.dnText.clear();
}

void drawLegionGrid(Game& g, const LegionWindowLayout& l) {
    LegionStorage& s = g.trade.legionStorage;
    ItemGridLayout grid;
    g.beginItemGrid(grid, s.grid, s.size, legionGridVisible, legionStorageCellRect(l, 0),
                    legionStorageCellRect(l, legionGridColumns), legionStorageCellRect(l, legionGridVisible - 1),
                    legionGridColumns);
    // One row more than shows, for a row half scrolled in.
    for (int32_t i = 0; i < legionGridVisible + legionGridColumns; ++i) {
        const int32_t cell = grid.first + i;
        // Cell numbers only grow with i, so the first one past the end finishes the loop.
        if (cell >= grid.shown || cell >= legionStorageCells) break;
        Rect rect = legionStorageCellRect(l, i);
        // Moves the row up by the part already scrolled away; rows left wholly outside the grid
        // are skipped below.
        rect.y -= grid.offset;
        if (g.cellClippedOut(rect)) continue;
        // Places from the capacity up to the shown count are not owned yet. They draw as plus
        // buttons, and clickLegionCell opens the expansion for them.
        if (cell >= grid.capacity) {
            g.plusSlotButton(rect);
            continue;
        }
        g.pressableItemSlot(rect, s.cells[static_cast<size_t>(cell)], s.selection == cell);
        g.drawSlotFlash(3, cell, rect);
    }
    g.endItemGrid(s.grid, grid);
}

void drawLegionBag(Game& g, const LegionWindowLayout& l) {
    const int32_t offset =
        g.beginBagGrid(legionBagCellRect(l, 0), legionBagCellRect(l, 6), legionBagCellRect(l, legionBagVisible - 1));
    const int32_t first = legionFirstBagCell(g), open = g.items.usableBagCells();
    // One row of six beyond the visible ones, for a half scrolled row as in the storage grid.
    for (int32_t i = 0; i < legionBagVisible + 6; ++i) {
        const int32_t cell = first + i;
        if (cell >= open || cell >= bagCells) break;
        Rect rect = legionBagCellRect(l, i);
        rect.y -= offset;
        if (g.cellClippedOut(rect)) continue;
        g.pressableItemSlot(rect, g.items.bag[static_cast<size_t>(cell)],
                            g.trade.legionStorage.selection == slotSelectionBase + cell);
    }
    g.endBagGrid();
}

void drawLegionPicked(Game& g, const LegionWindowLayout& l) {
    LegionStorage& s = g.trade.legionStorage;
    bool fromBag = false;
    int32_t cell = -1;
    const ItemRecord* r = legionPicked(g, fromBag, cell);
    const Rect box = legionSelectedBoxRect(l);
    if (!r) {
        g.drawListRow(box, false);
        return;
    }
    g.drawItemCell(box, r->itemId, r, "");
    const int32_t most = legionMoveMaximum(r->count);
    // The stack may have shrunk since the amount was set: 50 on a stack that now holds 20 becomes
    // 20. The inner max keeps the upper bound at 1 or more, because std::clamp needs its low bound
    // not above its high one.
    s.amount = std::clamp(s.amount, 1, std::max(most, 1));

    const Rect row = legionAmountRowRect(l);
    g.drawListRow(row, false);
    g.assets.drawText(pickLanguage(g.language, "개수", "数量"), row.x + 16, row.y + 13, tradecolour::paleBlue, 17, false, true);
    if (!tradeStepperShown(most)) {
        drawTextRightAligned(g.assets, "1", row.x + row.w - 16, row.y + 11, tradecolour::gold, 21);
    } else {
        for (int32_t k = 0; k < 4; ++k) g.windowButton(legionStepButtonRect(l, k), tradeStepLabel(k), false, true);
        const Rect minus = legionStepButtonRect(l, 1), plus = legionStepButtonRect(l, 2);
        g.assets.drawText(std::to_string(s.amount), (minus.x + minus.w + plus.x) / 2, row.y + 11, tradecolour::gold,
                          21, true, true);
    }
    // The side the pick comes from sets the direction. clickLegionPicked tests the rank again
    // before it sends a withdrawal.
    if (fromBag)
        g.windowButton(legionActionRect(l), pickLanguage(g.language, "창고에 넣기", "存入仓库"), true, true);
    else
        g.windowButton(legionActionRect(l), pickLanguage(g.language, "꺼내기", "取出"), true, legionMayTakeOut(s.rank));
}

void drawLegionMoneyDialog(Game& g) {
    const LegionStorage& s = g.trade.legionStorage;
    const int32_t w = ScreenMetrics::width;
    // The dialog has two forms, and this flag picks the title and the balance shown.
    const bool deposit = s.dnDialog == legionsub::deposit;
    g.drawWindowFrame(legionMoneyDialogRect(w), deposit ? pickLanguage(g.language, "군단 돈에 넣기", "存入军团资金")
                                                        : pickLanguage(g.language, "군단 돈 꺼내기", "取出军团资金"));
    g.ui.popupKeep.push_back(legionMoneyDialogRect(w));
    g.drawListRow(legionMoneyAmountRect(w), false);
    drawTextRightAligned(g.assets, legionDn(moneyEntryNumber(s.dnText)), w / 2 + 204, 160,
                         s.dnText.empty() ? tradecolour::grey : tradecolour::white, 26);
    // The balance shown is the one legionMoneyCap limits the entry to: the player's money for a
    // deposit, the legion's funds for a withdrawal.
    const std::string held = deposit ? pickLanguage(g.language, "가진 돈 ", "身上金钱 ") + legionDn(g.items.money)
                                     : pickLanguage(g.language, "군단 돈 ", "军团资金 ") + legionDn(s.funds);
    drawTextRightAligned(g.assets, held, w / 2 + 204, 211, tradecolour::paleBlue, 15);
    for (int32_t key = 0; key < 12; ++key)
        g.windowButton(legionMoneyKeyRect(w, key), tradeKeypadLabel(TradeKeypad::money, key, g.language == 1), false,
                       true);
    g.windowButton(legionMoneyConfirmRect(w), pickLanguage(g.language, "확인", "确定"), true, moneyEntryNumber(s.dnText) > 0);
    g.windowButton(legionMoneyCancelRect(w), pickLanguage(g.language, "취소", "取消"), false, true);
}

void clickLegionMoneyDialog(Game& g, Point p) {
    LegionStorage& s = g.trade.legionStorage;
    const int32_t w = ScreenMetrics::width;
    // Taken afresh on each tap, so a balance that changed while the dialog was open counts from
    // the next key on.
    const int64_t cap = legionMoneyCap(s.dnDialog, g.items.money, s.funds);
    if (const int32_t key = legionMoneyKeyAt(w, p); key >= 0) {
        s.dnText = pressMoneyKey(s.dnText, key, cap);
        return;
    }
    if (legionMoneyCancelRect(w).contains(p.x, p.y) || closeButtonRect(legionMoneyDialogRect(w)).contains(p.x, p.y)) {
        closeLegionMoneyDialog(s);
        return;
    }
    // confirmLegionMoney checks the amount itself and closes the dialog in either case, so
    // confirming an empty entry sends nothing and still closes it.
    if (legionMoneyConfirmRect(w).contains(p.x, p.y)) g.confirmLegionMoney();
}

// A storage cell: "+" opens the expansion, the leader's double tap takes the stack out, any other tap picks.
void clickLegionCell(Game& g, int32_t cell, int32_t capacity) {
    LegionStorage& s = g.trade.legionStorage;
    // Tested before the cell is read, because a plus place holds no item to pick. From the next
    // click on, the open panel takes the taps.
    if (cell >= capacity) {
        g.items.expandPanelKind = 3;
        return;
    }
    const ItemRecord& r = s.cells[static_cast<size_t>(cell)];
    // The base keeps storage cells apart from bag cells, which pass their plain number. Without
    // it, a tap on storage cell 5 and one on bag cell 5 would look like the same cell tapped
    // twice.
    const bool twice = g.isDoubleTap(legionDoubleTapBase + cell);
    // A member's double tap falls through and just picks the item.
    if (twice && !r.isEmpty() && legionMayTakeOut(s.rank)) {
        g.legionDoubleTapMove(false, cell);
        return;
    }
    s.selection = r.isEmpty() ? -1 : cell;
    // A fresh pick starts with as much as one move can take: 20 for a stack of 20, 999 for a stack
    // of 1200, and never below 1.
    s.amount = std::max(legionMoveMaximum(r.count), 1);
}

void clickLegionBagCell(Game& g, int32_t cell) {
    LegionStorage& s = g.trade.legionStorage;
    const ItemRecord& r = g.items.bag[static_cast<size_t>(cell)];
    // No rank test here, because every member may put items in.
    if (g.isDoubleTap(cell) && !r.isEmpty()) {
        g.legionDoubleTapMove(true, cell);
        return;
    }
    s.selection = r.isEmpty() ? -1 : slotSelectionBase + cell;
    s.amount = std::max(legionMoveMaximum(r.count), 1);
}

// The amount buttons and the move button; the move does not wait for the pace and keeps the pick.
void clickLegionPicked(Game& g, const LegionWindowLayout& l, Point p) {
    LegionStorage& s = g.trade.legionStorage;
    bool fromBag = false;
    int32_t cell = -1;
    const ItemRecord* r = legionPicked(g, fromBag, cell);
    if (!r) return;
    const int32_t most = legionMoveMaximum(r->count);
    // A single item has no amount to choose, so the step buttons' places are not tested for it.
    if (most > 1) {
        for (int32_t k = 0; k < 4; ++k) {
            if (!legionStepButtonRect(l, k).contains(p.x, p.y)) continue;
            s.amount = tradeStep(s.amount, tradeSteps[k], most);
            return;
        }
    }
    if (!legionActionRect(l).contains(p.x, p.y)) return;
    if (!fromBag && !legionMayTakeOut(s.rank)) return;
    // Clamped once more, since a notice may have changed the stack after the last draw fitted the
    // amount.
    g.sendLegionMove(msg::LegionStorageRequest, fromBag, cell, std::clamp(s.amount, 1, std::max(most, 1)));
}

}  // namespace

void Game::drawLegionStorageWindow() {
    const LegionStorage& s = trade.legionStorage;
    const LegionWindowLayout l = legionLayoutNow(*this);
    const Rect window = legionWindowRect(l);
    const bool chinese = language == 1;
    drawWindowFrame(window, pickLanguage(language, "군단 창고", "军团仓库"));

    assets.drawText("[" + s.legionName + "]  " + legionRoleLabel(s.rank, chinese), l.left + 28, 72,
                    tradecolour::gold, 19, false, true);
    // The right edge is the left margin plus inner, which is also where the bag column ends.
    drawTextRightAligned(assets, pickLanguage(language, "가진 돈 ", "身上金钱 ") + legionDn(items.money), l.left + 28 + l.inner,
                         74, tradecolour::paleBlue, 17);

    const Rect funds = legionFundsRowRect(l);
    drawListRow(funds, false);
    assets.drawText(pickLanguage(language, "군단 돈", "军团资金"), funds.x + 18, funds.y + 15, tradecolour::paleBlue, 19,
                    false, true);
    drawTextRightAligned(assets, legionDn(s.funds), funds.x + funds.w - 18, funds.y + 12, tradecolour::gold, 24);

    windowButton(legionMoneyButtonRect(l, 0), pickLanguage(language, "DN 넣기", "存入DN"), false, true);
    windowButton(legionMoneyButtonRect(l, 1), pickLanguage(language, "DN 꺼내기", "取出DN"), false, legionMayTakeOut(s.rank));
    if (l.buttons == 3) drawSortButton(3, legionMoneyButtonRect(l, 2));

    drawLegionGrid(*this, l);

    if (legionStatusShown(s, now)) {
        const Rect status = legionStatusRect(l);
        drawListRow(status, false);
        assets.drawText(s.statusText, status.x + status.w / 2, status.y + 8, tradecolour::red, 17, true, true);
    }

    assets.drawText(pickLanguage(language, "인벤토리", "背包"), l.rightX, 106, tradecolour::paleBlue, 18, false, true);
    drawPagePill(legionBagPillRect(l));
    drawLegionBag(*this, l);
    drawLegionPicked(*this, l);

    // The money dialog covers the expansion panel; only one shows.
    if (items.expandPanelKind == 3 && s.dnDialog == 0) drawExpandPanel(window);
    // Drawn after everything else so that it lies on top; onLegionStorageClick hands it taps first
    // for the same reason.
    if (s.dnDialog != 0) drawLegionMoneyDialog(*this);
}

void Game::onLegionStorageClick(Point p) {
    LegionStorage& s = trade.legionStorage;
    const LegionWindowLayout l = legionLayoutNow(*this);
    const Rect window = legionWindowRect(l);
    // An open dialog takes every tap, including those beside it, so nothing underneath can react.
    if (s.dnDialog != 0) {
        clickLegionMoneyDialog(*this, p);
        return;
    }
    if (items.expandPanelKind == 3) {
        clickGridExpand(packClick(p.x, p.y), window);
        return;
    }
    if (closeButtonRect(window).contains(p.x, p.y)) {
        closeExchange(1);
        return;
    }
    // The count must be tested first. With two buttons and edges 0 and 1136, place 2 would cover x
    // 600 to 874 and y 170 to 222, and would take taps meant for the bag, which starts at x 613.
    if (l.buttons == 3 && legionMoneyButtonRect(l, 2).contains(p.x, p.y)) {
        sendSortRequest(3);
        return;
    }
    // A sort rearranges the cells: taps on them wait until it is done.
    if (sortPending(3)) return;

    if (legionMoneyButtonRect(l, 0).contains(p.x, p.y)) {
        s.dnDialog = legionsub::deposit;
        s.dnText.clear();
        return;
    }
    if (legionMoneyButtonRect(l, 1).contains(p.x, p.y)) {
        // A member's tap on withdraw ends here without opening the dialog.
        if (legionMayTakeOut(s.rank)) {
            s.dnDialog = legionsub::withdraw;
            s.dnText.clear();
        }
        return;
    }

    ItemGridLayout grid;
    itemGridLayout(grid, s.grid, s.size, legionGridVisible, legionGridColumns);
    for (int32_t i = 0; i < legionGridVisible; ++i) {
        if (!legionStorageCellRect(l, i).contains(p.x, p.y)) continue;
        const int32_t cell = grid.first + i;
        // A place past the last shown cell takes the tap but does nothing. The capacity goes along
        // so that the callee can tell a plus place from a real cell.
        if (cell < grid.shown && cell < legionStorageCells) clickLegionCell(*this, cell, grid.capacity);
        return;
    }

    const int32_t firstBag = legionFirstBagCell(*this);
    for (int32_t i = 0; i < legionBagVisible; ++i) {
        if (!legionBagCellRect(l, i).contains(p.x, p.y)) continue;
        const int32_t cell = firstBag + i;
        // Bag cells that are not usable yet are not drawn, and a tap on their place is ignored.
        if (cell < items.usableBagCells() && cell < bagCells) clickLegionBagCell(*this, cell);
        return;
    }

    // Reached only when no button or cell was hit; without a picked item it does nothing.
    clickLegionPicked(*this, l, p);
}

}  // namespace kovrane
