/*
 * Places, draws and answers presses on the bag tools. bagToolRect turns a kind number into a
 * rectangle, and both the click handler and the drawing go through it, so a control is pressed
 * where it is seen. A click changes items.bagTools and sends a request. The drawing reads the same
 * state each frame, shuts the sell panel when it must not stay, and paints whatever list and total
 * are there. A sellTotal of -1 stands for a total not yet known.
 */
#include "items/BagTools.h"
#include "core/Language.h"

#include "core/Clock.h"
#include "core/Game.h"
#include "items/InventoryClicks.h"
#include "ui/ValueWidgets.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <cstdio>

// The bag-tools bar of the inventory window: sort, clean-up and protect, the sell panel with its categories and
// preview, and the locks on protected cells and worn slots.
namespace kovrane {

namespace {

// A category's position in the table is also its bit in BagTools::categories and its index in
// categoryCounts, so reordering the rows changes what a tick means.
struct BagToolCategory {
    const char* korean;
    const char* chinese;
    uint32_t colour;
};
constexpr BagToolCategory kBagToolCategories[4] = {
    {"흰색", "白色", packTextColor(255, 255, 255)},
    {"분홍", "粉色", packTextColor(255, 90, 255)},
    {"파랑", "蓝色", packTextColor(120, 120, 255)},
    {"금색", "黄色", packTextColor(255, 255, 0)},
};
constexpr uint32_t kBagToolNotOffered = textGrey;
constexpr uint32_t kBagToolAmountLabel = textPaleBlue;

// A guard stamp: never pressed (0), or at least guard ms ago.
bool bagToolGuardPassed(uint32_t stamp, uint32_t now, uint32_t guard) { return stamp == 0 || now - stamp >= guard; }

// Shared by the click and the drawing of the sell button, so its look agrees with what a press
// does. Requiring a total above 0 rejects both an unknown total (-1) and a selection worth
// nothing.
bool bagToolSellReady(const BagTools& t, uint32_t now) {
    return t.selectedCount() > 0 && t.sellTotal > 0 && bagToolGuardPassed(t.lastConfirmTicks, now, bagtool::confirmGuardMs) &&
           bagToolGuardPassed(t.lastSellTicks, now, bagtool::pressGuardMs);
}

// The selected bag cell when it holds an item the protect button applies to (known, not usable), else -1.
int32_t bagToolProtectableCell(const Game& g) {
    const int32_t sel = g.items.selectedBagCell;
    // The range is checked before the bag is indexed, since the selection can be negative for no
    // pick or lie at bagCells and beyond.
    if (sel < 0 || sel >= bagCells) return -1;
    const ItemRecord& r = g.items.bag[static_cast<size_t>(sel)];
    if (r.isEmpty() || !g.data.findItem(r.itemId) || g.isUsableItem(r.itemId)) return -1;
    return sel;
}

// The smallest rectangle around both. With the first and last cell of a grid it gives the whole
// grid, gaps included.
Rect bagToolSpan(Rect a, Rect b) {
    const int32_t x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return Rect{x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

}  // namespace

// P is the panel; A, B and C are the rectangles of itembtn:0, itembtn:2 and itembtn:1, in that
// order. Sort and clean-up split the stretch from A to B with 10 pixels between them: a span of
// 370 gives two buttons of 180.
Rect bagToolRect(int32_t kind, Rect P, Rect A, Rect B, Rect C) {
    const int32_t span = B.x + B.w - A.x;
    const int32_t h = (span - 10) / 2, e = (P.w - 88) / 2, l = (P.w - 94) / 2;
    if (kind == bagtool::sortButton) return Rect{A.x, A.y, h, A.h};
    if (kind == bagtool::cleanUpButton) return Rect{A.x + span - h, A.y, h, A.h};
    if (kind == bagtool::protectButton) return C;
    if (kind == bagtool::sellPanel) return Rect{P.x + 16, P.y + 70, P.w - 32, 492};
    // Two columns and two rows. In a panel 439 wide, e is 175, so kind 7 (i = 3) starts at x + 223
    // and y + 194.
    if (kind >= 4 && kind <= 7) {
        const int32_t i = kind - 4;
        return Rect{P.x + 40 + (i % 2) * (e + 8), P.y + 140 + (i / 2) * 54, e, 48};
    }
    if (kind == bagtool::amountRow) return Rect{P.x + 40, P.y + 413, P.w - 80, 46};
    if (kind == bagtool::cancelButton) return Rect{P.x + 40, P.y + 480, l, 58};
    if (kind == bagtool::sellButton) return Rect{P.x + P.w - l - 40, P.y + 480, l, 58};
    // Preview cells run seven to a row at a pitch of 52. Kind 108 is i = 8, so column 1 of row 1,
    // at x + 92 and y + 304.
    if (kind >= 100 && kind <= 120) {
        const int32_t i = kind - 100;
        return Rect{P.x + 40 + (i % 7) * 52, P.y + 252 + (i / 7) * 52, 47, 47};
    }
    return Rect{};
}

// Turns the number of an itembtn id into a kind: 10..12 become 0..2, 20..23 become 4..7, 30 and 31
// become 9 and 10. Other numbers give -1, so the amount row and the preview cells cannot be
// reached by such an id.
int32_t bagToolKindOfButton(int32_t number) {
    if (number >= 10 && number <= 12) return number - 10;
    if (number >= 20 && number <= 23) return number - 16;
    if (number == 30 || number == 31) return number - 21;
    return -1;
}

Rect Game::bagToolRect(int32_t kind) const {
    Rect a, b, c;
    hitRect("itembtn:0", a);
    hitRect("itembtn:2", b);
    hitRect("itembtn:1", c);
    return kovrane::bagToolRect(kind, equipPanelRect(1), a, b, c);
}

// Answers ids such as itembtn:21, which is kind 5. The plain itembtn:0, 1 and 2 give no kind and
// return false, so the lookups inside bagToolRect are not answered from here. With the inventory
// closed the rectangle is filled in but the result is false.
bool Game::bagToolHitRect(const std::string& id, Rect& out) const {
    static const std::string prefix = "itembtn:";
    // At least one and at most two characters may follow the prefix, which also keeps the number
    // below 100.
    if (id.compare(0, prefix.size(), prefix) != 0 || id.size() == prefix.size() || id.size() > prefix.size() + 2)
        return false;
    int32_t number = 0;
    for (size_t i = prefix.size(); i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9') return false;
        number = number * 10 + (id[i] - '0');
    }
    const int32_t kind = bagToolKindOfButton(number);
    if (kind < 0) return false;
    out = bagToolRect(kind);
    return items.inventoryWindow.open;
}

// Returns true when the click is used up and false when other handlers may still have it. With
// panelPass set, only an open sell panel may answer. The open panel comes first, then the bar
// without a selection, then the selected cell.
bool Game::onBagToolClick(uint64_t packed, bool panelPass) {
    BagTools& t = items.bagTools;
    if (!t.toolsOn() || !bagToolsUsable()) return false;
    if (panelPass && !t.sellOpen) return false;
    const Point p = unpackClick(packed);
    const uint32_t ticks = clock::ticks();
    auto hits = [&](int32_t kind) { return bagToolRect(kind).contains(p.x, p.y); };

    if (t.sellOpen) {
        for (int32_t i = 0; i < 4; ++i) {
            if (!hits(bagtool::firstCategory + i)) continue;
            if (!t.categoryOffered(i)) return true;
            // Flips one bit: with categories at 1, a press on row 2 gives 5, and a second press
            // gives 1 again.
            t.categories ^= 1 << i;
            // The old total and list belong to the former ticks. Setting the total to -1 keeps the
            // sell button from working until a total above 0 is there for the new choice.
            t.sellTotal = -1;
            t.lastConfirmTicks = 0;
            t.shownList.clear();
            sendBagTool(bagtool::subList, t.categories);
            return true;
        }
        if (hits(bagtool::sellButton)) {
            if (!bagToolSellReady(t, ticks)) return true;
            // Both stamps are set, so the next sale has to wait out the longer of the two guards.
            // The panel stays open.
            t.lastConfirmTicks = t.lastSellTicks = ticks;
            sendBagTool(bagtool::subSell, t.categories);
            return true;
        }
        const Rect panel = bagToolRect(bagtool::sellPanel);
        if (hits(bagtool::cancelButton) || closeButtonRect(panel).contains(p.x, p.y) || !panel.contains(p.x, p.y))
            t.sellOpen = false;
        return true;  // the panel is modal: nothing under it sees the click
    }

    const int32_t sel = items.selectedBagCell;
    if (sel < 0) {
        if (t.sortOffered() && hits(bagtool::sortButton)) {
            // A press during a pending sort or within the guard is swallowed, so it neither sends
            // a second request nor falls through to something else.
            if (items.bagToolPending != 0 || !bagToolGuardPassed(t.lastSortTicks, ticks, bagtool::pressGuardMs)) return true;
            t.lastSortTicks = t.pendingSentTicks = ticks;
            ui.itemTip.shown = false;
            items.bagToolPending = 1;
            net.link.itemOpLock = true;
            sendBagTool(bagtool::subSort, 0);
            return true;
        }
        if (hits(bagtool::cleanUpButton)) {
            t.sellOpen = true;
            // drawBagTools shuts the panel when the last draw is too long ago. Stamping the time
            // here keeps an old stamp from closing the panel on its first frame.
            t.lastDrawnTime = now;
            // Starts with the first category ticked if it is offered, otherwise with none. The
            // list request goes out either way.
            t.categories = t.categoryOffered(0) ? 1 : 0;
            t.sellTotal = -1;
            t.lastConfirmTicks = 0;
            t.categoryCounts.fill(0);
            t.shownList.clear();
            items.selectedBagCell = -1;
            items.dropArmed = false;
            sendBagTool(bagtool::subList, t.categories);
            return true;
        }
        return false;
    }
    if (sel >= bagCells || items.bag[static_cast<size_t>(sel)].isEmpty()) return false;
    if (bagToolProtectableCell(*this) == sel && hits(bagtool::protectButton)) {
        if (!bagToolGuardPassed(t.lastProtectTicks, ticks, bagtool::pressGuardMs)) return true;
        t.lastProtectTicks = ticks;
        items.dropArmed = false;
        // Asks for the opposite of the cell's present state. Nothing is changed locally, so the
        // lock and the label follow isProtectedCell and not the press.
        sendBagTool(isProtectedCell(sel) ? bagtool::subUnprotect : bagtool::subProtect, sel);
        return true;
    }
    Rect first, last, b0, b2;
    hitRect("cell:0", first);
    hitRect("cell:41", last);
    hitRect("itembtn:0", b0);
    hitRect("itembtn:2", b2);
    // With an item selected, a click on the panel outside both the cell grid and the button row
    // drops the selection. Clicks on the grid or the row return false and are left to others.
    if (equipPanelRect(1).contains(p.x, p.y) && !bagToolSpan(first, last).contains(p.x, p.y) &&
        !bagToolSpan(b0, b2).contains(p.x, p.y)) {
        items.selectedBagCell = -1;
        items.dropArmed = false;
        return true;
    }
    return false;
}

void Game::drawBagTools() {
    BagTools& t = items.bagTools;
    if (!t.toolsOn()) {
        t.sellOpen = false;
        return;
    }
    const bool usable = bagToolsUsable();
    // A long gap since the last draw means the bar was out of sight for a while, and a sell panel
    // from before must not reappear with its old list.
    if (!usable || now - t.lastDrawnTime > bagtool::panelGap) t.sellOpen = false;
    t.lastDrawnTime = now;

    // Locks on the protected cells of the visible rows, inside the bag grid's clip.
    const Rect P = equipPanelRect(1);
    const int32_t rowHeight = std::max(items.bagScroll.rowHeight, 1);
    // With rows of 60 and a scroll of 150, firstRow is 2 and within is 30: drawing starts at cell
    // 12, shifted up by 30 pixels. The minimum row height of 1 prevents a division by zero.
    const int32_t firstRow = static_cast<int32_t>(items.bagScroll.scroll / static_cast<float>(rowHeight));
    const int32_t within = static_cast<int32_t>(items.bagScroll.scroll) - firstRow * rowHeight;
    beginToolGrid(ui.bagGridClip);
    // Eight rows of six, one more than the seven from cell:0 to cell:41, so a row half scrolled in
    // at the bottom also gets its locks. The clip cuts off the rest.
    for (int32_t n = 0; n < 48; ++n) {
        const int32_t cell = firstRow * 6 + n;
        if (cell >= items.usableBagCells()) break;
        if (items.bag[static_cast<size_t>(cell)].isEmpty() || !isProtectedCell(cell)) continue;
        drawKitPiece("hud_sym_lock", Rect{P.x + 40 + (n % 6) * 60 + 2, P.y + 78 + (n / 6) * 60 - within + 2, 20, 20});
    }
    endToolGrid();

    // Locks on the worn slots of the plate's page, while the plate shows.
    const bool plate = items.inventoryWindow.open && !bagOnlyView() && !boardPickActive() && !items.bankWindow.open &&
                       !tradeWindowOpen() && !trade.exchange.open && !trade.legionStorage.open;
    if (plate && items.inventoryPage <= 1) {
        // Page 0 holds worn slots 0..9 and page 1 holds slots 34..38, which are bodySlots 0..4;
        // hence the subtraction of 34 below.
        const int32_t from = items.inventoryPage == 0 ? 0 : 34, to = items.inventoryPage == 0 ? 9 : 38;
        for (int32_t slot = from; slot <= to; ++slot) {
            const ItemRecord& r = slot <= 9 ? items.worn[static_cast<size_t>(slot)] : items.bodySlots[static_cast<size_t>(slot - 34)];
            Rect rect;
            if (r.isEmpty() || !t.wornBit(slot) || !hitRect("worn:" + std::to_string(slot), rect)) continue;
            drawKitPiece("hud_sym_lock", Rect{rect.x + 2, rect.y + 2, 20, 20});
        }
    }
    // Locks are still drawn while the tools are not usable; the buttons and the panel are not.
    if (!usable) return;

    const uint32_t ticks = clock::ticks();
    const int32_t sel = items.selectedBagCell;
    if (bagToolProtectableCell(*this) >= 0) {
        const bool on = isProtectedCell(sel);
        windowButton(bagToolRect(bagtool::protectButton), on ? pickLanguage(language, "보호 해제", "取消保护") : pickLanguage(language, "보호", "保护"),
                     on, bagToolGuardPassed(t.lastProtectTicks, ticks, bagtool::pressGuardMs));
    } else if (sel < 0) {
        if (t.sortOffered())
            windowButton(bagToolRect(bagtool::sortButton), pickLanguage(language, "정리", "整理"), false,
                         items.bagToolPending == 0 && bagToolGuardPassed(t.lastSortTicks, ticks, bagtool::pressGuardMs));
        windowButton(bagToolRect(bagtool::cleanUpButton), pickLanguage(language, "청소", "清理"), false, true);
    }
    if (!t.sellOpen) return;

    const Rect panel = bagToolRect(bagtool::sellPanel);
    drawWindowFrame(panel, pickLanguage(language, "청소", "清理"));
    char text[64];
    for (int32_t i = 0; i < 4; ++i) {
        const Rect row = bagToolRect(bagtool::firstCategory + i);
        const bool offered = t.categoryOffered(i), ticked = (t.categories >> i) & 1;
        drawListRow(row, ticked);
        checkBox(Rect{row.x + 8, row.y + (row.h - 30) / 2, 30, 30}, ticked, row);
        drawTextFit(pickLanguage(language, kBagToolCategories[i].korean, kBagToolCategories[i].chinese), Rect{row.x + 46, row.y, 60, row.h}, 18,
                    offered ? kBagToolCategories[i].colour : kBagToolNotOffered, textAlignLeft, 12);
        const int32_t count = t.categoryCounts[static_cast<size_t>(i)];
        std::snprintf(text, sizeof text, pickLanguage(language, "%d개", "%d个"), count);
        drawTextFit(text, Rect{row.x + row.w - 10 - 62, row.y, 62, row.h}, 18, offered && count > 0 ? textWhite : kBagToolNotOffered,
                    textAlignRight, 12);
    }

    const int32_t selected = t.selectedCount();
    const int32_t shown = previewShownCount(static_cast<int32_t>(t.shownList.size()), selected);
    for (int32_t i = 0; i < bagtool::previewCells; ++i) {
        const Rect cell = bagToolRect(bagtool::firstPreview + i);
        if (i >= shown) {
            drawWornCell(cell, ItemRecord{});
            continue;
        }
        const SellEntry& e = t.shownList[static_cast<size_t>(i)];
        const ItemInfo* info = data.findItem(e.itemId);
        const ItemRecord r = previewRecord(items.bag.data(), e, info ? info->maxDurability : 0);
        drawWornCell(cell, r);
    }
    // The last preview cell carries the number left out: 30 selected with 20 shown gives +10. It
    // waits for a known total, as the list may still be empty before that.
    if (selected > shown && t.sellTotal >= 0) {
        std::snprintf(text, sizeof text, "+%d", selected - shown);
        const Rect last = bagToolRect(bagtool::firstPreview + bagtool::previewCells - 1);
        drawTextFit(text, last, 17, textGold, textAlignCentre, 17);
    }

    const Rect amount = bagToolRect(bagtool::amountRow);
    drawListRow(amount, false);
    drawTextFit(pickLanguage(language, "받는 금액", "获得金额"), Rect{amount.x + 14, amount.y, 130, amount.h}, 17, kBagToolAmountLabel,
                textAlignLeft, 12);
    drawTextFit(t.sellTotal >= 0 ? formatNumber(t.sellTotal) + " DN" : std::string("..."),
                Rect{amount.x + 150, amount.y, amount.w - 150 - 14, amount.h}, 21, textGold, textAlignRight, 12);
    windowButton(bagToolRect(bagtool::cancelButton), pickLanguage(language, "취소", "取消"), false, true);
    windowButton(bagToolRect(bagtool::sellButton), pickLanguage(language, "판매", "出售"), true, bagToolSellReady(t, ticks));
}

}  // namespace kovrane
