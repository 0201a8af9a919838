/*
 * Draws the person-to-person trade window and the request popup, and turns taps on them into
 * packets. Drawing and tap handling call the same rectangle functions, so a button moved there
 * moves in both. Picks and the DN amount being composed live in trade.deal and the stepper's count
 * in items.quantity; the offers and confirm flags are only read here. A tap picks a bag cell
 * first, then the stepper and the put button act on that pick. The popup has its own pair of
 * methods, active while requesterId is not 0.
 */
#include "trade/TradeWindow.h"
#include "core/Language.h"

#include "core/Game.h"
#include "net/Messages.h"
#include "trade/Deal.h"
#include "trade/TradeTexts.h"
#include "trade/TradeWidgets.h"
#include "ui/Fill.h"
#include "ui/ItemGrid.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <climits>
#include <cmath>

// The trade window (both offers, DN, confirm and cancel, with the bag beside it) and the popup of a
// waiting request. Apart from the picks and the amount being composed, nothing here changes the trade:
// every effect comes back from the server.
namespace kovrane {

Rect dealWindowRect() { return Rect{33, 4, 439, 632}; }
Rect dealCloseRect() { return Rect{332, 18, 118, 50}; }
Rect dealConfirmRect() { return Rect{63, 564, 182, 56}; }
Rect dealCancelRect() { return Rect{259, 564, 182, 56}; }
// Six cells to a row: index 7 is column 1 of row 1, at x 137 and y 166. The partner's grid is the
// same, 226 lower.
Rect dealOwnOfferRect(int32_t i) { return Rect{79 + 58 * (i % 6), 112 + 54 * (i / 6), 52, 52}; }
Rect dealPartnerOfferRect(int32_t i) { return Rect{79 + 58 * (i % 6), 338 + 54 * (i / 6), 52, 52}; }
// The bag side is measured from the right screen edge and the offers from the left, so a wider
// screen only widens the gap between them.
Rect dealBagPanelRect(int32_t w) { return Rect{w - 536, 4, 439, 632}; }
Rect dealBagCellRect(int32_t w, int32_t j) { return Rect{w - 496 + 60 * (j % 6), 82 + 60 * (j / 6), 56, 56}; }
Rect dealDetailRect(int32_t w) { return Rect{w - 506, 328, 379, 100}; }
Rect dealStepperRect(int32_t w) { return Rect{w - 506, 434, 379, 46}; }
Rect dealPutRect(int32_t w) { return Rect{w - 506, 486, 379, 46}; }
Rect dealAmountRowRect(int32_t w) { return Rect{w - 506, 572, 379, 52}; }

// The four step buttons each take 17 percent of the width left after four gaps of 6, and the last
// takes what remains, so rounding leaves no hole at the right end. For a row 379 wide, b is 60 and
// the last button starts at 264 and is 115 wide.
Rect amountRowButtonRect(Rect row, int32_t i) {
    const int32_t b = (row.w - 24) * 17 / 100;
    const int32_t width = i < amountRowSend ? b : row.w - 4 * b - 24;
    return Rect{row.x + i * (b + 6), row.y, width, row.h};
}

// Gives the button's index, or -1 when the tap falls in a gap or outside the row.
int32_t amountRowButtonAt(Rect row, Point p) {
    for (int32_t i = 0; i < amountRowButtons; ++i)
        if (amountRowButtonRect(row, i).contains(p.x, p.y)) return i;
    return -1;
}

// Works out the new amount without storing it. With 950000 composed and a purse of 1000000, the
// 100000 step stops at 1000000. If the purse has shrunk below the amount, a step brings the amount
// down to the purse. The send button and unknown indexes leave it unchanged.
int32_t dnAfterAmountButton(int32_t amount, int64_t money, int32_t button) {
    static constexpr int64_t steps[3] = {10000, 100000, 1000000};
    if (button == amountRowZero) return 0;
    if (button < 0 || button > 2) return amount;
    const int64_t raised = std::min<int64_t>(money, amount + steps[button]);
    // The amount goes out as 32 bits: a purse beyond that caps it there.
    return static_cast<int32_t>(std::clamp<int64_t>(raised, INT32_MIN, INT32_MAX));
}

const char* amountRowLabel(int32_t button, bool chinese) {
    static const char* const zh[5] = {"+1万", "+10万", "+100万", "0", "放入DN"};
    static const char* const ko[5] = {"+1만", "+10만", "+100만", "0", "DN 올리기"};
    if (button < 0 || button >= amountRowButtons) return "";
    return pickLanguage(chinese, ko[button], zh[button]);
}

// A stack can be offered in several parts, so every offer from this cell is taken off: 50 in the
// bag with offers of 20 and 10 leaves 20. The result can be negative when the bag record holds
// less than was offered, so callers test for less than 1 rather than for 0.
int32_t dealRemainingCount(const ItemRecord& cell, int32_t bagCell, const std::vector<TradeOffer>& offers) {
    int64_t left = cell.count;
    for (const TradeOffer& o : offers)
        if (o.bagCell == bagCell) left -= o.item.count;
    return static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

// Keeps the count between 1 and what remains: 5 wanted of 3 gives 3, and 0 wanted gives 1. The
// caller must have checked that something remains, because with 0 wanted and 0 left this still
// returns 1.
int32_t dealPutCount(int32_t quantity, int32_t remaining) {
    return quantity > remaining ? remaining : std::max(quantity, 1);
}

// The popup belongs to a layout 1136 wide that is centred on the screen; half of the extra width
// is added to each x. At a width of 1136 the box starts at 358 and its centre is at 568.
Rect dealPopupRect(int32_t w) { return Rect{(w - 1136) / 2 + 358, 190, 420, 214}; }
Rect dealAcceptRect(int32_t w) { return Rect{(w - 1136) / 2 + 388, 332, 170, 54}; }
Rect dealDeclineRect(int32_t w) { return Rect{(w - 1136) / 2 + 578, 332, 170, 54}; }
int32_t dealPopupCentreX(int32_t w) { return (w - 1136) / 2 + 568; }
// Rounded up, so 0.2 seconds left still shows 1, and 0 appears only once the time is used up.
int32_t dealCountdownShown(float secondsLeft) { return static_cast<int32_t>(std::ceil(secondsLeft)); }

// For commands that consist of the command byte alone: this window sends 10 to cancel and 11 to
// confirm.
Packet dealCommandPacket(uint8_t subCommand) {
    return makePacket(msg::TradeRequest, std::vector<uint8_t>{subCommand});
}

// Command byte 12, then the bag cell and the count as 16 bits each. The cell is the index in the
// whole bag, not the position on the visible page.
Packet dealPutPacket(int32_t bagCell, int32_t count) {
    std::vector<uint8_t> p{12};
    putU16(p, static_cast<uint16_t>(bagCell));
    putU16(p, static_cast<uint16_t>(count));
    return makePacket(msg::TradeRequest, p);
}

Packet dealMoneyPacket(int32_t amount) {
    std::vector<uint8_t> p{13};
    putU32(p, static_cast<uint32_t>(amount));
    return makePacket(msg::TradeRequest, p);
}

namespace {

// The picked offer, when it exists and holds something.
const ItemRecord* pickedOffer(const DealState& d) {
    // One number covers both sides: below dealPartnerCellBase it is an index into the own offers,
    // from there on into the partner's, and -1 is no pick. It is checked against the current sizes
    // on every use, because an offer list may have become shorter since the tap.
    const int32_t cell = d.selectedTradeCell;
    const ItemRecord* r = nullptr;
    if (cell >= 0 && cell < dealPartnerCellBase && static_cast<size_t>(cell) < d.myOffers.size())
        r = &d.myOffers[static_cast<size_t>(cell)].item;
    else if (cell >= dealPartnerCellBase && static_cast<size_t>(cell - dealPartnerCellBase) < d.partnerOffers.size())
        r = &d.partnerOffers[static_cast<size_t>(cell - dealPartnerCellBase)];
    return r && r->itemId >= 0 && r->count > 0 ? r : nullptr;
}

// The picked bag cell while the own side may still put things in.
const ItemRecord* pickedBagItem(const Game& g) {
    // The detail box and the put button both go through this check, so they agree on when a picked
    // cell can be offered.
    const DealState& d = g.trade.deal;
    const int32_t cell = d.selectedBagCell;
    if (d.myConfirmed || cell < 0 || cell >= bagCells) return nullptr;
    const ItemRecord& r = g.items.bag[static_cast<size_t>(cell)];
    return r.itemId >= 0 && r.count >= 1 ? &r : nullptr;
}

void drawOffers(Game& g, int32_t y, const std::string& label, bool confirmed, int32_t dn, bool own) {
    const DealState& d = g.trade.deal;
    g.assets.drawText(label, 79, y, textPaleBlue, 17);
    if (confirmed) drawTextRightAligned(g.assets, pickLanguage(g.language, "확인함", "已确认"), 426, y, tradecolour::green, 17);
    const size_t count = own ? d.myOffers.size() : d.partnerOffers.size();
    // Goes through all cells, filled or not, so that empty slots are drawn too; an item id of -1
    // stands for an empty slot.
    for (int32_t i = 0; i < dealOfferCells; ++i) {
        const Rect rect = own ? dealOwnOfferRect(i) : dealPartnerOfferRect(i);
        const ItemRecord* r = nullptr;
        if (static_cast<size_t>(i) < count)
            r = own ? &d.myOffers[static_cast<size_t>(i)].item : &d.partnerOffers[static_cast<size_t>(i)];
        PressScope press(g, rect);
        g.drawItemSlot(rect, r && r->itemId >= 0 ? r->itemId : -1, r ? r->count : 0,
                       d.selectedTradeCell == (own ? i : dealPartnerCellBase + i));
    }
    // The DN line sits 194 below the label of its block in both halves: 84 to 278 and 310 to 504.
    g.assets.drawText(formatText("DN %s", moneyText(dn).c_str()), 79, own ? 278 : 504, textGold, 17);
}

void drawDealBag(Game& g, int32_t w) {
    const DealState& d = g.trade.deal;
    // Begins the scrolled grid and gives the pixel shift for its cells. The loop below leaves by
    // break and not by return, so that endBagGrid still runs.
    const int32_t offset = g.beginBagGrid(dealBagCellRect(w, 0), dealBagCellRect(w, 6), dealBagCellRect(w, dealBagVisible - 1));
    ItemGridLayout bag;
    gridScrollLayout(g.items.bagScroll, 6, bag);
    const int32_t open = g.items.usableBagCells();
    // One row more than takes taps, for a row half scrolled in.
    for (int32_t j = 0; j < dealBagVisible + 6; ++j) {
        const int32_t cell = bag.first + j;
        if (cell >= open || cell >= bagCells) break;
        Rect rect = dealBagCellRect(w, j);
        rect.y -= offset;
        if (g.cellClippedOut(rect)) continue;
        const ItemRecord& r = g.items.bag[static_cast<size_t>(cell)];
        // Shows what is left after the own offers, so a stack offered in full looks like an empty
        // cell although its record is still in the bag.
        const int32_t left = dealRemainingCount(r, cell, d.myOffers);
        const bool empty = r.itemId < 0 || left < 1;
        PressScope press(g, rect);
        g.drawItemSlot(rect, empty ? -1 : r.itemId, empty ? 0 : left, d.selectedBagCell == cell);
    }
    g.endBagGrid();
}

void drawDealDetail(Game& g, int32_t w) {
    const DealState& d = g.trade.deal;
    const Rect box = dealDetailRect(w);
    // A picked offer comes before a picked bag cell. The tap code clears one pick when it sets the
    // other, so this order matters only if both are ever set.
    if (const ItemRecord* offer = pickedOffer(d)) {
        g.drawItemCell(box, offer->itemId, offer, "");
        return;
    }
    if (const ItemRecord* r = pickedBagItem(g)) {
        g.drawItemCell(box, r->itemId, r, "");
        const int32_t left = dealRemainingCount(*r, d.selectedBagCell, d.myOffers);
        // A single item needs no stepper, and with nothing left the put button goes as well. The
        // tap code tests the same limits, so hidden controls do not react.
        if (left > 1) g.drawQuantityStepper(dealStepperRect(w), left, false);
        if (left > 0) g.button(dealPutRect(w), pickLanguage(g.language, "올리기", "放入"), true);
        return;
    }
    if (g.hasWinPanel())
        g.drawSectionPanel(box, false);
    else
        fillRectBlended(g.renderer, box, packTextColor(0, 0, 0, 150));
}

}  // namespace

// Applies the step and zero buttons at once and returns the index, leaving the send button to the
// caller. Nothing is sent from here.
int32_t Game::tapAmountRow(Rect row, Point p) {
    const int32_t i = amountRowButtonAt(row, p);
    if (i >= 0 && i < amountRowSend) trade.deal.dnAmount = dnAfterAmountButton(trade.deal.dnAmount, items.money, i);
    return i;
}

// The confirm button loses its highlight and changes its label once the own side has confirmed;
// the tap code then sends no second confirm.
void Game::drawDealWindow() {
    const DealState& d = trade.deal;
    const int32_t w = ScreenMetrics::width;
    drawModalWindow(dealWindowRect(), formatText(pickLanguage(language, "거래 - %s", "交易 - %s"), d.partnerName.c_str()), 80);
    drawOffers(*this, 84, pickLanguage(language, "내가 올린 것", "我放入的"), d.myConfirmed, d.myDn, true);
    drawOffers(*this, 310, formatText(pickLanguage(language, "%s님이 올린 것", "%s 放入的"), d.partnerName.c_str()),
               d.partnerConfirmed, d.partnerDn, false);
    if (d.myConfirmed)
        button(dealConfirmRect(), pickLanguage(language, "확인함", "已确认"), false);
    else
        button(dealConfirmRect(), pickLanguage(language, "확인", "确认"), true);
    button(dealCancelRect(), pickLanguage(language, "취소", "取消"), false);

    const Rect bagPanel = dealBagPanelRect(w);
    panel(bagPanel);
    drawInventoryTitle(bagPanel, pickLanguage(language, "인벤토리", "背包"));
    drawDealBag(*this, w);
    drawDealDetail(*this, w);
    drawTextShrunk(formatText(pickLanguage(language, "올릴 DN %s  (가진 돈 %s)", "放入DN %s（持有 %s）"),
                              moneyText(d.dnAmount).c_str(), moneyText(items.money).c_str()),
                   w - 502, 542, 371, 16, textGold, 12);
    const Rect row = dealAmountRowRect(w);
    // The send button is lit under the conditions in which a tap on it sends something: an amount
    // above 0 and the own side not yet confirmed.
    for (int32_t i = 0; i < amountRowButtons; ++i)
        button(amountRowButtonRect(row, i), amountRowLabel(i, language == 1),
               i == amountRowSend && d.dnAmount > 0 && !d.myConfirmed);
}

// Every tap is taken while the window is open; the window itself closes only on the server's word.
void Game::onDealWindowClick(Point p) {
    DealState& d = trade.deal;
    const int32_t w = ScreenMetrics::width;
    // Close and cancel do the same thing: both ask the server to cancel, and the window stays
    // until the answer comes.
    if (dealCloseRect().contains(p.x, p.y) || dealCancelRect().contains(p.x, p.y)) {
        send(dealCommandPacket(10));
        return;
    }
    if (dealConfirmRect().contains(p.x, p.y)) {
        if (!d.myConfirmed) send(dealCommandPacket(11));
        return;
    }
    for (int32_t i = 0; i < dealOfferCells; ++i) {
        if (dealOwnOfferRect(i).contains(p.x, p.y)) {
            // A tap on an empty offer cell clears the pick. The bag pick is cleared in either
            // case, so the detail box follows the last tap.
            d.selectedTradeCell = static_cast<size_t>(i) < d.myOffers.size() ? i : -1;
            d.selectedBagCell = -1;
            return;
        }
        if (dealPartnerOfferRect(i).contains(p.x, p.y)) {
            d.selectedTradeCell = static_cast<size_t>(i) < d.partnerOffers.size() ? dealPartnerCellBase + i : -1;
            d.selectedBagCell = -1;
            return;
        }
    }
    // Once confirmed, only the offers can still be looked at.
    if (d.myConfirmed) return;

    ItemGridLayout bag;
    gridScrollLayout(items.bagScroll, 6, bag);
    for (int32_t j = 0; j < dealBagVisible; ++j) {
        if (!dealBagCellRect(w, j).contains(p.x, p.y)) continue;
        // Uses the same scroll layout and the same six columns as the drawing, so position j leads
        // to the bag cell drawn there.
        const int32_t cell = bag.first + j;
        if (cell >= items.usableBagCells() || cell >= bagCells) return;
        const ItemRecord& r = items.bag[static_cast<size_t>(cell)];
        // Tests the record's full count, not what is left, so a stack offered in full can still be
        // picked and looked at; it just gets no put button.
        d.selectedBagCell = r.itemId >= 0 && r.count >= 1 ? cell : -1;
        d.selectedTradeCell = -1;
        // Each new pick starts at 1, so a count set for the previous stack is not carried over.
        items.quantity = 1;
        return;
    }

    if (const ItemRecord* r = pickedBagItem(*this)) {
        const int32_t left = dealRemainingCount(*r, d.selectedBagCell, d.myOffers);
        if (left > 0) {
            if (left > 1 && clickQuantityStepper(p, dealStepperRect(w), left, false)) return;
            if (dealPutRect(w).contains(p.x, p.y)) {
                send(dealPutPacket(d.selectedBagCell, dealPutCount(items.quantity, left)));
                // Dropping the pick after sending means a second tap on the same spot sends
                // nothing until a cell is picked again.
                d.selectedBagCell = d.selectedTradeCell = -1;
                items.quantity = 1;
                return;
            }
        }
    }
    // Reached when the picked item's controls did not take the tap. The amount goes back to 0
    // after sending, so tapping again does not send it twice.
    if (tapAmountRow(dealAmountRowRect(w), p) == amountRowSend && d.dnAmount >= 1) {
        send(dealMoneyPacket(d.dnAmount));
        d.dnAmount = 0;
    }
}

// Drawn in UI units: its taps come from the world tap, which gives UI units.
void Game::drawTradeRequestPopup() {
    const DealState& d = trade.deal;
    if (d.requesterId == 0) return;
    UiRenderScope units(*this);
    const int32_t w = ScreenMetrics::width;
    const Rect box = dealPopupRect(w);
    panel(box);
    titleBar(box, pickLanguage(language, "거래 요청", "交易请求"));
    int32_t y = 248;
    // With the panel graphics the title bar's height comes from windowTitleRect, so the text
    // starts 14 below it; otherwise the fixed y of 248 applies.
    if (hasWinPanel()) {
        const Rect title = windowTitleRect(box, 80);
        y = title.y + title.h + 14;
    }
    const int32_t x = dealPopupCentreX(w);
    assets.drawText(formatText(pickLanguage(language, "%s님이 거래를 청했어요", "%s 请求与你交易"), d.requesterName.c_str()), x,
                    y, textWhite, 18, true, true);
    assets.drawText(formatText(pickLanguage(language, "%d초", "%d 秒"), dealCountdownShown(d.requestSeconds)), x, y + 32,
                    textGrey, 15, true);
    button(dealAcceptRect(w), pickLanguage(language, "수락", "接受"), true);
    button(dealDeclineRect(w), pickLanguage(language, "거절", "拒绝"), false);
}

// Returns true for a tap anywhere inside the box, also between the buttons, so the caller can tell
// that the popup took it. Outside the box, or with no request waiting, it returns false.
bool Game::onTradeRequestPopupClick(Point unitsPoint) {
    DealState& d = trade.deal;
    if (d.requesterId == 0) return false;
    UiScaleScope units;
    const int32_t w = ScreenMetrics::width;
    const Point p = unitsPoint;
    if (!dealPopupRect(w).contains(p.x, p.y)) return false;
    if (dealAcceptRect(w).contains(p.x, p.y)) {
        // The packet needs the requester's id, so it is built before the id is set to 0. That 0
        // hides the popup at once and keeps a request from being answered twice.
        send(dealRequestPacket(2, d.requesterId));
        d.requesterId = 0;
    } else if (dealDeclineRect(w).contains(p.x, p.y)) {
        send(dealRequestPacket(3, d.requesterId));
        d.requesterId = 0;
    }
    return true;
}

}  // namespace kovrane
