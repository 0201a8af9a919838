/*
 * Decides from a set of open flags which trade family window gets a tap, which one a back press
 * closes and in what order they are drawn. The functions keep no state.
 */
#include "trade/TradeFamily.h"

#include <utility>

namespace kovrane {

TradeFamilyPart tradeFamilyTapOwner(const TradeFamilyOpen& o) {
    // The trade window covers the other four, so it owns every tap while open.
    if (o.trade) return TradeFamilyPart::trade;
    // These four run opposite to the draw order, so the topmost sub-window gets the tap.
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

std::vector<TradeFamilyPart> tradeFamilyDrawOrder(const TradeFamilyOpen& o) {
    std::vector<TradeFamilyPart> parts;
    // Later entries cover earlier ones; with nothing open the result is empty.
    const std::pair<bool, TradeFamilyPart> order[] = {
        {o.trade, TradeFamilyPart::trade},       {o.sharedStorage, TradeFamilyPart::sharedStorage},
        {o.mailbox, TradeFamilyPart::mailbox},   {o.board, TradeFamilyPart::board},
        {o.guildHouse, TradeFamilyPart::guildHouse}, {o.requestWaiting, TradeFamilyPart::request}};
    for (const auto& [open, part] : order)
        if (open) parts.push_back(part);
    return parts;
}

}  // namespace kovrane
