#pragma once
// The exchange's record: the place's terms, the market page with its paced list request, the own
// listings and the settlement box. The server decides everything; this holds what it last said.

#include "net/Records.h"
#include "ui/TextField.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// One market row or own listing.
inline constexpr size_t exchangeSearchBytes = 30;  // UTF-8 bytes of the search text

struct ExchangeListing {
    int64_t id = 0;
    std::string seller;
    int32_t price = 0;        // total, DN
    int32_t secondsLeft = 0;  // as the page said when it arrived
    int32_t taxRate = 0;
    int32_t fortressId = 0;   // 0 none
    ItemRecord item;
};

// One settlement box entry.
struct SettlementRow {
    int64_t id = 0;
    int32_t kind = 0;  // 1 sold, 2 expired unsold, else withdrawn
    int32_t amount = 0;
    int32_t price = 0;
    int32_t tax = 0;
    std::string buyer;
    int64_t time = 0;  // seconds since 1970
    bool hasItem = false;
    ItemRecord item;   // item id -1 without an item
};

struct ExchangeState {
    bool open = false;
    int32_t tab = 0;  // 0 buy, 1 sell, 2 settlement box
    int32_t placeFortressId = 0;
    std::string placeLegion;
    int32_t taxRate = 5;
    int32_t listingCount = 0;
    int32_t listingMax = 10;
    int32_t listingDuration = 0;  // seconds
    int32_t settlementCount = 0;
    bool inTown = true;  // false: browse only
    bool unitPriceAllowed = false;
    int32_t dailyLimit = 0;   // 0 none
    int32_t dailyLeft = -1;   // -1 no limit
    int32_t requiredLevel = 0;
    bool placeIsTown = true;
    int64_t accumulatedTax = -1;  // negative: not shown
    int32_t settleMinutes = 0;
    float stateRequestedAt = -100;

    int32_t category = 0;
    int32_t levelFilter = 0;
    int32_t classFilter = 255;
    int32_t sortOrder = 0;
    int32_t serverPage = 0;
    int32_t totalResults = 0;
    int32_t subPage = 0;
    int32_t requestPage = -1;
    int32_t lastRequestPage = 0;
    int32_t retries = 0;
    int32_t pendingPage = -1;
    float requestedAt = -100;
    bool requestPending = false;
    std::vector<ExchangeListing> marketRows;
    float marketTime = 0;
    std::vector<ExchangeListing> ownListings;
    float ownTime = 0;
    int32_t sellPage = 0;
    std::vector<SettlementRow> settlement;
    int32_t settlementPage = 0;
    int32_t selectedRow = -1;
    int32_t buyQuantity = 1;
    int32_t listingCell = -1;
    int32_t listingAmount = 1;
    std::string priceText;
    bool unitPriceMode = false;

    TextField search = [] {  // the buy tab's search text, at most 30 UTF-8 bytes
        TextField f;
        f.byteLimit = static_cast<int>(exchangeSearchBytes);
        return f;
    }();
};

}  // namespace kovrane
