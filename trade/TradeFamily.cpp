#include "trade/TradeFamily.h"

namespace kovrane {

TradeFamilyPart tradeFamilyTapOwner(const TradeFamilyOpen& o) {
    // The trade window covers the other four, so it owns every tap while open.
    if (o.trade) return TradeFamilyPart::trade;
    if (o.guildHouse) return TradeFamilyPart::guildHouse;
    if (o.board) return TradeFamilyPart::board;
    if (o.mailbox) return TradeFamilyPart::mailbox;
    if (o.sharedStorage) return TradeFamilyPart::sharedStorage;
    return TradeFamilyPart::none;
}

TradeFamilyPart tradeFamilyBackStep(const TradeFamilyOpen& o) {
    if (o.requestWaiting) return TradeFamilyPart::request;
    return tradeFamilyTapOwner(o);
}

}  // namespace kovrane
