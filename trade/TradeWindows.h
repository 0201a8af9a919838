#pragma once
// State of the trade family, the exchange, the legion storage and the fortress
// window as far as the window manager and the back step use it.

#include "net/Records.h"
#include "trade/ExchangeState.h"
#include "trade/FortressState.h"
#include "trade/SharedStorage.h"
#include "trade/StorageSize.h"
#include "ui/ItemGrid.h"
#include "ui/TextField.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// One own offer: the bag cell it was put from, so the bag shows what is left there.
struct TradeOffer {
    int32_t bagCell = 0;
    ItemRecord item;
};

struct DealState {
    int32_t requesterId = 0;  // player whose trade request waits in the popup; 0 none
    std::string requesterName;
    float requestSeconds = 0;  // left before the waiting request is declined by itself
    bool windowOpen = false;
    std::string partnerName;
    bool myConfirmed = false;
    bool partnerConfirmed = false;
    int32_t myDn = 0;
    int32_t partnerDn = 0;
    std::vector<TradeOffer> myOffers;      // in the server's order
    std::vector<ItemRecord> partnerOffers;  // in the server's order
    int32_t selectedBagCell = -1;
    int32_t selectedTradeCell = -1;  // 0..17 own offer, 100 + index a partner's, -1 none
    int32_t dnAmount = 0;            // DN being composed in the amount row
    int32_t pickedCell = -1;
};

}  // namespace kovrane
