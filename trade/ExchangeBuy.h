#pragma once
// The exchange's buy tab without a window: its layout over the safe area, the filter labels, the
// client pages over the server's, the purchase figures and the search text's edits.

#include "trade/ExchangeState.h"
#include "trade/ExchangeWindow.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {

// Filter button width F1, search button width F2 and list column width B of a frame.
struct ExchangeBuyLayout {
    ExchangeFrame frame;
    int32_t F1 = 0, F2 = 0, B = 0;
};
ExchangeBuyLayout exchangeBuyLayout(const ExchangeFrame& frame);

inline constexpr int32_t exchangeCategories = 7;
inline constexpr int32_t exchangeRowsShown = 10;   // rows of a client page

Rect exchangeCategoryRect(const ExchangeBuyLayout& l, int32_t category);
Rect exchangeSearchFieldRect(const ExchangeBuyLayout& l);
Rect exchangeFilterRect(const ExchangeBuyLayout& l, int32_t filter);  // 0 level, 1 class, 2 sort
Rect exchangeSearchButtonRect(const ExchangeBuyLayout& l);
Rect exchangePageBackRect(const ExchangeBuyLayout& l);
Rect exchangePageForwardRect(const ExchangeBuyLayout& l);
Rect exchangeInfoBoxRect(const ExchangeBuyLayout& l);  // shown only when at least 150 wide
// The box shows today's purchase limit or the level the exchange asks for, where it has the room.
bool exchangeInfoBoxShown(const ExchangeBuyLayout& l, const ExchangeState& ex, int32_t level);
Rect exchangeRowRect(const ExchangeBuyLayout& l, int32_t row);  // 0..9, two columns

std::string exchangeCategoryLabel(int32_t category, bool chinese);
std::string exchangeLevelFilterLabel(int32_t levelFilter, bool chinese);
std::string exchangeClassLabel(int32_t classFilter, bool chinese);
std::string exchangeSortLabel(int32_t sortOrder, bool chinese);
int32_t nextExchangeClassFilter(int32_t classFilter);  // 255 -> 0 -> 1 -> 2 -> 3 -> 255

// The client page shown (the pending one while it is on its way) and the number of pages.
int32_t exchangePageShown(const ExchangeState& ex);
int32_t exchangePageCount(const ExchangeState& ex);
// Whether a listing's price is shown and bought by the unit.
bool exchangeUnitPriced(const ExchangeState& ex, const ExchangeListing& listing);

struct PurchaseFigures {
    bool partial = false;
    int64_t unitPrice = 0;
    int32_t quantity = 0;
    int64_t total = 0;
    int64_t moneyAfter = 0;
    bool overLimit = false;
    bool levelTooLow = false;
    bool canBuy = false;
};
PurchaseFigures purchaseFigures(const ExchangeState& ex, const ExchangeListing& listing, int64_t money,
                                int32_t level, bool sellerIsMe);
// The quantity the purchase confirmation opens with: the whole stack, or for a partial purchase as
// many as the money and today's allowance pay for (at least 1).
int32_t openingBuyQuantity(const ExchangeState& ex, const ExchangeListing& listing, int64_t money, int32_t level,
                           bool sellerIsMe);

// The purchase confirmation, centred on the view width W.
Rect purchaseDialogRect(int32_t W);
Rect purchaseBuyRect(int32_t W);
Rect purchaseCancelRect(int32_t W);
Rect purchaseStepRect(int32_t W, int32_t button);  // the "-10", "-1", "+1", "+10" buttons


// Every search change asks again from the first page.
void resetExchangeSearch(ExchangeState& ex);

}  // namespace kovrane
