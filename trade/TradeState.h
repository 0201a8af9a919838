#pragma once
// Trade and economy: person-to-person trade, shared storage, mail, the exchange, legion storage and the
// fortress with its taxes.

#include "items/ItemTypes.h"
#include "trade/LegionStorage.h"
#include "trade/MailState.h"
#include "trade/TradeWindows.h"

#include <string>

namespace kovrane {

struct TradeState {
    DealState deal;  // person-to-person trade
    SharedStorage sharedStorage;
    Mailbox mail;
    ExchangeState exchange;
    LegionStorage legionStorage;
    FortressState fortress;
    FortressTax localFortressTax;
};

}  // namespace kovrane
