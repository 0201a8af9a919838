/*
 * Lays out, draws and routes input for a tabbed window, with the drawing and the hit tests taking
 * their rectangles from the same functions of one frame. Drawing, clicks and the back action each
 * look at the legion storage first and at the exchange only when the storage is closed. They share
 * trade.exchange, where listingCell and then selectedRow tell which dialog has the input. A tab
 * switch changes that state and asks the server for fresh data in the same click.
 */
#include "trade/ExchangeWindow.h"

#include "core/Game.h"
#include "trade/ExchangeBuy.h"
#include "trade/ExchangeProtocol.h"
#include "trade/TradeTexts.h"
#include "trade/TradeWidgets.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"

#include <SDL.h>

#include <algorithm>

// The exchange window's frame: the legion storage goes first in the shared slot; else the header,
// the tabs and the current tab, with the dialogs over everything. Clicks go to the open dialog alone.
namespace kovrane {

// The 56 is both margins together. Edges 40 and 1240 give C = 1144, so content runs from L + 28 =
// 68 to 1212, which is R - 28.
ExchangeFrame exchangeFrame(int32_t safeLeft, int32_t safeRight, int32_t viewWidth) {
    return ExchangeFrame{safeLeft, safeRight, safeRight - safeLeft - 56, viewWidth};
}

ExchangeFrame exchangeFrame() { return exchangeFrame(safeLeftEdge(), safeRightEdge(), ScreenMetrics::width); }

Rect exchangeWindowRect(const ExchangeFrame& f) { return Rect{f.L, 8, f.R - f.L, 624}; }

// The step of 178 is a 170-wide tab plus an 8-unit gap. With L = 40, tab 2 starts at 40 + 28 + 356
// = 424. A click in a gap hits no tab and falls through to the current tab's handler.
Rect exchangeTabRect(const ExchangeFrame& f, int32_t tab) { return Rect{f.L + 28 + 178 * tab, 106, 170, 52}; }

Rect exchangeCloseRect(const ExchangeFrame& f) { return Rect{f.R - 72, 16, 56, 56}; }

// Outside a town the tax is left out altogether. The owner form needs both a fortress id and a
// legion name; either one missing gives the "no owner" form. The values are passed as text in
// placeholder order, even for a %d, so translations must keep that order.
std::string exchangePlaceLine(const ExchangeState& ex, const std::string& fortressName, bool chinese) {
    if (!ex.inTown) return chinese ? "城镇外 · 仅可浏览" : "마을 밖 · 구경만";
    const std::string tax = std::to_string(ex.taxRate);
    std::string line;
    if (ex.placeFortressId != 0 && !ex.placeLegion.empty()) {
        const char* format = ex.placeIsTown ? (chinese ? "本城镇：%s要塞（军团 %s）· 税率 %d%%"
                                                       : "이 마을: %s 포트리스 (군단 %s) · 세율 %d%%")
                                            : (chinese ? "此处：%s要塞（军团 %s）· 税率 %d%%"
                                                       : "이곳: %s 포트리스 (군단 %s) · 세율 %d%%");
        line = fillText(format, {fortressName, ex.placeLegion, tax}, 511);
    } else {
        const char* format = ex.placeIsTown ? (chinese ? "本城镇：无主 · 税率 %d%%" : "이 마을: 주인 없음 · 세율 %d%%")
                                            : (chinese ? "此处：无主 · 税率 %d%%" : "이곳: 주인 없음 · 세율 %d%%");
        line = fillText(format, {tax}, 511);
    }
    // This needs only the fortress id, so it can also follow the "no owner" form. A total of 0 is
    // still shown; a negative one hides the part.
    if (ex.placeFortressId != 0 && ex.accumulatedTax >= 0)
        line += fillText(chinese ? " · 累计税金 %s DN（%d分钟后结算）" : " · 쌓인 세금 %s DN (%d분 뒤 정산)",
                         {moneyText(ex.accumulatedTax), std::to_string(ex.settleMinutes)}, 511);
    return line;
}

std::string exchangeTabLabel(const ExchangeState& ex, int32_t tab, bool chinese) {
    switch (tab) {
    case 0: return chinese ? "购买" : "사기";
    case 1:
        return std::string(chinese ? "出售" : "팔기") + " " + std::to_string(ex.listingCount) + "/" +
               std::to_string(ex.listingMax);
    case 2: {
        std::string label = chinese ? "结算箱" : "정산함";
        // The count appears only above zero, unlike the sell tab, which shows its count even at 0.
        if (ex.settlementCount > 0) label += " " + std::to_string(ex.settlementCount);
        return label;
    }
    default: return "";
    }
}

void Game::drawExchangeWindow() {
    reportWindowDraw("exchange");
    if (trade.legionStorage.open) {
        drawLegionStorageWindow();
        return;
    }
    const ExchangeState& ex = trade.exchange;
    if (!ex.open) return;
    const bool zh = language == 1;
    const ExchangeFrame f = exchangeFrame();
    drawWindowFrame(exchangeWindowRect(f), zh ? "交易所" : "거래소");

    const std::string money = std::string(zh ? "身上金钱 " : "가진 돈 ") + moneyText(items.money) + " DN";
    // The money is drawn first because its width limits the place line. With C = 1144 and 200
    // units of money, the place line gets 1144 - 200 - 16 = 928.
    const int32_t moneyWidth = drawTextRightAligned(assets, money, f.L + 28 + f.C, 74, tradecolour::paleBlue, 17);
    drawTextShrunk(exchangePlaceLine(ex, fortressName(ex.placeFortressId), zh), f.L + 28, 72, f.C - moneyWidth - 16,
                   18, ex.inTown ? tradecolour::gold : tradecolour::grey, 13);

    for (int32_t i = 0; i < 3; ++i) windowButton(exchangeTabRect(f, i), exchangeTabLabel(ex, i, zh), i == ex.tab, true);

    switch (ex.tab) {
    case 0: drawExchangeBuyTab(); break;
    case 1: drawExchangeSellTab(); break;
    case 2: drawExchangeSettlementTab(); break;
    default: break;
    }
    // The dialogs last, over everything; at most one is open.
    if (ex.listingCell >= 0) drawListingDialog();
    else if (ex.selectedRow >= 0 && ex.selectedRow < static_cast<int32_t>(ex.marketRows.size())) drawPurchaseDialog();
}

// Returns false when both windows are closed. With the exchange open it returns true wherever the
// click lands, so a miss is used up too.
bool Game::onExchangeClick(uint64_t packed) {
    if (trade.legionStorage.open) {
        onLegionStorageClick(unpackClick(packed));
        return reportWindowClick("exchange", true);
    }
    ExchangeState& ex = trade.exchange;
    if (!ex.open) return false;
    reportWindowClick("exchange", true);
    const Point p = unpackClick(packed);
    const ExchangeFrame f = exchangeFrame();

    // Runs before the dialog checks, so a click that goes to a dialog also ends the search entry.
    if (!exchangeSearchFieldRect(exchangeBuyLayout(f)).contains(p.x, p.y)) endEntry(*this, TextEntry::exchangeSearch);
    if (ex.listingCell >= 0) {
        onListingDialogClick(p);
        return true;
    }
    if (ex.selectedRow >= 0) {
        onPurchaseDialogClick(p);
        return true;
    }
    if (exchangeCloseRect(f).contains(p.x, p.y)) {
        closeExchange(1);
        return true;
    }
    for (int32_t i = 0; i < 3; ++i) {
        if (!exchangeTabRect(f, i).contains(p.x, p.y)) continue;
        if (i == ex.tab) return true;
        ex.tab = i;
        if (i == 0) {
            // A negative serverPage becomes page 0, while 3 stays 3. The page and the retry count
            // are set before the refresh that follows.
            ex.requestPage = std::max(ex.serverPage, 0);
            ex.retries = 0;
            refreshExchange();
        } else {
            // Not paced: the own listings and the settlement box should be current at once.
            send(exchangeRequest(1));
        }
        return true;
    }
    switch (ex.tab) {
    case 0: onExchangeBuyTabClick(p); break;
    case 1: onExchangeSellTabClick(p); break;
    case 2: onExchangeSettlementClick(p); break;
    default: break;
    }
    return true;
}

// Closes one layer per call: an open dialog first, the window on the next call. The typed text is
// cleared with its dialog, so it is not left over for the next one.
bool Game::exchangeBack() {
    LegionStorage& storage = trade.legionStorage;
    if (storage.open) {
        if (storage.dnDialog != 0) {
            storage.dnDialog = 0;
            storage.dnText.clear();
        } else {
            closeExchange(1);
        }
        return true;
    }
    ExchangeState& ex = trade.exchange;
    if (!ex.open) return false;
    if (ex.listingCell >= 0) {
        ex.listingCell = -1;
        ex.priceText.clear();
    } else if (ex.selectedRow >= 0) {
        ex.selectedRow = -1;
    } else {
        closeExchange(1);
    }
    return true;
}

}  // namespace kovrane
