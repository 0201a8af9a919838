#pragma once
// The exchange's wire: readers of ExchangeNotice's sub-types into the exchange record, the
// request encoders, and the list request's pacing, all without a window.

#include "net/Packet.h"
#include "net/PacketReader.h"
#include "trade/ExchangeState.h"

#include <cstdint>
#include <string>

namespace kovrane {

// The list request's pacing and retries.
inline constexpr float exchangeListSpacing = 0.55f;  // seconds between list requests
inline constexpr float exchangeListRetryAfter = 1.5f;
inline constexpr int32_t exchangeListRetries = 3;
inline constexpr float exchangeStateSpacing = 1.0f;  // the paced state request

struct ExchangeLevelRange {
    int32_t min = 0, max = 500;
};
// The level range of a level filter 0..5; anything else is the whole range.
ExchangeLevelRange exchangeLevelRange(int32_t levelFilter);

// The 17-byte item form of the exchange rows.
ItemRecord readExchangeItem(PacketReader& r);

// Sub-type 1's fields; returns the open flag. The open and close rules are the caller's.
bool readExchangeStateFields(PacketReader& r, ExchangeState& ex);
// Sub-type 2: a market page; the selection follows its listing id, also among the rows of a page
// cut short.
void readExchangeMarketPage(PacketReader& r, ExchangeState& ex, float now);
// Sub-type 3: the own listings, each with the own name as seller.
void readExchangeOwnListings(PacketReader& r, ExchangeState& ex, const std::string& ownName, float now);
// Sub-type 4: the settlement box.
void readExchangeSettlement(PacketReader& r, ExchangeState& ex);

struct ExchangeResult {
    uint16_t code = 0;
    uint32_t a = 0, b = 0, c = 0;
    std::string s;
};
ExchangeResult readExchangeResult(PacketReader& r);
// Whether a result text is also set as the centred notice while the exchange is open.
bool exchangeResultCentred(uint16_t code);
// Whether a result fetches the current market page again.
bool exchangeResultRefetches(uint16_t code);

// The list request's state machine for one frame: the server page to ask for now, or -1. When a
// page is returned the request counts as sent at now.
int32_t takeExchangeListPage(ExchangeState& ex, float now);

// ExchangeRequest sub-commands.
Packet exchangeRequest(uint8_t subCommand);  // 0 close, 1 state, 7 collect all
Packet exchangeIdRequest(uint8_t subCommand, int64_t id);  // 4 withdraw, 6 collect one
Packet exchangeListRequest(const ExchangeState& ex, const std::string& search, int32_t page);
Packet exchangeListingRequest(uint8_t opcode, int32_t bagCell, int32_t itemId, int32_t amount, uint32_t totalPrice);
Packet exchangeBuyRequest(uint8_t opcode, int64_t listingId, int32_t itemId, uint32_t price, bool partial,
                          int32_t quantity);

}  // namespace kovrane
