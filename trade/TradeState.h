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

// A first entry (another character, or the same one after a reconnect): the person-to-person trade, the mailbox,
// the exchange and the legion's storage start fresh; the account's shared storage and the fortresses stay.
void keepAcrossCharacters(TradeState& old, TradeState& fresh);

}  // namespace kovrane
