/*
 * Lays out, draws and handles the exchange's buy tab and its purchase dialog. Drawing and clicking
 * use the same rectangle functions, so a control is hit where it is shown; a moved control must be
 * moved there and not in one of the two. Both also work from trade.exchange: clicks change the
 * filters, page or selected row, and the next drawing shows the result. A valid selectedRow is
 * what makes the dialog appear, and purchaseFigures supplies both the sums it shows and the ones
 * sent. One server page holds two shown pages, with subPage choosing the half.
 */
#include "trade/ExchangeBuy.h"

#include "assets/Text.h"
#include "core/Game.h"
#include "trade/TradeTexts.h"
#include "trade/TradeWidgets.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"
#include "ui/TextEntries.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// The exchange's buy tab: categories, the search field, filters, the pager, ten market rows a page,
// and the purchase confirmation with its figures.
namespace kovrane {

// A span of 1200 gives 970 * 13 / 100 = 126 and 970 * 11 / 100 = 106 for the two button widths,
// both within their limits, and (1200 - 242) / 2 = 479 for a row. The 242 is the 202 left of the
// rows, the 12 between the columns and a right margin of 28.
ExchangeBuyLayout exchangeBuyLayout(const ExchangeFrame& frame) {
    const int32_t span = frame.R - frame.L;
    return ExchangeBuyLayout{frame, std::clamp((span - 230) * 13 / 100, 96, 136),
                             std::clamp((span - 230) * 11 / 100, 84, 116), (span - 242) / 2};
}

Rect exchangeCategoryRect(const ExchangeBuyLayout& l, int32_t category) {
    return Rect{l.frame.L + 28, 166 + 62 * category, 160, 54};
}

// The field takes what the filters and the search button leave. The 270 is 202 to its left, four
// gaps of 10 and the right margin of 28, so a change to one of those controls has to be matched
// here.
Rect exchangeSearchFieldRect(const ExchangeBuyLayout& l) {
    return Rect{l.frame.L + 202, 166, l.frame.R - l.frame.L - 3 * l.F1 - l.F2 - 270, 54};
}

Rect exchangeFilterRect(const ExchangeBuyLayout& l, int32_t filter) {
    // The 58 is the right margin of 28 and three gaps of 10: two between the filters and one
    // before the search button.
    return Rect{l.frame.R - 3 * l.F1 - l.F2 - 58 + filter * (l.F1 + 10), 166, l.F1, 54};
}

Rect exchangeSearchButtonRect(const ExchangeBuyLayout& l) { return Rect{l.frame.R - l.F2 - 28, 166, l.F2, 54}; }
Rect exchangePageBackRect(const ExchangeBuyLayout& l) { return Rect{l.frame.R - 306, 106, 64, 52}; }
Rect exchangePageForwardRect(const ExchangeBuyLayout& l) { return Rect{l.frame.R - 92, 106, 64, 52}; }
Rect exchangeInfoBoxRect(const ExchangeBuyLayout& l) { return Rect{l.frame.L + 570, 110, l.frame.R - l.frame.L - 892, 44}; }

// The box is as wide as the span less 892, so it needs a span of at least 1042 to appear. Even
// then it stays away when there is neither a daily limit nor a level the player falls short of.
bool exchangeInfoBoxShown(const ExchangeBuyLayout& l, const ExchangeState& ex, int32_t level) {
    const bool levelTooLow = ex.requiredLevel > 0 && level < ex.requiredLevel;
    return exchangeInfoBoxRect(l).w >= 150 && (ex.dailyLimit > 0 || levelTooLow);
}

// Rows run left to right, then down: row 3 is the right column of the second line, at y = 232 + 76
// = 308.
Rect exchangeRowRect(const ExchangeBuyLayout& l, int32_t row) {
    return Rect{l.frame.L + 202 + (row % 2) * (l.B + 12), 232 + 76 * (row / 2), l.B, 70};
}

std::string exchangeCategoryLabel(int32_t category, bool chinese) {
    static const char* const zh[exchangeCategories] = {"全部", "武器", "防具", "饰品", "机体·守护", "药水·消耗品", "其他"};
    static const char* const ko[exchangeCategories] = {"전부", "무기", "방어구", "액세서리", "E-BODY·가디언", "물약·소모품",
                                                       "그 밖"};
    if (category < 0 || category >= exchangeCategories) return "";
    return pickLanguage(chinese, ko[category], zh[category]);
}

std::string exchangeLevelFilterLabel(int32_t levelFilter, bool chinese) {
    switch (levelFilter) {
    case 0: return chinese ? "全部等级" : "레벨 전체";
    case 1: return formatText("Lv %d~%d", 1, 30);
    case 2: return formatText("Lv %d~%d", 31, 60);
    case 3: return formatText("Lv %d~%d", 61, 90);
    case 4: return formatText("Lv %d~%d", 91, 120);
    case 5: return formatText("Lv %d+", 121);
    default: return "";
    }
}

std::string exchangeClassLabel(int32_t classFilter, bool chinese) {
    static const char* const zh[4] = {"拳师", "法师", "剑师", "枪手"};
    static const char* const ko[4] = {"격투", "사이오닉", "도검", "총기"};
    // 255 stands for all classes; 0 to 3 are the single ones.
    if (classFilter == 255) return chinese ? "全部职业" : "모든 직업";
    if (classFilter < 0 || classFilter > 3) return "";
    return pickLanguage(chinese, ko[classFilter], zh[classFilter]);
}

std::string exchangeSortLabel(int32_t sortOrder, bool chinese) {
    static const char* const zh[3] = {"最新", "价格从低", "价格从高"};
    static const char* const ko[3] = {"새것부터", "싼 것부터", "비싼 것부터"};
    if (sortOrder < 0 || sortOrder > 2) return "";
    return pickLanguage(chinese, ko[sortOrder], zh[sortOrder]);
}

// Goes 255, 0, 1, 2, 3 and back to 255. A value outside these also falls back to 255.
int32_t nextExchangeClassFilter(int32_t classFilter) {
    if (classFilter == 255) return 0;
    return classFilter >= 0 && classFilter < 3 ? classFilter + 1 : 255;
}

// Counted from 0: server page 3 with subPage 1 is page 7, drawn as 8. While a page is on its way
// its number is shown already, so further clicks count on from there.
int32_t exchangePageShown(const ExchangeState& ex) {
    return ex.pendingPage >= 0 ? ex.pendingPage : ex.subPage + 2 * ex.serverPage;
}

// Rounds up: at ten rows a page, 21 results make (21 + 9) / 10 = 3 pages. No results still count
// as one page, so the pager reads 1 / 1. The sum is done in 64 bits so that a large total cannot
// overflow.
int32_t exchangePageCount(const ExchangeState& ex) {
    const int64_t pages = (static_cast<int64_t>(ex.totalResults) + exchangeRowsShown - 1) / exchangeRowsShown;
    return static_cast<int32_t>(std::max<int64_t>(pages, 1));
}

// A stack can be bought in part only when its price divides evenly: 4 items for 1000 are 250 each,
// while 3 items for 1000 sell only whole.
bool exchangeUnitPriced(const ExchangeState& ex, const ExchangeListing& listing) {
    return ex.unitPriceAllowed && listing.item.count >= 2 && listing.price > 0 && listing.price % listing.item.count == 0;
}

// For 4 items at 1000 and a chosen quantity of 3, the unit price is 250 and the total 750. A
// listing that cannot be split ignores buyQuantity and takes the whole count and price. The
// dialog's drawing and its click handler both call this, so the player confirms the same sums that
// are sent.
PurchaseFigures purchaseFigures(const ExchangeState& ex, const ExchangeListing& listing, int64_t money,
                                int32_t level, bool sellerIsMe) {
    PurchaseFigures f;
    const int32_t count = listing.item.count;
    f.partial = exchangeUnitPriced(ex, listing);
    if (f.partial) {
        f.unitPrice = listing.price / count;
        // The clamp needs a count of at least 1; exchangeUnitPriced has already asked for 2 or
        // more.
        f.quantity = std::clamp(ex.buyQuantity, 1, count);
        f.total = f.unitPrice * f.quantity;
    } else {
        f.quantity = count;
        f.total = listing.price;
    }
    f.moneyAfter = money - f.total;
    // A negative dailyLeft means no limit applies, while 0 rules out anything with a price.
    f.overLimit = ex.dailyLeft >= 0 && f.total > ex.dailyLeft;
    f.levelTooLow = ex.requiredLevel > 0 && level < ex.requiredLevel;
    f.canBuy = !sellerIsMe && f.moneyAfter >= 0 && ex.inTown && !f.overLimit && !f.levelTooLow;
    return f;
}

// Picks the largest quantity that money and the daily allowance cover. With a unit price of 250,
// 600 in money and 300 left for the day, that is min(600 / 250, 300 / 250) = 1. It does not go
// below 1, so the dialog can open on a listing the player cannot pay for, with canBuy then false.
int32_t openingBuyQuantity(const ExchangeState& ex, const ExchangeListing& listing, int64_t money, int32_t level,
                           bool sellerIsMe) {
    ExchangeState whole = ex;
    whole.buyQuantity = listing.item.count;
    const PurchaseFigures f = purchaseFigures(whole, listing, money, level, sellerIsMe);
    // Leaves early without a unit price, which also keeps the divisions below from dividing by
    // zero.
    if (!f.partial || f.unitPrice < 1) return listing.item.count;
    int64_t affordable = money / f.unitPrice;
    if (ex.dailyLeft >= 0) affordable = std::min<int64_t>(affordable, ex.dailyLeft / f.unitPrice);
    return static_cast<int32_t>(std::min<int64_t>(listing.item.count, std::max<int64_t>(affordable, 1)));
}

Rect purchaseDialogRect(int32_t W) { return Rect{W / 2 - 400, 50, 800, 540}; }
Rect purchaseBuyRect(int32_t W) { return Rect{W / 2 - 44, 504, 200, 58}; }
Rect purchaseCancelRect(int32_t W) { return Rect{W / 2 + 172, 504, 200, 58}; }

Rect purchaseStepRect(int32_t W, int32_t button) {
    // The wider step between the second and third offset leaves room for the quantity, drawn 68
    // wide from -250.
    static const int32_t offsets[4] = {-372, -310, -180, -118};
    return Rect{W / 2 + offsets[std::clamp(button, 0, 3)], 504, 58, 58};
}

// Only marks the first page as wanted; the caller has to follow with refreshExchange to have it
// sent. The filters and the search text stay as they are.
void resetExchangeSearch(ExchangeState& ex) {
    ex.subPage = 0;
    ex.pendingPage = -1;
    ex.requestPage = 0;
    ex.retries = 0;
}

namespace {

// Rounds down, so a countdown loses a second only once it has fully passed.
int32_t wholeSecondsSince(float now, float then) { return static_cast<int32_t>(std::floor(now - then)); }

}  // namespace

void Game::showMarketPage(int32_t page) {
    ExchangeState& ex = trade.exchange;
    // With server page 3 loaded, page 7 only switches subPage to 1, while page 8 asks for server
    // page 4. While a page is pending, even a page within the loaded half pair goes through a
    // request, so that the last click wins over the pending one.
    if (page / 2 == ex.serverPage && ex.pendingPage == -1) {
        ex.subPage = page % 2;
        return;
    }
    ex.pendingPage = page;
    ex.requestPage = std::max(page / 2, 0);
    ex.retries = 0;
    refreshExchange();
}

void Game::drawExchangeBuyTab() {
    ExchangeState& ex = trade.exchange;
    const bool zh = language == 1;
    const ExchangeBuyLayout l = exchangeBuyLayout(exchangeFrame());
    const int32_t L = l.frame.L, R = l.frame.R;

    for (int32_t j = 0; j < exchangeCategories; ++j)
        windowButton(exchangeCategoryRect(l, j), exchangeCategoryLabel(j, zh), j == ex.category, true);
    drawWindowTextField(ex.search, exchangeSearchFieldRect(l), 18, zh ? "按名称搜索" : "이름으로 찾기");
    windowButton(exchangeFilterRect(l, 0), exchangeLevelFilterLabel(ex.levelFilter, zh), false, true);
    windowButton(exchangeFilterRect(l, 1), exchangeClassLabel(ex.classFilter, zh), false, true);
    windowButton(exchangeFilterRect(l, 2), exchangeSortLabel(ex.sortOrder, zh), false, true);
    windowButton(exchangeSearchButtonRect(l), zh ? "搜索" : "찾기", true, true);

    const int32_t page = exchangePageShown(ex), pages = exchangePageCount(ex);
    windowButton(exchangePageBackRect(l), "<", false, page > 0);
    windowButton(exchangePageForwardRect(l), ">", false, page + 1 < pages);
    assets.drawText(formatText("%d / %d", page + 1, pages), R - 167, 119, tradecolour::paleBlue, 18, true, true);

    // Today's allowance and the level the exchange asks for.
    const Rect box = exchangeInfoBoxRect(l);
    const bool levelTooLow = ex.requiredLevel > 0 && items.level < ex.requiredLevel;
    if (exchangeInfoBoxShown(l, ex, items.level)) {
        const std::string levelText = levelTooLow ? exchangeResultText(30, static_cast<uint32_t>(ex.requiredLevel), 0, 0, "") : "";
        // Next to the daily limit the level text gets at most half the box; without a limit it has
        // the whole box.
        const int32_t levelPart = levelTooLow ? std::min(assets.measureText(levelText, 12) + 8, box.w / 2) : 0;
        const int32_t half = box.h / 2;
        if (ex.dailyLimit > 0) {
            const int32_t width = box.w - levelPart - 6;
            drawTextFit(std::string(zh ? "今日购买上限 " : "오늘 구매 한도 ") + moneyText(ex.dailyLimit) + " DN",
                        Rect{box.x, box.y, width, half}, 15, tradecolour::grey, 0, 12);
            std::string left = textByLanguage("남음 ", "剩余 ", "剩餘 ") + moneyText(std::max(ex.dailyLeft, 0));
            // The unit is dropped before the amount would have to shrink.
            if (assets.measureText(left + " DN", 12) <= width) left += " DN";
            drawTextFit(left, Rect{box.x, box.y + half, width, box.h - half}, 15, tradecolour::grey, 0, 12);
            if (levelTooLow)
                drawTextFit(levelText, Rect{box.x + box.w - levelPart, box.y + half, levelPart, box.h - half}, 12,
                            tradecolour::red, 2, 12);
        } else {
            drawTextFit(levelText, box, 12, tradecolour::red, 2, 12);
        }
    }

    bool anyRow = false;
    for (int32_t a = 0; a < exchangeRowsShown; ++a) {
        // The rows of both halves lie in one list: row 2 with subPage 1 is index 12 at ten rows a
        // page. A last page may be short, so missing rows are skipped.
        const int32_t index = a + exchangeRowsShown * ex.subPage;
        if (index < 0 || index >= static_cast<int32_t>(ex.marketRows.size())) continue;
        anyRow = true;
        const ExchangeListing& row = ex.marketRows[static_cast<size_t>(index)];
        const Rect r = exchangeRowRect(l, a);
        PressScope press(*this, r);
        drawListRow(r, index == ex.selectedRow);
        drawWindowItemSlot(Rect{r.x + 8, r.y + 4, 62, 62}, &row.item, false);

        TextStyle price;
        price.fontKind = 2;
        price.size = 18;
        price.color = unpackTextColor(textGold);
        price.align = textAlignRight;
        // Drawn before the name because its width decides how much of the name fits. The 110 below
        // is 80 on the left, 14 on the right and a gap of 16.
        const int32_t priceWidth = assets.drawStyledText(moneyText(row.price) + " DN", r.x + r.w - 14, r.y + 9, price);

        const auto [label, colour] = itemLabel(row.item.itemId, row.item);
        assets.drawText(fitWithEllipsis(assets, label, r.w - priceWidth - 110, 17), r.x + 80, r.y + 9, colour, 17, false,
                        true);
        std::string detail = formatText(zh ? "数量 %d · " : "개수 %d · ", row.item.count);
        if (exchangeUnitPriced(ex, row))
            detail += std::string(zh ? "单价 " : "한 개 ") + moneyText(row.price / row.item.count) + " DN · ";
        detail += row.seller;
        assets.drawText(fitWithEllipsis(assets, detail, r.w - 230, 15), r.x + 80, r.y + 40,
                        row.seller == ownName ? tradecolour::green : tradecolour::grey, 15, false, true);
        // secondsLeft counts from when the rows came in at marketTime: 3600 seconds, drawn 12.9
        // seconds later, show as 3588.
        drawTextRightAligned(assets, remainingTimeText(row.secondsLeft - wholeSecondsSince(now, ex.marketTime), zh),
                             r.x + r.w - 14, r.y + 41, tradecolour::paleBlue, 15);
    }
    if (!anyRow) {
        // A marketTime of 0 shows the searching text, so that an empty list is not called a failed
        // search before an answer came.
        const char* empty = ex.marketTime != 0 ? (zh ? "没有找到物品" : "찾는 물건이 없어요") : (zh ? "搜索中…" : "찾는 중…");
        assets.drawText(empty, L + 202 + (R - L - 230) / 2, 352, tradecolour::grey, 19, true, true);
    }
}

void Game::drawPurchaseDialog() {
    const ExchangeState& ex = trade.exchange;
    // The selection is an index that can outlive its rows, so it is checked against the list on
    // each drawing.
    if (ex.selectedRow < 0 || ex.selectedRow >= static_cast<int32_t>(ex.marketRows.size())) return;
    const ExchangeListing& row = ex.marketRows[static_cast<size_t>(ex.selectedRow)];
    const bool zh = language == 1;
    const int32_t W = ScreenMetrics::width, mid = W / 2;
    drawWindowFrame(purchaseDialogRect(W), zh ? "确认购买" : "사기 확인");
    drawWindowItemSlot(Rect{mid - 372, 122, 84, 84}, &row.item, false);
    drawItemCell(Rect{mid - 276, 122, 330, 370}, row.item.itemId, &row.item, "");

    const bool mine = row.seller == ownName;
    const PurchaseFigures f = purchaseFigures(ex, row, items.money, items.level, mine);
    const auto dn = [](int64_t v) { return moneyText(v) + " DN"; };
    struct FigureRow {
        std::string label, value;
        uint32_t colour;
    };
    std::vector<FigureRow> rows;
    rows.push_back({zh ? "卖家" : "판 사람", row.seller, mine ? tradecolour::green : tradecolour::white});
    if (f.partial) rows.push_back({zh ? "单价" : "한 개 값", dn(f.unitPrice), tradecolour::white});
    rows.push_back({f.partial ? (zh ? "合计" : "합계") : (zh ? "价格" : "값"), dn(f.total), tradecolour::gold});
    rows.push_back({zh ? "身上金钱" : "가진 돈", dn(items.money), tradecolour::white});
    rows.push_back({textByLanguage("산 뒤 남는 돈", "购买后剩余", "購買後剩餘"), dn(f.moneyAfter),
                    f.moneyAfter < 0 ? tradecolour::red : tradecolour::green});
    // Both share one row, so a level that is too low hides the day's allowance.
    if (f.levelTooLow)
        rows.push_back({zh ? "需要等级" : "필요 레벨", std::to_string(ex.requiredLevel), tradecolour::red});
    else if (ex.dailyLeft >= 0)
        rows.push_back({textByLanguage("오늘 남은 한도", "今日剩余额度", "今日剩餘額度"), dn(ex.dailyLeft),
                        f.overLimit ? tradecolour::red : tradecolour::paleBlue});
    rows.push_back({textByLanguage("남은 시간", "剩余时间", "剩餘時間"),
                    remainingTimeText(row.secondsLeft - wholeSecondsSince(now, ex.marketTime), zh), tradecolour::paleBlue});
    std::string tax = std::to_string(row.taxRate) + "%";
    if (const std::string name = fortressName(row.fortressId); !name.empty()) tax += " · " + name;
    rows.push_back({zh ? "税率" : "세율", tax, tradecolour::paleBlue});

    const int32_t n = static_cast<int32_t>(rows.size());
    // Six to eight rows are pushed, so n is not zero. Eight rows get 378 / 8 = 47 each and end at
    // 498, just above the buttons at 504; six would get 63 and are held to 54.
    const int32_t height = std::min(378 / n, 54), x = mid + 78;
    // The figures and the answer row are what the player confirms: the item popup stays off them.
    ui.popupKeep.push_back(Rect{x, 122, 294, n * height});
    ui.popupKeep.push_back(Rect{mid - 372, 504, 744, 58});
    for (int32_t i = 0; i < n; ++i) {
        const int32_t y = 122 + i * height;
        drawListRow(Rect{x, y, 294, height - 8}, false);
        const int32_t labelWidth =
            assets.drawText(rows[i].label, mid + 94, y + (height - 29) / 2, tradecolour::paleBlue, 16, false, true);
        const int32_t valueLeft = mid + 94 + labelWidth + 26;
        drawTextFit(rows[i].value, Rect{valueLeft, y, x + 294 - 16 - valueLeft, height - 8}, 18, rows[i].colour, 2, 12);
    }

    const Rect area{mid - 372, 504, 312, 58};
    if (ex.inTown && f.partial) {
        for (int32_t b = 0; b < 4; ++b) windowButton(purchaseStepRect(W, b), tradeStepLabel(b), false, true);
        drawTextFit(zh ? "数量" : "개수", Rect{mid - 250, 508, 68, 20}, 14, tradecolour::paleBlue, 1, 12);
        drawTextFit(formatText("%d / %d", f.quantity, row.item.count), Rect{mid - 250, 528, 68, 30}, 19,
                    tradecolour::gold, 1, 11);
    } else if (ex.inTown && row.item.count > 1) {
        drawTextFit(exchangeResultText(28, 0, 0, 0, ""), area, 17, tradecolour::grey, 1, 12);
    } else if (!ex.inTown) {
        drawTextFit(zh ? "城镇外 · 仅可浏览" : "마을 밖 · 구경만", area, 17, tradecolour::grey, 1, 17);
    }
    windowButton(purchaseBuyRect(W), zh ? "购买" : "사기", true, f.canBuy);
    windowButton(purchaseCancelRect(W), zh ? "取消" : "취소", false, true);
}

void Game::onExchangeBuyTabClick(Point p) {
    ExchangeState& ex = trade.exchange;
    const ExchangeBuyLayout l = exchangeBuyLayout(exchangeFrame());
    // Each filter change starts again from the first page, as the old page number means nothing in
    // the new results.
    const auto search = [&] {
        resetExchangeSearch(ex);
        refreshExchange();
    };
    for (int32_t j = 0; j < exchangeCategories; ++j) {
        if (!exchangeCategoryRect(l, j).contains(p.x, p.y)) continue;
        ex.category = j;
        search();
        return;
    }
    if (exchangeSearchFieldRect(l).contains(p.x, p.y)) {
        giveKeys(*this, TextEntry::exchangeSearch);
        return;
    }
    if (exchangeFilterRect(l, 0).contains(p.x, p.y)) {
        ex.levelFilter = (ex.levelFilter + 1) % 6;
        search();
        return;
    }
    if (exchangeFilterRect(l, 1).contains(p.x, p.y)) {
        ex.classFilter = nextExchangeClassFilter(ex.classFilter);
        search();
        return;
    }
    if (exchangeFilterRect(l, 2).contains(p.x, p.y)) {
        ex.sortOrder = (ex.sortOrder + 1) % 3;
        search();
        return;
    }
    if (exchangeSearchButtonRect(l).contains(p.x, p.y)) {
        search();
        return;
    }
    const int32_t page = exchangePageShown(ex);
    if (exchangePageBackRect(l).contains(p.x, p.y)) {
        if (page >= 1) showMarketPage(page - 1);
        return;
    }
    if (exchangePageForwardRect(l).contains(p.x, p.y)) {
        // The same bound that greys the button out when drawing; a click on a greyed button is
        // still taken but does nothing.
        if (page + 1 < exchangePageCount(ex)) showMarketPage(page + 1);
        return;
    }
    for (int32_t a = 0; a < exchangeRowsShown; ++a) {
        const int32_t index = a + exchangeRowsShown * ex.subPage;
        if (!exchangeRowRect(l, a).contains(p.x, p.y)) continue;
        // A click on the place of a missing row ends here without a selection.
        if (index < 0 || index >= static_cast<int32_t>(ex.marketRows.size())) return;
        const ExchangeListing& row = ex.marketRows[static_cast<size_t>(index)];
        ex.selectedRow = index;
        ex.buyQuantity = openingBuyQuantity(ex, row, items.money, items.level, row.seller == ownName);
        return;
    }
}

void Game::onPurchaseDialogClick(Point p) {
    ExchangeState& ex = trade.exchange;
    const int32_t W = ScreenMetrics::width;
    const Rect close = closeButtonRect(purchaseDialogRect(W));
    // Checked before the row is used: a selection whose row is gone closes the dialog on the next
    // click.
    if (ex.selectedRow < 0 || ex.selectedRow >= static_cast<int32_t>(ex.marketRows.size()) ||
        purchaseCancelRect(W).contains(p.x, p.y) || close.contains(p.x, p.y)) {
        ex.selectedRow = -1;
        return;
    }
    const ExchangeListing& row = ex.marketRows[static_cast<size_t>(ex.selectedRow)];
    // Worked out afresh on the click, so money, level or allowance that changed since the row was
    // opened count.
    const PurchaseFigures f = purchaseFigures(ex, row, items.money, items.level, row.seller == ownName);
    if (f.partial && ex.inTown) {
        for (int32_t b = 0; b < 4; ++b) {
            if (!purchaseStepRect(W, b).contains(p.x, p.y)) continue;
            // Steps from the clamped quantity in the figures, not from the raw buyQuantity, so the
            // step starts at the number on screen.
            ex.buyQuantity = tradeStep(f.quantity, tradeSteps[b], row.item.count);
            return;
        }
    }
    if (!purchaseBuyRect(W).contains(p.x, p.y)) return;
    // Has to come before the canBuy check, which is false outside a town and would swallow the
    // click. Here the click asks for the state again, in case the player has since reached a town.
    if (!ex.inTown) {
        requestExchangeState();
        return;
    }
    if (!f.canBuy) return;
    // A split purchase sends the price of one item with the quantity: 3 of 4 items listed at 1000
    // go out as 250 and 3. A whole stack goes out as 1000 and 4.
    const int64_t price = f.partial ? f.unitPrice : row.price;
    sendExchangeBuy(49, row.id, row.item.itemId, static_cast<uint32_t>(price), f.partial, f.quantity);
    ex.selectedRow = -1;
}

// True means that the event is used up. While the search field has the keys that holds for each
// key press, even one that does nothing here, so typing does not set off other key actions.
bool Game::onExchangeKey(const SDL_Event& event) {
    ExchangeState& ex = trade.exchange;
    TextField& field = ex.search;
    if (!ex.open || !field.focused) return false;
    const auto submit = [&] {
        giveKeys(*this, TextEntry::none);
        resetExchangeSearch(ex);
        refreshExchange();
    };
    switch (event.type) {
    case SDL_TEXTEDITING: field.composition = event.edit.text; return true;
    case SDL_TEXTINPUT: {
        const std::string text = event.text.text;
        // Text with a line break counts as Enter: the search starts and the text itself is not
        // added to the field.
        if (text.find_first_of("\r\n") != std::string::npos) {
            field.composition.clear();
            submit();
        } else {
            field.handleEvent(event);  // whole or nothing within the byte limit
        }
        return true;
    }
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE: field.handleEvent(event); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: submit(); break;
        case SDLK_ESCAPE: giveKeys(*this, TextEntry::none); break;
        default: break;
        }
        return true;
    default: return false;
    }
}

}  // namespace kovrane
