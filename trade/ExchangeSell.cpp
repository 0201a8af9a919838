/*
 * Works out listing prices, taxes and layouts, draws the sell tab, the listing dialog and the
 * settlement box, and turns taps on them into state changes or server requests. A drawer and its
 * click handler build their rectangles from the same functions, so a button is tested where it was
 * drawn. The state they share is trade.exchange: a tap on a filled bag cell stores that cell with
 * a starting amount and mode, the dialog's buttons then edit the amount, the mode and the typed
 * digits, and listingPrice derives the total from these for both drawing and sending. Taps that
 * withdraw, list or collect just send a request and leave the lists as they are.
 */
#include "trade/ExchangeSell.h"
#include "core/Language.h"

#include "assets/Assets.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "items/ItemTexts.h"
#include "net/Messages.h"
#include "trade/ExchangeProtocol.h"
#include "trade/TradeTexts.h"
#include "trade/TradeWidgets.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

// The exchange's sell tab (own listings, the bag and the place's terms), the listing dialog with its
// price keypad, and the settlement box. The server checks every listing and payout; these only ask.
namespace kovrane {

// --- Price rules ---

int64_t listingPriceValue(const std::string& text) {
    int64_t v = 0;
    for (size_t i = 0; i < text.size() && i < listingPriceDigits; ++i) {
        // A character that is no digit ends the number instead of being skipped: "12a4" gives 12,
        // and a text that starts with a letter gives 0.
        if (text[i] < '0' || text[i] > '9') break;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

namespace {

// a x b for a, b >= 0, held at most; ten typed digits times a large stack would not fit 64 bits.
int64_t exsellProductAtMost(int64_t a, int64_t b, int64_t most) {
    // The product is compared in 128 bits before it is narrowed. 9,999,999,999 x 2,000,000,000 is
    // about 2 x 10^19, while a signed 64-bit value ends near 9.2 x 10^18, so a 64-bit product
    // would overflow before the cap could act.
    const __int128 p = static_cast<__int128>(a) * b;
    return p > most ? most : static_cast<int64_t>(p);
}

}  // namespace

ListingPrice listingPrice(const ExchangeState& ex, const ItemRecord& item) {
    ListingPrice p;
    // The amount is held to the stack as it is now, which may have shrunk since the dialog opened.
    // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow.
    p.amount = std::clamp(ex.listingAmount, 1, std::max(item.count, 1));
    // Unit mode counts for stacks of two or more; for a single item the typed price is the total
    // even if unitPriceMode is still set.
    p.unit = ex.unitPriceMode && item.count >= 2;
    p.typed = listingPriceValue(ex.priceText);
    // The cap here is the 64-bit maximum and not listingPriceMost: a total that is too high has to
    // stay too high, so that listingTotalAllowed refuses it. Capping at listingPriceMost would
    // turn it into a valid price the player never typed.
    p.total = p.unit ? exsellProductAtMost(p.typed, p.amount, std::numeric_limits<int64_t>::max()) : p.typed;
    return p;
}

int64_t listingTax(int32_t taxRate, int64_t total) {
    // Multiplying before dividing keeps the fraction until the end, and the division then rounds
    // down: 5% of 199 is 995 / 100 = 9, which leaves the seller 190. The 128-bit step is needed
    // because total can be as large as the 64-bit maximum.
    return static_cast<int64_t>(static_cast<__int128>(taxRate) * total / 100);
}

int64_t listingKeyLimit(const ListingPrice& price) {
    // Rounding down keeps unit price x amount within the cap: for 11 items the limit is
    // 190,909,090, and 11 times that is 2,099,999,990. The amount from listingPrice is at least 1,
    // so the division is defined.
    return price.unit ? listingPriceMost / price.amount : listingPriceMost;
}

// Builds the text the key would give, checks it, and returns either the new text or the old one
// unchanged, so a refused key has no effect. The delete key empties the whole text rather than
// taking off one digit.
std::string pressListingPriceKey(const std::string& text, int32_t key, int64_t limit) {
    if (key == keypadDelete) return std::string();
    std::string next = text;
    // Keys 0 to 8 stand for the digits 1 to 9, so key 4 appends "5".
    if (key >= 0 && key < 9) next += static_cast<char>('1' + key);
    else if (key == keypadSpecial) next += "000";
    else if (key == keypadZero) next += "0";
    else return text;
    // The length has to be checked before the value, because listingPriceValue ignores what
    // follows the tenth digit. "12345678" with "000" has eleven digits and would otherwise be read
    // as 1,234,567,800, with one zero silently lost.
    if (next.size() > listingPriceDigits) return text;
    const int64_t v = listingPriceValue(next);
    // The lower bound refuses "0" and "000" on an empty text, so zeros cannot be typed before
    // another digit.
    if (v < 1 || v > limit) return text;
    return std::to_string(v);  // a leading zero goes
}

// Switching to the unit price and back can lose the remainder: 1000 for 3 items becomes 333 each,
// and 333 each becomes 999.
std::string convertListingPrice(const std::string& text, int32_t amount, bool toUnit) {
    const int64_t typed = listingPriceValue(text);
    // An amount below 1 counts as 1, which also keeps the division below from dividing by zero.
    amount = std::max(amount, 1);
    const int64_t v = toUnit ? typed / amount : exsellProductAtMost(typed, amount, listingPriceMost);
    // A unit price that rounds down to 0, such as 2 for 3 items, becomes an empty text, the same
    // state as nothing typed.
    return v < 1 ? std::string() : std::to_string(v);
}

int32_t sellPageCount(size_t rows) {
    const size_t per = static_cast<size_t>(sellRowsPerPage);
    // Adding per - 1 rounds up: 11 rows give 15 / 5 = 3 pages. No rows would give 0, which the
    // outer max lifts to 1, and the bound of 1000 is applied before the cast so that a huge count
    // still fits 32 bits.
    return std::max<int32_t>(1, static_cast<int32_t>(std::min<size_t>((rows + per - 1) / per, 1000)));
}

std::string settlementTimeText(int64_t time) {
    // The check comes before the cast because time_t may be narrower than 64 bits on some
    // platforms, where the cast would change the value.
    if (time < std::numeric_limits<time_t>::min() || time > std::numeric_limits<time_t>::max()) return std::string();
    const time_t t = static_cast<time_t>(time);
    std::tm local{};
    // localtime_r writes to the caller's own struct instead of a shared static one, and returns
    // null when the time cannot be expressed as a calendar date.
    if (!localtime_r(&t, &local)) return std::string();
    char buffer[32];
    if (std::strftime(buffer, sizeof buffer, "%m-%d %H:%M", &local) == 0) return std::string();
    return buffer;
}

// --- Layout ---

SellLayout sellLayout(int32_t left, int32_t right) {
    // For edges 0 and 1280 this gives C = 1224, S = 685, Xb = 735, Wb = 517 and P = 64. The
    // listings start 28 from the left edge, a gap of 22 follows, and Xb + Wb ends 28 before the
    // right edge.
    SellLayout l;
    l.L = left;
    l.R = right;
    l.C = right - left - 56;
    l.S = l.C * 56 / 100;
    l.Xb = left + l.S + 50;
    l.Wb = right - left - l.S - 78;
    // Six cells need five gaps of 10, hence the 50. On a wide view the cell stops at 64: a width
    // of 517 would allow 77.
    l.P = std::min((l.Wb - 50) / 6, 64);
    return l;
}

// Rows are 70 high and 76 apart, so the fifth ends at 210 + 304 + 70 = 584. The offset of 9 in
// withdrawButtonRect centres its 52-high button in the row, so the two have to change together.
Rect ownListingRowRect(const SellLayout& l, int32_t row) { return Rect{l.L + 28, 210 + 76 * row, l.S, 70}; }
Rect withdrawButtonRect(const SellLayout& l, int32_t row) { return Rect{l.L + l.S - 86, 219 + 76 * row, 104, 52}; }
Rect sellPageBackRect(const SellLayout& l) { return Rect{l.L + l.S - 176, 160, 64, 50}; }
Rect sellPageForwardRect(const SellLayout& l) { return Rect{l.L + l.S - 36, 160, 64, 50}; }
Rect sellBagCellRect(const SellLayout& l, int32_t i) {
    // The remainder picks the column and the quotient the row. With P = 64, cell 8 is column 2 of
    // row 1, at Xb + 148 and y 284.
    return Rect{l.Xb + (l.P + 10) * (i % 6), 210 + (l.P + 10) * (i / 6), l.P, l.P};
}
Rect sellBagPillRect(const SellLayout& l) { return Rect{l.Xb + l.Wb / 2 - 52, 168, 104, 28}; }
Rect collectAllRect(const SellLayout& l) { return Rect{l.R - 228, 162, 200, 52}; }
// The two page buttons leave 76 units between them, from R - 380 to R - 304. The settlement tab
// centres its page text at R - 342, the middle of that gap, so moving a button means moving the
// text.
Rect settlementPageBackRect(const SellLayout& l) { return Rect{l.R - 444, 162, 64, 52}; }
Rect settlementPageForwardRect(const SellLayout& l) { return Rect{l.R - 304, 162, 64, 52}; }
Rect settlementRowRect(const SellLayout& l, int32_t row) { return Rect{l.L + 28, 224 + 76 * row, l.C, 70}; }
Rect collectButtonRect(const SellLayout& l, int32_t row) { return Rect{l.R - 158, 233 + 76 * row, 120, 52}; }

Rect listingDialogRect(int32_t w) { return Rect{w / 2 - 370, 70, 740, 500}; }
Rect listingStepRect(int32_t w, int32_t button) {
    // The wide step from 118 to 260 leaves room between the second and third button for the amount
    // text. The clamp below keeps a wrong button number from reading outside the table.
    static const int32_t offsets[4] = {60, 118, 260, 318};
    return Rect{w / 2 - 338 + offsets[std::clamp(button, 0, 3)], 220, 54, 52};
}
Rect listingUnitModeRect(int32_t w) { return Rect{w / 2 - 338, 282, 182, 52}; }
Rect listingWholeModeRect(int32_t w) { return Rect{w / 2 - 148, 282, 182, 52}; }
// Keys fill three columns from left to right, with gaps of 8 both ways: key 4 is in column 1 of
// row 1, at w / 2 + 156 and y 206.
Rect listingKeyRect(int32_t w, int32_t key) { return Rect{w / 2 + 62 + 94 * (key % 3), 146 + 60 * (key / 3), 86, 52}; }
Rect listingSubmitRect(int32_t w) { return Rect{w / 2 + 184, 486, 154, 56}; }
Rect listingCancelRect(int32_t w) { return Rect{w / 2 + 62, 486, 110, 56}; }

// --- The windows ---

namespace {

std::string exsellMoney(int64_t value) { return moneyText(value) + " DN"; }

bool exsellHit(Rect r, Point p) { return r.contains(p.x, p.y); }

SellLayout exsellLayout() { return sellLayout(safeLeftEdge(), safeRightEdge()); }

int32_t exsellFirstBagCell(const Game& g) {
    const ItemGrid& grid = g.items.bagScroll;
    // The cast drops the partly scrolled row: with a row height of 74 and a scroll of 200 the
    // result is row 2, so cell 12. The max avoids dividing by zero when the row height is 0.
    return 6 * static_cast<int32_t>(grid.scroll / static_cast<float>(std::max(grid.rowHeight, 1)));
}

// The listing dialog's bag item, or none when its cell is no bag cell or holds nothing.
const ItemRecord* listingItem(const Game& g) {
    const int32_t cell = g.trade.exchange.listingCell;
    if (cell < 0 || cell >= bagCells) return nullptr;
    const ItemRecord& r = g.items.bag[static_cast<size_t>(cell)];
    // The pointer leads straight into the bag, so it shows what the cell holds at the moment of
    // the call. Fetch it again for each draw or tap instead of keeping it.
    return r.itemId >= 0 && r.count > 0 ? &r : nullptr;
}

void closeListingDialog(ExchangeState& ex) {
    // Cell -1 is what makes listingItem return none. Amount and mode may keep old values, because
    // the next tap on a bag cell sets both again.
    ex.listingCell = -1;
    ex.priceText.clear();
}

// Seconds left of an own listing now: as its page said, less the whole seconds since it arrived.
int32_t ownListingSecondsLeft(const ExchangeListing& row, float now, float ownTime) {
    // Whole seconds are taken off: with 3600 left on arrival, 12.7 seconds later shows 3588. The
    // result goes below 0 once the time has run out, and the 64-bit difference is clamped before
    // it is narrowed.
    const int64_t elapsed = static_cast<int64_t>(std::floor(now - ownTime));
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{row.secondsLeft} - elapsed,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// "<", ">" and "page / pages" of a paged list; the caller draws them only with two pages or more.
void drawExsellPager(Game& g, Rect back, Rect forward, int32_t page, int32_t pages) {
    // The conditions mirror those in clickExsellPager, so a button's last argument is false
    // exactly when a tap on it would not move the page.
    g.windowButton(back, "<", false, page > 0);
    g.windowButton(forward, ">", false, page + 1 < pages);
}

// Steps a page by the "<" and ">" of a paged list; true when the tap was on one of them.
bool clickExsellPager(Point p, Rect back, Rect forward, int32_t& page, int32_t pages) {
    // A tap on either button counts as handled even when there is no page to go to, so the caller
    // does not go on to test what else lies there. The page is changed in place in the caller's
    // state.
    if (exsellHit(back, p)) {
        if (page > 0) --page;
        return true;
    }
    if (exsellHit(forward, p)) {
        if (page + 1 < pages) ++page;
        return true;
    }
    return false;
}

}  // namespace

void Game::drawExchangeSellTab() {
    ExchangeState& ex = trade.exchange;
    const SellLayout l = exsellLayout();
    const int32_t listings = static_cast<int32_t>(ex.ownListings.size());
    assets.drawText(formatText(pickLanguage(language, "내가 올린 물건  %d / %d", "我上架的物品  %d / %d"), listings,
                               ex.listingMax),
                    l.L + 32, 172, tradecolour::paleBlue, 18, false, true);

    const int32_t pages = sellPageCount(ex.ownListings.size());
    if (pages >= 2) {
        drawExsellPager(*this, sellPageBackRect(l), sellPageForwardRect(l), ex.sellPage, pages);
        const Rect back = sellPageBackRect(l), forward = sellPageForwardRect(l);
        drawTextFit(formatText("%d / %d", ex.sellPage + 1, pages),
                    Rect{back.x + back.w, back.y, forward.x - back.x - back.w, back.h}, 17, tradecolour::paleBlue, 1,
                    12);
    }

    for (int32_t j = 0; j < sellRowsPerPage; ++j) {
        // Page 2, row 3 is listing 13. The max keeps a negative page from turning into a huge
        // unsigned index.
        const size_t index = static_cast<size_t>(j) + 5 * static_cast<size_t>(std::max(ex.sellPage, 0));
        if (index >= ex.ownListings.size()) break;
        const ExchangeListing& row = ex.ownListings[index];
        const Rect r = ownListingRowRect(l, j), button = withdrawButtonRect(l, j);
        drawListRow(r, false);
        drawWindowItemSlot(Rect{r.x + 8, r.y + 4, 62, 62}, &row.item, false);
        // The price is drawn before the label because its width decides how much room the label
        // has. The 110 below is made up of the label's offset of 80, the price's margin of 14 and
        // a gap of 16.
        const int32_t priceWidth =
            drawTextRightAligned(assets, exsellMoney(row.price), button.x - 14, r.y + 9, tradecolour::gold, 18);
        const auto [label, colour] = itemLabel(row.item.itemId, row.item);
        assets.drawText(fitWithEllipsis(assets, label, button.x - priceWidth - r.x - 110, 17), r.x + 80, r.y + 9,
                        colour, 17, false, true);
        assets.drawText(formatText(pickLanguage(language, "%d개", "%d个"), row.item.count), r.x + 80, r.y + 40,
                        tradecolour::grey, 15, false, true);
        drawTextRightAligned(assets,
                             remainingTimeText(ownListingSecondsLeft(row, now, ex.ownTime), language == 1),
                             button.x - 14, r.y + 41, tradecolour::paleBlue, 15);
        windowButton(button, pickLanguage(language, "내리기", "下架"), false, ex.inTown);
    }
    if (ex.ownListings.empty()) {
        const Rect r = ownListingRowRect(l, 0);
        drawListRow(r, false);
        assets.drawText(pickLanguage(language, "올린 물건이 없어요", "没有上架的物品"), r.x + r.w / 2, r.y + 22,
                        tradecolour::grey, 17, true, true);
    }

    // The bag: four rows of six in view, a fifth for a row the scroll shows in part.
    assets.drawText(pickLanguage(language, "인벤토리", "背包"), l.Xb, 172, tradecolour::paleBlue, 18, false, true);
    drawPagePill(sellBagPillRect(l));
    // Cells 0, 6 and 23 are the first cell, the start of the second row and the end of the fourth.
    // The returned offset is taken off every cell's y below, so that a partly scrolled row is
    // drawn shifted.
    const int32_t offset = beginBagGrid(sellBagCellRect(l, 0), sellBagCellRect(l, 6), sellBagCellRect(l, 23));
    const int32_t first = exsellFirstBagCell(*this), open = items.usableBagCells();
    for (int32_t i = 0; i < 30; ++i) {
        const int32_t cell = first + i;
        if (cell >= open || cell >= bagCells) break;
        Rect rect = sellBagCellRect(l, i);
        rect.y -= offset;
        if (cellClippedOut(rect)) continue;
        const ItemRecord& item = items.bag[static_cast<size_t>(cell)];
        // Slots can be pressed just where trading is allowed, in step with the click handler,
        // which ignores the bag elsewhere.
        if (ex.inTown)
            pressableItemSlot(rect, item, cell == ex.listingCell);
        else
            drawWindowItemSlot(rect, &item, false);
    }
    endBagGrid();

    // The place's terms under the bag, while they fit above the window's foot.
    const Rect last = sellBagCellRect(l, 23);
    // With P = 64 the fourth row ends at 496, so the terms start at 522.
    int32_t y = last.y + last.h + 26;
    struct TermRow {
        std::string label, value;
        uint32_t colour;
    };
    std::vector<TermRow> terms;
    if (ex.inTown)
        terms.push_back({ex.placeIsTown ? pickLanguage(language, "이 마을 세율", "本城镇税率")
                                        : pickLanguage(language, "이곳 세율", "此处税率"),
                         std::to_string(ex.taxRate) + "%", tradecolour::gold});
    terms.push_back({pickLanguage(language, "올려 두는 시간 · 수수료", "上架时间 · 手续费"),
                     durationText(ex.listingDuration, language == 1) + pickLanguage(language, " · 없음", " · 免费"),
                     tradecolour::white});
    for (const TermRow& t : terms) {
        // y + 30 is the lower edge of the 40-high plate, which starts at y - 10. A term that would
        // pass 618 is left out together with those after it.
        if (y + 30 > 618) break;
        drawListRow(Rect{l.Xb, y - 10, l.Wb, 40}, false);
        assets.drawText(t.label, l.Xb + 16, y, tradecolour::paleBlue, 16, false, true);
        drawTextRightAligned(assets, t.value, l.Xb + l.Wb - 16, y - 1, t.colour, 17);
        y += 46;
    }
}

void Game::onExchangeSellTabClick(Point p) {
    ExchangeState& ex = trade.exchange;
    const SellLayout l = exsellLayout();
    const int32_t pages = sellPageCount(ex.ownListings.size());
    if (pages >= 2 && clickExsellPager(p, sellPageBackRect(l), sellPageForwardRect(l), ex.sellPage, pages)) return;

    for (int32_t j = 0; j < sellRowsPerPage; ++j) {
        const size_t index = static_cast<size_t>(j) + 5 * static_cast<size_t>(std::max(ex.sellPage, 0));
        if (index >= ex.ownListings.size()) break;
        // The request below names the listing by its id and not by its place in the list, so it
        // still means the same listing if the server's list has changed in the meantime.
        if (!exsellHit(withdrawButtonRect(l, j), p)) continue;
        if (!ex.inTown) requestExchangeState();  // learn whether trading is allowed here now
        else send(exchangeIdRequest(4, ex.ownListings[index].id));
        return;
    }

    if (!ex.inTown) return;
    const int32_t first = exsellFirstBagCell(*this), open = items.usableBagCells();
    for (int32_t i = 0; i < 24; ++i) {
        if (!exsellHit(sellBagCellRect(l, i), p)) continue;
        const int32_t cell = first + i;
        // The scrolled cell number is checked against both the usable cells and the bag's size
        // before it is used as an index.
        if (cell >= open || cell >= bagCells) return;
        const ItemRecord& item = items.bag[static_cast<size_t>(cell)];
        if (item.itemId < 0 || item.count <= 0) return;
        // Storing the cell gives the dialog its item. It starts with the whole stack, no price,
        // and unit mode for a stack of two or more.
        ex.listingCell = cell;
        ex.listingAmount = item.count;
        ex.priceText.clear();
        ex.unitPriceMode = item.count > 1;
        return;
    }
}

void Game::drawListingDialog() {
    ExchangeState& ex = trade.exchange;
    const ItemRecord* item = listingItem(*this);
    if (!item) return;
    const int32_t W = ScreenMetrics::width, c = W / 2;
    const int32_t count = item->count;
    // The stored amount itself is corrected here, and again in the click handler, so that stepping
    // starts from a number the stack can still supply.
    ex.listingAmount = std::clamp(ex.listingAmount, 1, std::max(count, 1));
    const ListingPrice price = listingPrice(ex, *item);
    const int64_t tax = listingTax(ex.taxRate, price.total);

    drawWindowFrame(listingDialogRect(W), pickLanguage(language, "물건 올리기", "上架物品"));
    drawWindowItemSlot(Rect{c - 338, 146, 64, 64}, item, false);
    TipLines tips;
    itemTipLines(item->itemId, item, tips);
    if (!tips.empty())
        assets.drawText(fitWithEllipsis(assets, tips[0].text, 292, 20), c - 258, 150, tradecolour::gold, 20, false,
                        true);
    if (tips.size() > 1)
        assets.drawText(fitWithEllipsis(assets, tips[1].text, 292, 15), c - 258, 180, tradecolour::grey, 15, false,
                        true);

    assets.drawText(pickLanguage(language, "개수", "数量"), c - 338, 234, tradecolour::paleBlue, 17, false, true);
    // A single item gets neither the amount stepper nor the mode buttons, and the click handler
    // skips both for it as well.
    if (count < 2) {
        drawTextRightAligned(assets, "1", c + 18, 232, tradecolour::gold, 21);
    } else {
        for (int32_t i = 0; i < 4; ++i) windowButton(listingStepRect(W, i), tradeStepLabel(i), false, true);
        drawTextFit(formatText("%d / %d", price.amount, count), Rect{c - 164, 220, 84, 52}, 21, tradecolour::gold, 1,
                    12);
    }

    if (count >= 2) {
        windowButton(listingUnitModeRect(W), pickLanguage(language, "한 개 값", "单价"), price.unit, true);
        windowButton(listingWholeModeRect(W), pickLanguage(language, "값 (모두)", "价格（全部）"), !price.unit, true);
    } else {
        assets.drawText(pickLanguage(language, "값", "价格"), c - 338, 310, tradecolour::paleBlue, 16, false, true);
    }

    drawListRow(Rect{c - 338, 344, 372, 60}, false);
    drawTextRightAligned(assets, exsellMoney(price.typed), c + 16, 358,
                         price.typed < 1 ? tradecolour::grey : tradecolour::white, 26);

    // The total can turn red although the keypad enforces a limit, because that limit is applied
    // when a key is pressed. At 700,000,000 each, 3 items just fit; stepping up to 4 gives
    // 2,800,000,000.
    if (price.unit) {
        assets.drawText(pickLanguage(language, "값 (모두)", "价格（全部）"), c - 338, 416, tradecolour::paleBlue, 16, false,
                        true);
        drawTextRightAligned(assets, exsellMoney(price.total), c + 34, 414,
                             price.total <= listingPriceMost ? tradecolour::gold : tradecolour::red, 18);
    } else if (count > 1 && price.amount > 1 && ex.unitPriceAllowed && price.total > 0) {
        // The unit price is shown when the total divides evenly: 999 for 3 shows 333, while 1000
        // for 3 leaves a remainder and shows the text of result 28 instead.
        if (price.total % price.amount != 0) {
            drawTextRightAligned(assets, exchangeResultText(28, 0, 0, 0, std::string()), c + 34, 416,
                                 tradecolour::grey, 16);
        } else {
            assets.drawText(pickLanguage(language, "한 개 값", "单价"), c - 338, 416, tradecolour::paleBlue, 16, false, true);
            drawTextRightAligned(assets, exsellMoney(price.total / price.amount), c + 34, 414, tradecolour::white, 18);
        }
    }

    assets.drawText(pickLanguage(language, "받을 돈", "实得"), c - 338, 452, tradecolour::paleBlue, 17, false, true);
    drawTextRightAligned(assets, exsellMoney(price.total - tax), c + 34, 446, tradecolour::green, 22);

    std::string place = fortressName(ex.placeFortressId);
    if (place.empty()) place = pickLanguage(language, "주인 없음", "无主");
    drawTextRightAligned(assets,
                         formatText(pickLanguage(language, "세금 %d%% (%s) -%s DN · %s · 수수료 없음", "税率 %d%%（%s）-%s DN · %s · 免手续费"),
                                    ex.taxRate, place.c_str(), moneyText(tax).c_str(),
                                    durationText(ex.listingDuration, language == 1).c_str()),
                         c + 34, 484, tradecolour::grey, 14);

    for (int32_t key = 0; key < 12; ++key)
        windowButton(listingKeyRect(W, key), tradeKeypadLabel(TradeKeypad::price, key, language == 1), false, true);

    // The list button needs a place that allows trading, a total within the cap, and fewer own
    // listings than the maximum.
    const bool canList = ex.inTown && listingTotalAllowed(price.total) &&
                         static_cast<int64_t>(ex.ownListings.size()) < ex.listingMax;
    windowButton(listingSubmitRect(W), pickLanguage(language, "올리기", "上架"), true, canList);
    windowButton(listingCancelRect(W), pickLanguage(language, "취소", "取消"), false, true);
}

void Game::onListingDialogClick(Point p) {
    ExchangeState& ex = trade.exchange;
    const ItemRecord* item = listingItem(*this);
    // The item may have left its cell while the dialog was open. Nothing is drawn then, and the
    // next tap that arrives here resets the dialog's state.
    if (!item) {
        closeListingDialog(ex);
        return;
    }
    const int32_t W = ScreenMetrics::width;
    if (exsellHit(listingCancelRect(W), p) || exsellHit(closeButtonRect(listingDialogRect(W)), p)) {
        closeListingDialog(ex);
        return;
    }
    const int32_t count = item->count;
    ex.listingAmount = std::clamp(ex.listingAmount, 1, std::max(count, 1));
    if (count > 1) {
        for (int32_t i = 0; i < 4; ++i) {
            if (!exsellHit(listingStepRect(W, i), p)) continue;
            ex.listingAmount = tradeStep(ex.listingAmount, tradeSteps[i], count);
            return;
        }
        const bool unitTap = exsellHit(listingUnitModeRect(W), p), wholeTap = exsellHit(listingWholeModeRect(W), p);
        if (unitTap || wholeTap) {
            // A tap on the mode already chosen must not convert again: 900 for 3 items becomes 300
            // each, and a second division would make it 100.
            if (unitTap != ex.unitPriceMode) {
                ex.priceText = convertListingPrice(ex.priceText, ex.listingAmount, unitTap);
                ex.unitPriceMode = unitTap;
            }
            return;
        }
    }
    for (int32_t key = 0; key < 12; ++key) {
        if (!exsellHit(listingKeyRect(W, key), p)) continue;
        // The limit is worked out anew for each key, because the amount or the mode may have
        // changed since the last one.
        ex.priceText = pressListingPriceKey(ex.priceText, key, listingKeyLimit(listingPrice(ex, *item)));
        return;
    }
    if (exsellHit(listingSubmitRect(W), p)) {
        // Outside a trading place the tap asks for the current state instead of listing, and the
        // dialog stays open with its price.
        if (!ex.inTown) {
            requestExchangeState();
            return;
        }
        // The check on the total has to come before the cast to 32 bits: the cap of 2,100,000,000
        // fits an unsigned 32-bit value, while an unchecked total might not.
        const ListingPrice price = listingPrice(ex, *item);
        // The dialog stays until the server's result; the server also holds the listing limit.
        if (listingTotalAllowed(price.total))
            sendExchangeListing(msg::ExchangeRequest, ex.listingCell, item->itemId, price.amount,
                                static_cast<uint32_t>(price.total));
    }
}

void Game::drawExchangeSettlementTab() {
    ExchangeState& ex = trade.exchange;
    const SellLayout l = exsellLayout();
    // The sum is kept in 64 bits because a few 32-bit amounts together can pass the 32-bit range.
    int64_t owed = 0;
    for (const SettlementRow& row : ex.settlement) owed += row.amount;
    assets.drawText(formatText(pickLanguage(language, "정산함 %d개 · 받을 돈 %s DN", "结算箱 %d项 · 待领取 %s DN"),
                               static_cast<int32_t>(ex.settlement.size()), moneyText(owed).c_str()),
                    l.L + 32, 174, tradecolour::paleBlue, 18, false, true);
    windowButton(collectAllRect(l), pickLanguage(language, "모두 찾기", "全部领取"), true,
                 !ex.settlement.empty() && ex.inTown);

    const int32_t pages = sellPageCount(ex.settlement.size());
    if (pages >= 2) {
        drawExsellPager(*this, settlementPageBackRect(l), settlementPageForwardRect(l), ex.settlementPage, pages);
        assets.drawText(formatText("%d / %d", ex.settlementPage + 1, pages), l.R - 342, 175, tradecolour::paleBlue, 17,
                        true, true);
    }

    for (int32_t j = 0; j < sellRowsPerPage; ++j) {
        const size_t index = static_cast<size_t>(j) + 5 * static_cast<size_t>(std::max(ex.settlementPage, 0));
        if (index >= ex.settlement.size()) break;
        const SettlementRow& row = ex.settlement[index];
        const Rect r = settlementRowRect(l, j), button = collectButtonRect(l, j);
        drawListRow(r, false);
        // An entry without an item passes null instead of its placeholder record, whose item id is
        // -1.
        drawWindowItemSlot(Rect{r.x + 8, r.y + 4, 62, 62}, row.hasItem ? &row.item : nullptr, false);

        const char* kind = row.kind == 1   ? pickLanguage(language, "팔림", "已售出")
                           : row.kind == 2 ? pickLanguage(language, "시간 끝", "已过期")
                                           : pickLanguage(language, "내림", "已下架");
        const uint32_t kindColour = row.kind == 1   ? tradecolour::green
                                    : row.kind == 2 ? tradecolour::gold
                                                    : tradecolour::paleBlue;
        // Both widths are needed before the label can be fitted between them. The 124 below is the
        // label's offset of 88 after the kind, the amount's margin of 16 and a gap of 20.
        const int32_t kindWidth =
            assets.drawText(std::string("[") + kind + "]", r.x + 80, r.y + 9, kindColour, 17, false, true);
        const int32_t amountWidth =
            row.kind == 1
                ? drawTextRightAligned(assets, "+" + exsellMoney(row.amount), button.x - 16, r.y + 8,
                                       tradecolour::green, 18)
                : drawTextRightAligned(assets, pickLanguage(language, "물건이 돌아옴", "物品退回"), button.x - 16, r.y + 8,
                                       tradecolour::paleBlue, 18);
        if (row.hasItem) {
            const auto [label, colour] = itemLabel(row.item.itemId, row.item);
            assets.drawText(fitWithEllipsis(assets, label, button.x - amountWidth - kindWidth - r.x - 124, 17),
                            r.x + kindWidth + 88, r.y + 9, colour, 17, false, true);
        }
        std::string detail;
        if (row.kind == 1)
            detail = formatText(pickLanguage(language, "값 %s · 세금 %s · 산 사람 ", "价格 %s · 税金 %s · 买家 "),
                                moneyText(row.price).c_str(), moneyText(row.tax).c_str()) +
                     row.buyer;
        else if (row.kind == 2)
            detail = durationText(ex.listingDuration, language == 1) + pickLanguage(language, " 동안 안 팔렸어요", "未售出");
        else
            detail = pickLanguage(language, "내가 내렸어요", "我已下架");
        // The detail text starts 80 into the row and is cut 166 before the button, which leaves
        // 150 units for the time, right-aligned 16 before the button.
        assets.drawText(fitWithEllipsis(assets, detail, button.x - r.x - 246, 15), r.x + 80, r.y + 40,
                        tradecolour::grey, 15, false, true);
        drawTextRightAligned(assets, settlementTimeText(row.time), button.x - 16, r.y + 41, tradecolour::grey, 15);
        windowButton(button, pickLanguage(language, "찾기", "领取"), false, ex.inTown);
    }
    if (ex.settlement.empty()) {
        const Rect r = settlementRowRect(l, 0);
        drawListRow(r, false);
        assets.drawText(pickLanguage(language, "정산함이 비어 있어요", "结算箱是空的"), r.x + r.w / 2, r.y + 22,
                        tradecolour::grey, 17, true, true);
    }
}

void Game::onExchangeSettlementClick(Point p) {
    ExchangeState& ex = trade.exchange;
    const SellLayout l = exsellLayout();
    // A tap on this button ends here even with an empty box, where nothing is sent.
    if (exsellHit(collectAllRect(l), p)) {
        if (!ex.inTown) requestExchangeState();
        else if (!ex.settlement.empty()) send(exchangeRequest(7));
        return;
    }
    const int32_t pages = sellPageCount(ex.settlement.size());
    if (pages >= 2 &&
        clickExsellPager(p, settlementPageBackRect(l), settlementPageForwardRect(l), ex.settlementPage, pages))
        return;
    for (int32_t j = 0; j < sellRowsPerPage; ++j) {
        const size_t index = static_cast<size_t>(j) + 5 * static_cast<size_t>(std::max(ex.settlementPage, 0));
        if (index >= ex.settlement.size()) break;
        // A single entry is collected by its id, whereas the request for the whole box above
        // carries none. The page number is left alone in both cases.
        if (!exsellHit(collectButtonRect(l, j), p)) continue;
        if (ex.inTown) send(exchangeIdRequest(6, ex.settlement[index].id));
        else requestExchangeState();
        return;
    }
}

}  // namespace kovrane
