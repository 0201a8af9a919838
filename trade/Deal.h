#pragma once
// Person-to-person trade: the pieces of TradeNotice (opcode 102) and the rules that route its results,
// as plain functions the handler in trade/Deal.cpp and the tests share.

#include "net/Packet.h"
#include "net/PacketReader.h"
#include "trade/TradeWindows.h"

#include <cstdint>
#include <string>

namespace kovrane {

// The trade window's whole state as one sub-type 2 message carries it (partner id skipped).
struct DealWindowMessage {
    std::string partnerName;
    bool myConfirmed = false;
    bool partnerConfirmed = false;
    int32_t myDn = 0;
    int32_t partnerDn = 0;
    std::vector<TradeOffer> myOffers;
    std::vector<ItemRecord> partnerOffers;
};

// Reads the fields after the sub-type; throws PacketError when the message is short, so a caller that
// applies only the returned record never applies half an offer.
DealWindowMessage readDealWindowMessage(PacketReader& r, bool wide);

// A result: every sub-type but 1 and 2.
struct DealResult {
    uint16_t code = 0;
    std::string name;
    int32_t value = 0;  // only sub-type 4 carries it, and only when 4 bytes remain
};
DealResult readDealResult(PacketReader& r, uint8_t subType);

// Results whose text stays off the centred notice even while a trade-family window is open.
bool dealResultSkipsCentredNotice(uint16_t code);
// Results that also become the legion storage's status line while it is open.
bool dealResultIsStorageStatus(uint16_t code);

// The chat line for a request refused because the "trade" switch is off. The name is a value, never
// part of a format.
std::string dealDeclinedText(int32_t language, const std::string& name);

// TradeRequest with a sub-command and a u32 player id (1 ask, 2 accept, 3 decline).
Packet dealRequestPacket(uint8_t subCommand, int32_t playerId);

// The selected offer cell after the lists changed: -1 when its offer is gone.
int32_t keptTradeCell(int32_t cell, size_t myOffers, size_t partnerOffers);

}  // namespace kovrane
