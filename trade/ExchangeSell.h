#pragma once
// The exchange's sell tab, listing dialog and settlement box without a window: the price rules of a
// listing (typed digits, unit and whole-stack prices, the caps, the tax) and the rectangles the
// drawers draw and the click handlers test.

#include "net/Records.h"
#include "trade/ExchangeState.h"
#include "ui/Rect.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kovrane {

// The server takes a listing's total price from 1 up to this.
inline constexpr int64_t listingPriceMost = 2100000000;
// The price keypad takes at most this many digits; ten of them need 64 bits.
inline constexpr size_t listingPriceDigits = 10;
// Own listings and settlement rows per page.
inline constexpr int32_t sellRowsPerPage = 5;

// The price of the listing dialog as typed.
struct ListingPrice {
    int32_t amount = 1;  // the dialog's amount within 1..max(count, 1)
    bool unit = false;   // the typed price is per item (unit mode on a stack of 2 or more)
    int64_t typed = 0;   // the typed value, 0 when nothing is typed
    int64_t total = 0;   // what the whole listing costs
};

// The value of the typed digits (the first ten), 0 for none.
int64_t listingPriceValue(const std::string& text);
ListingPrice listingPrice(const ExchangeState& ex, const ItemRecord& item);
// The tax taken from a sale of that total; the seller receives total - tax.
int64_t listingTax(int32_t taxRate, int64_t total);
// A total the list button may send.
inline bool listingTotalAllowed(int64_t total) { return total >= 1 && total <= listingPriceMost; }
// The highest value the keypad accepts: per item in unit mode, else for the whole listing.
int64_t listingKeyLimit(const ListingPrice& price);
// The typed price after price keypad key 0..11 (digits 1-9, "000", "0", clear): a key that would make
// the value 0, longer than ten digits or above the limit changes nothing.
std::string pressListingPriceKey(const std::string& text, int32_t key, int64_t limit);
// The typed price converted when the price mode switches: to the whole-stack price (capped) or to the
// unit price (rounded down); empty when it would be below 1.
std::string convertListingPrice(const std::string& text, int32_t amount, bool toUnit);

// Pages of a list of own listings or settlement rows, at least 1.
int32_t sellPageCount(size_t rows);

// A settlement row's time, seconds since 1970, in local time as "%m-%d %H:%M"; empty when the
// time cannot be shown.
std::string settlementTimeText(int64_t time);

// The sell tab's and the settlement box's layout in logical units: L and R the safe area's edges.
struct SellLayout {
    int32_t L = 0, R = 0;
    int32_t C = 0;   // the inner width between the 28-unit margins
    int32_t S = 0;   // the own listings' width
    int32_t Xb = 0;  // the bag's left edge
    int32_t Wb = 0;  // the bag's width
    int32_t P = 0;   // a bag cell's size
};
SellLayout sellLayout(int32_t left, int32_t right);

Rect ownListingRowRect(const SellLayout& l, int32_t row);
Rect withdrawButtonRect(const SellLayout& l, int32_t row);
Rect sellPageBackRect(const SellLayout& l);
Rect sellPageForwardRect(const SellLayout& l);
Rect sellBagCellRect(const SellLayout& l, int32_t i);  // i 0..29: six columns
Rect sellBagPillRect(const SellLayout& l);
Rect collectAllRect(const SellLayout& l);
Rect settlementPageBackRect(const SellLayout& l);
Rect settlementPageForwardRect(const SellLayout& l);
Rect settlementRowRect(const SellLayout& l, int32_t row);
Rect collectButtonRect(const SellLayout& l, int32_t row);

// The listing dialog, centred on the view width W.
Rect listingDialogRect(int32_t viewWidth);
Rect listingStepRect(int32_t viewWidth, int32_t button);  // the amount stepper's buttons 0..3
Rect listingUnitModeRect(int32_t viewWidth);
Rect listingWholeModeRect(int32_t viewWidth);
Rect listingKeyRect(int32_t viewWidth, int32_t key);  // the price keypad's keys 0..11
Rect listingSubmitRect(int32_t viewWidth);
Rect listingCancelRect(int32_t viewWidth);

}  // namespace kovrane
