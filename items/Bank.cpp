/*
 * Runs a visit to the bank, from the server's contents notice to the close request. The notice
 * rebuilds the stored items, money and size, and opens or shuts the window. Clicks are matched
 * against the same cell rectangles the drawing uses and become BankRequest messages; sending one
 * leaves the local items and money as they are. Between clicks the visit lives in bankSelection,
 * quantity, bankMode and bankAmountText. While bankMode is not 0 the money entry lies over the
 * window and takes the clicks in its middle part.
 */
#include "items/Bank.h"
#include "core/Language.h"

#include "core/Clock.h"
#include "core/Game.h"
#include "items/ItemCells.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "ui/Fill.h"
#include "ui/ItemSlots.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/ValueWidgets.h"
#include "ui/WindowManager.h"
#include "ui/WindowTable.h"
#include "ui/Widgets.h"

#include <algorithm>

// The bank: its contents message, the window with its own copy of the bag, item moves by double tap or the move
// button, the money entry with its keypad, and the end of a visit. The server moves every item and every DN; the
// window only asks.
namespace kovrane {

std::vector<uint8_t> bankRequestPayload(uint8_t sub, uint32_t value) {
    std::vector<uint8_t> p;
    putU8(p, sub);
    putU32(p, value);
    return p;
}

// Extends the plain request by the count. Withdrawing 5 from bank cell 12 is sub 2, then 12 in
// four bytes, then 5 in two.
std::vector<uint8_t> bankMovePayload(uint8_t sub, uint32_t cell, uint16_t count) {
    std::vector<uint8_t> p = bankRequestPayload(sub, cell);
    putU16(p, count);
    return p;
}

// Reads leading digits and stops at the first other character or after ten digits: "12a4" gives
// 12. The result can reach 9,999,999,999, which is more than 32 bits hold, so callers compare it
// with the limit before narrowing it.
int64_t moneyEntryNumber(const std::string& text) {
    int64_t n = 0;
    for (size_t i = 0; i < text.size() && i < moneyEntryDigits; ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

// Builds the new text from the number and not by appending, which removes leading zeros and caps
// the amount. With a limit of 100, pressing 5 after "12" makes 125 and yields "100". Pressing 0 on
// an empty text leaves it empty.
std::string pressMoneyKey(const std::string& text, int32_t key, int64_t limit) {
    limit = std::max<int64_t>(limit, 0);
    if (key == moneyKeyAll) return limit < 1 ? std::string() : std::to_string(limit);
    if (key == moneyKeyErase) return text.empty() ? text : text.substr(0, text.size() - 1);
    if (key < 0 || key > moneyKeyZero) return text;
    // With ten digits already typed a further digit is ignored. moneyEntryNumber would not read an
    // eleventh anyway.
    if (text.size() >= moneyEntryDigits) return text;
    const char digit = key == moneyKeyZero ? '0' : static_cast<char>('1' + key);
    const int64_t n = moneyEntryNumber(text + digit);
    return n > 0 ? std::to_string(std::min(n, limit)) : std::string();
}

// Three keys to a row at steps of 120 and 52. Key 10, the digit 0, is column 1 of row 3, at 197,
// 406.
Rect moneyKeyRect(int32_t key) { return Rect{77 + 120 * (key % 3), 250 + 52 * (key / 3), 110, 44}; }

// Tests the drawn rectangles themselves, so the 10-pixel gaps between columns and the 8-pixel gaps
// between rows give -1.
int32_t moneyKeyAt(Point p) {
    for (int32_t i = 0; i < 12; ++i) {
        const Rect r = moneyKeyRect(i);
        if (p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h) return i;
    }
    return -1;
}

// An amount above the limit is refused here, not lowered. The limit can have dropped since the
// text was typed, if a contents notice arrived in between.
bool moneyEntrySends(const std::string& text, int64_t limit) {
    const int64_t n = moneyEntryNumber(text);
    return !text.empty() && n > 0 && limit >= n;
}

// A 52-pixel cell at steps of 58 across and 54 down: r = 7 is column 1 of row 1, at 137, 138.
Rect bankCellRect(int32_t r) { return Rect{79 + 58 * (r % 6), 84 + 54 * (r / 6), 52, 52}; }
Rect bankBagCellRect(int32_t x0, int32_t r) { return Rect{x0 + 40 + 60 * (r % 6), 82 + 60 * (r / 6), 56, 56}; }

namespace {

bool bankInside(Point p, Rect r) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }
// Unlike bankInside, the upper bound belongs to the range. A button at x 77 with a width of 136 is
// therefore written as 77 to 212.
bool bankWithin(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }  // bounds included

void sendBankPayload(Game& g, const std::vector<uint8_t>& payload) { g.send(makePacket(msg::BankRequest, payload)); }

// Mode and text are cleared together, so the next entry starts empty and does not show an amount
// typed for the other direction.
void closeMoneyEntry(Game& g) {
    g.items.bankMode = 0;
    g.items.bankAmountText.clear();
}

// Sub-command 0 and the window shut at once, its money entry with it; the server sends nothing more for this visit.
void endBankVisit(Game& g) {
    sendBankPayload(g, bankRequestPayload(banksub::close, 0));
    g.items.bankWindow.open = false;
    closeMoneyEntry(g);
}

// The amount's source: the own money for a deposit, the bank's for a withdrawal; none below 0.
int64_t moneyEntryLimit(const Game& g, int32_t mode) {
    // Mode 3 is a deposit; any other mode is read as a withdrawal.
    return std::max<int64_t>(mode == 3 ? g.items.money : g.items.bankMoney, 0);
}

// The picked cell's record: a bag cell, or 100000 + a bank cell; null when nothing is picked.
const ItemRecord* bankPickedRecord(const Game& g, bool& fromBank, int32_t& cell) {
    // One number tells both sides apart: 12 is bag cell 12, slotSelectionBase + 12 is bank cell
    // 12. The outputs are also written when null is returned, so callers must test the pointer
    // before they use the cell.
    const int32_t sel = g.items.bankSelection;
    fromBank = sel >= slotSelectionBase && sel < slotSelectionBase + warehouseCells;
    cell = fromBank ? sel - slotSelectionBase : sel;
    if (fromBank) return &g.items.warehouse[static_cast<size_t>(cell)];
    if (sel >= 0 && sel < bagCells) return &g.items.bag[static_cast<size_t>(sel)];
    return nullptr;
}

// A bag stack moves at most 1000 at a time; a bank stack whole.
int32_t bankMoveMaximum(const ItemRecord& r, bool fromBank) { return fromBank ? r.count : std::min(r.count, bankDepositMost); }

// The first cell of the topmost row in view. A scroll of 130 with rows of 60 gives row 2, so cell
// 12. Drawing and clicks both count from here.
int32_t bankFirstBagCell(const Game& g) {
    return 6 * static_cast<int32_t>(g.items.bagScroll.scroll / static_cast<float>(std::max(g.items.bagScroll.rowHeight, 1)));
}

// A double tap moves the whole stack (at most 1000 from the bag) unless a move went out in the last 1500 ms; then
// the pick is dropped instead.
void bankDoubleTapMove(Game& g, uint8_t sub, int32_t cell, const ItemRecord& r) {
    // storageMoveTicks is stamped after sending and set back to 0 by the next contents notice.
    if (g.storageMoveReady()) {
        sendBankPayload(g, bankMovePayload(sub, static_cast<uint32_t>(cell), static_cast<uint16_t>(bankMoveMaximum(r, sub == banksub::withdrawItem))));
        g.items.storageMoveTicks = clock::ticks() | 1u;  // 0 means no move
    }
    g.items.bankSelection = -1;
}

void drawBankGrid(Game& g) {
    ItemGridLayout l;
    // The rectangle written out is that of cell 47, the last of the 48 in view: column 5 of row 7,
    // at 369, 462.
    g.beginItemGrid(l, g.items.bankGrid, g.items.bankSize, 48, bankCellRect(0), bankCellRect(6), Rect{369, 462, 52, 52}, 6);
    // Draws nine rows where eight fit, so the row coming into view during a scroll is there too.
    // Cells outside the clip are skipped.
    for (int32_t j = 0; j < 54; ++j) {
        const int32_t cell = l.first + j;
        if (cell >= l.shown || cell >= warehouseCells) break;
        Rect rect = bankCellRect(j);
        rect.y -= l.offset;
        if (g.cellClippedOut(rect)) continue;
        // Cells from the capacity up to the shown count are not owned yet and get a plus button. A
        // click on one opens the expand panel in onBankClick.
        if (cell >= l.capacity) {
            g.plusSlotButton(rect);
            continue;
        }
        const ItemRecord& r = g.items.warehouse[static_cast<size_t>(cell)];
        PressScope press(g, rect);
        g.drawItemSlot(rect, r.isEmpty() ? -1 : r.itemId, r.count, g.items.bankSelection == slotSelectionBase + cell);
        g.drawSlotFlash(1, cell, rect);
        drawDurabilityBar(g.ui.kit, g.renderer, rect, g.data.findItem(r.itemId), r);
    }
    g.endItemGrid(g.items.bankGrid, l);
}

void drawBankBag(Game& g, int32_t x0) {
    const int32_t offset =
        g.beginBagGrid(bankBagCellRect(x0, 0), bankBagCellRect(x0, 6), bankBagCellRect(x0, 23));
    const int32_t first = bankFirstBagCell(g), open = g.items.usableBagCells();
    // Thirty cells are five rows, one more than the four that clicks answer, to cover a row partly
    // scrolled in.
    for (int32_t j = 0; j < 30; ++j) {
        const int32_t cell = first + j;
        if (cell >= open || cell >= bagCells) break;
        Rect rect = bankBagCellRect(x0, j);
        rect.y -= offset;
        if (g.cellClippedOut(rect)) continue;
        const ItemRecord& r = g.items.bag[static_cast<size_t>(cell)];
        PressScope press(g, rect);
        g.drawItemSlot(rect, r.isEmpty() ? -1 : r.itemId, r.count, g.items.bankSelection == cell);
        drawDurabilityBar(g.ui.kit, g.renderer, rect, g.data.findItem(r.itemId), r);
    }
    g.endBagGrid();
}

void drawBankSelection(Game& g, int32_t x0) {
    const Rect S{x0 + 30, 328, 379, 140};
    bool fromBank = false;
    int32_t cell = -1;
    const ItemRecord* r = bankPickedRecord(g, fromBank, cell);
    // A picked cell can have become empty through a later contents notice. It then counts as no
    // pick, here as in onBankClick.
    if (!r || r->isEmpty()) {
        if (g.hasWinPanel())
            g.drawSectionPanel(S, false);
        else
            fillRectBlended(g.renderer, S, packTextColor(0, 0, 0, 170));
        return;
    }
    g.drawItemCell(S, r->itemId, r, g.itemName(r->itemId));
    // A single item needs no stepper. onBankClick uses the same test and the same maximum, so both
    // must change together.
    if (r->count > 1) g.drawQuantityStepper(bankStepperRect(x0), bankMoveMaximum(*r, fromBank), false);
    g.button(bankMoveButtonRect(x0), fromBank ? pickLanguage(g.language, "찾기", "取出") : pickLanguage(g.language, "맡기기", "存入"), true);
}

}  // namespace

// --- The contents message ---

void Game::readStorageSlotBytes(PacketReader& r) {
    // Reads the optional tail with two state bytes per cell. An entry takes four bytes in the wide
    // protocol and three otherwise, as the cell number is two bytes or one. The loop ends when no
    // full entry is left, even if the count promised more.
    const bool wide = net.link.wideProtocol;
    if (r.remaining() == 0 || (wide && r.remaining() == 1)) return;
    const uint32_t m = r.readByteOrU16(wide);
    const size_t entry = wide ? 4 : 3;
    for (uint32_t i = 0; i < m && r.remaining() >= entry; ++i) {
        const uint16_t cell = r.readByteOrU16(wide);
        const uint8_t state = r.readU8(), state2 = r.readU8();
        // Skipped only after its bytes were read, so the following entries stay aligned.
        if (cell >= warehouseCells) continue;
        items.warehouse[cell].state = state;
        items.warehouse[cell].state2 = state2;
    }
}

// The fields must be read in the order the message has them: open flag, money, item list, slot
// states and, in the wide protocol, the size. The notice is a full replacement, so a cell it does
// not name ends up empty.
void Game::onBankContentsNotice(PacketReader& r) {
    const bool wide = net.link.wideProtocol;
    const bool open = r.readU8() != 0;
    items.bankMoney = r.readU32();
    const uint16_t count = r.readByteOrU16(wide);
    std::fill(items.warehouse.begin(), items.warehouse.end(), ItemRecord{});
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t cell = r.readByteOrU16(wide);
        const ItemRecord item = readItemRecord(r);
        // The record is read before the cell is checked; an unknown cell is dropped without
        // upsetting the rest of the message.
        if (cell < warehouseCells) items.warehouse[cell] = item;
    }
    // Has to follow the item loop: it fills in states on the records just stored, which a later
    // assignment would overwrite.
    readStorageSlotBytes(r);
    items.storageMoveTicks = 0;
    if (wide)
        readStorageSize(items.bankSize, r, 48);
    else
        items.bankSize = StorageSize{};
    items.expandSentAt = 0;
    if (!open && items.expandPanelKind == 1) items.expandPanelKind = 0;
    const bool wasOpen = items.bankWindow.open;
    items.bankWindow.open = open;
    // Only a change between open and shut resets the money entry. A notice during the visit, for
    // instance after a move, leaves a half-typed amount alone.
    if (open != wasOpen) closeMoneyEntry(*this);
    // Scroll position, selection and the other windows are touched only on the step from shut to
    // open, so a refresh does not jump the grid to the top.
    if (open && !wasOpen) {
        items.bankGrid = ItemGrid{};  // at the top, 60-pixel rows, no target
        items.bankSelection = -1;     // a pick of an earlier visit means nothing now
        closeNpcTalk();
        items.shopWindow.open = false;
        items.classicStatusWindow.open = false;
        items.inventoryWindow.open = false;
    }
}

// --- Ending a visit ---

// The windows the bank shares the screen with close with it. They close only while a visit ends: the callers
// toggle the status, quest and help windows right after this, and closing those first would keep them open.
void Game::closeBank() {
    if (!items.bankWindow.open) return;
    closeNpcTalk();
    items.classicStatusWindow.open = false;
    travel.helpWindow.open = false;
    travel.questWindow.open = false;
    endBankVisit(*this);
}

// Goes back one step at a time: the first call shuts the money entry, the next one ends the visit.
bool backBank(Game& g) {
    if (g.items.bankMode != 0) {
        closeMoneyEntry(g);
        return true;
    }
    endBankVisit(g);
    g.items.bankSelection = -1;
    return true;
}

// --- Clicks ---

bool clickBank(Game& g, uint64_t packed) { return g.onBankClick(packed); }

// Tests the keypad, then cancel, then confirm. The result tells whether the point lay in the entry
// box at all; onBankClick ignores it and takes the click either way.
bool Game::onMoneyEntryClick(Point p) {
    const int32_t mode = items.bankMode;
    const int64_t limit = moneyEntryLimit(*this, mode);
    if (const int32_t key = moneyKeyAt(p); key >= 0) {
        items.bankAmountText = pressMoneyKey(items.bankAmountText, key, limit);
        return true;
    }
    if (bankWithin(p.x, 77, 212) && bankWithin(p.y, 486, 537)) {
        closeMoneyEntry(*this);
        return true;
    }
    if (bankWithin(p.x, 223, 427) && bankWithin(p.y, 486, 537)) {
        // bankMode doubles as the sub-command: 3 is depositMoney and 4 is withdrawMoney, so the
        // modes cannot be renumbered alone. The check keeps the amount within the limit before it
        // is cut to 32 bits. The entry closes even when nothing is sent.
        if (moneyEntrySends(items.bankAmountText, limit))
            sendBankPayload(*this, bankRequestPayload(static_cast<uint8_t>(mode),
                                               static_cast<uint32_t>(moneyEntryNumber(items.bankAmountText))));
        closeMoneyEntry(*this);
        return true;
    }
    return bankWithin(p.x, 57, 447) && bankWithin(p.y, 100, 553);
}

// Every branch takes the click.
bool Game::onBankClick(uint64_t packed) {
    const Point p = unpackClick(packed);
    const int32_t x0 = rightColumnX();
    // The close button and the two money buttons are tested before the money entry and the expand
    // panel, so they keep working while either is open.
    if (bankWithin(p.x, 332, 449) && bankWithin(p.y, 18, 67)) {
        endBankVisit(*this);
        items.bankSelection = -1;
        return true;
    }
    if (bankWithin(p.y, 564, 619) && ((p.x >= 63 && p.x < 245) || (p.x >= 259 && p.x < 441))) {
        const int32_t want = p.x < 245 ? 3 : 4;
        // Pressing the button of the current mode shuts the entry, and the other button switches
        // to its own mode. A source with no money gives mode 0, so with mode 3 open and an empty
        // bank, the withdraw button just closes the entry.
        items.bankMode = items.bankMode == want ? 0 : moneyEntryLimit(*this, want) > 0 ? want : 0;
        items.bankAmountText.clear();
        return true;
    }
    if (items.bankMode != 0) {
        onMoneyEntryClick(p);
        return true;
    }
    if (items.expandPanelKind == 1) {
        clickGridExpand(packed, bankWindowRect);
        return true;
    }
    if (bankWithin(p.x, 338, 441) && bankWithin(p.y, 516, 557) && sortEnabled()) {
        sendSortRequest(1);
        return true;
    }
    // While a sort is pending the cells may be about to change places, and a move names its cell
    // by number. Clicks on cells and on the move button are therefore swallowed.
    if (sortPending(1)) return true;

    ItemGridLayout view;
    itemGridLayout(view, items.bankGrid, items.bankSize, 48, 6);
    for (int32_t j = 0; j < 48; ++j) {
        if (!bankInside(p, bankCellRect(j))) continue;
        const int32_t cell = view.first + j;
        if (cell >= view.shown || cell >= warehouseCells) return true;
        if (cell >= view.capacity) {
            items.expandPanelKind = 1;
            return true;
        }
        const ItemRecord& r = items.warehouse[static_cast<size_t>(cell)];
        // The added 200000 keeps bank cells apart from bag cells in the double-tap check, so a tap
        // on bag cell 5 followed by one on bank cell 5 is no double tap.
        if (isDoubleTap(200000 + cell) && !r.isEmpty()) {
            bankDoubleTapMove(*this, banksub::withdrawItem, cell, r);
            return true;
        }
        items.bankSelection = r.isEmpty() ? -1 : slotSelectionBase + cell;
        // The stepper starts at the whole stack. For the bag, below, it starts at no more than
        // 1000: a stack of 2500 gives 1000.
        items.quantity = r.count;
        return true;
    }
    const int32_t firstBag = bankFirstBagCell(*this);
    for (int32_t j = 0; j < 24; ++j) {
        if (!bankInside(p, bankBagCellRect(x0, j))) continue;
        const int32_t cell = firstBag + j;
        if (cell < 0 || cell >= items.usableBagCells() || cell >= bagCells) return true;
        const ItemRecord& r = items.bag[static_cast<size_t>(cell)];
        if (isDoubleTap(cell) && !r.isEmpty()) {
            bankDoubleTapMove(*this, banksub::depositItem, cell, r);
            return true;
        }
        items.bankSelection = r.isEmpty() ? -1 : cell;
        items.quantity = std::min(r.count, bankDepositMost);
        return true;
    }
    bool fromBank = false;
    int32_t cell = -1;
    const ItemRecord* r = bankPickedRecord(*this, fromBank, cell);
    // Reached only when the click hit no cell. Without a pick there is no stepper or move button
    // to test.
    if (!r || r->isEmpty()) return true;
    const int32_t most = bankMoveMaximum(*r, fromBank);
    if (r->count > 1 && clickQuantityStepper(p, bankStepperRect(x0), most, false)) return true;
    const Rect move = bankMoveButtonRect(x0);
    if (p.x >= move.x && p.x < move.x + move.w && bankWithin(p.y, 526, 581)) {
        // The quantity was set when the cell was picked, and the stack may have changed since.
        // With 800 chosen and 300 left, 300 is sent; a quantity of 0 becomes 1.
        const int32_t q = std::min(std::max(items.quantity, 1), most);
        sendBankPayload(*this, bankMovePayload(fromBank ? banksub::withdrawItem : banksub::depositItem, static_cast<uint32_t>(cell),
                                        static_cast<uint16_t>(q)));
        // Dropping the pick means a second press on the button finds nothing to move.
        items.bankSelection = -1;
    }
    return true;
}

// --- Drawing ---

void Game::drawBank() {
    reportWindowDraw("bank");
    const int32_t x0 = rightColumnX();
    drawModalWindow(bankWindowRect, pickLanguage(language, "은행", "银行"), 80);
    drawBankGrid(*this);
    assets.drawText(std::string(pickLanguage(language, "은행 돈", "存款")) + " " + formatNumber(items.bankMoney) + " DN", 79, 530,
                    textGold, 17);
    drawSortButton(1, Rect{338, 516, 104, 42});
    button(Rect{63, 564, 182, 56}, pickLanguage(language, "돈 넣기", "存钱"), items.bankMode == 3);
    button(Rect{259, 564, 182, 56}, pickLanguage(language, "돈 빼기", "取钱"), items.bankMode == 4);
    const Rect P = bankBagPanelRect(x0);
    panel(P);
    drawInventoryTitle(P, pickLanguage(language, "인벤토리", "背包"));
    drawBankBag(*this, x0);
    drawBankSelection(*this, x0);
    drawMoney(x0 + 34, 590, 16, textAlignLeft, 371, true, pickLanguage(language, "가진 돈", "身上金钱"));
    // The overlays are drawn last so that they cover the grids and the bag panel.
    if (items.bankMode != 0) drawMoneyEntry();
    if (items.expandPanelKind == 1) drawExpandPanel(bankWindowRect);
}

void Game::drawMoneyEntry() {
    const int32_t mode = items.bankMode;
    const Rect P = bankBagPanelRect(rightColumnX());
    fillRectBlended(renderer, bankWindowRect, packTextColor(0, 0, 0, 120));
    fillRectBlended(renderer, P, packTextColor(0, 0, 0, 120));
    // Blocks the window from y 74 to 557 only. The close button above it and the money buttons
    // from 564 down stay free, matching the order of tests in onBankClick.
    blockTaps(Rect{33, 74, 439, 484});
    blockTaps(P);
    const Rect E{57, 100, 391, 454};
    panel(E);
    const std::string title = mode == 3 ? pickLanguage(language, "맡길 돈", "存入金额") : pickLanguage(language, "찾을 돈", "取出金额");
    if (hasWinPanel())
        drawGlassTitle(E, title, 24, packTextColor(244, 247, 250));
    else
        assets.drawText(title, 252, 116, textGold, 22, true);
    const Rect field{77, 162, 351, 50};
    if (!ui.kit.draw("hud_chat_bar", field)) fillRectBlended(renderer, field, packTextColor(0, 0, 0, 220));
    const std::string& typed = items.bankAmountText;
    const std::string amount = (typed.empty() ? std::string("0") : formatNumber(moneyEntryNumber(typed))) + " DN";
    // Subtracting the measured width makes the amount end at x 406 whatever its length. An empty
    // entry shows a grey 0.
    assets.drawText(amount, 406 - assets.measureText(amount, 24), 171, typed.empty() ? textGrey : textWhite, 24);
    const int64_t limit = moneyEntryLimit(*this, mode);
    const std::string limitLine = std::string(mode == 3 ? pickLanguage(language, "가진 돈", "身上金钱") : pickLanguage(language, "은행 돈", "存款")) +
                                  " " + formatNumber(limit) + " DN";
    assets.drawText(limitLine, 428 - assets.measureText(limitLine, 15), 222, textPaleBlue, 15);
    static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int32_t i = 0; i < 12; ++i) {
        // Follows the key numbers of moneyKeyRect: three rows with 1 to 9, then all, 0 and erase
        // in the bottom row.
        const std::string label = i < 9 ? digits[i]
                                  : i == moneyKeyAll ? pickLanguage(language, "전부", "全部")
                                  : i == moneyKeyZero ? "0"
                                                      : pickLanguage(language, "지우기", "删除");
        button(moneyKeyRect(i), label, false);
    }
    // The flag looks only at whether an amount is typed; the limit is checked by moneyEntrySends
    // when the button is pressed.
    button(Rect{223, 486, 205, 52}, pickLanguage(language, "확인", "确定"), moneyEntryNumber(typed) > 0);
    button(Rect{77, 486, 136, 52}, pickLanguage(language, "취소", "取消"), false);
}

}  // namespace kovrane
