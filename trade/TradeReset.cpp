#include "core/FreshRecord.h"
#include "trade/TradeState.h"

#include <utility>

namespace kovrane {

// The list below was written for this many fields: a field added to TradeState must be named below when it
// outlives a character before this count is raised.
static_assert(fieldCount<TradeState>() == 7, "TradeState changed: decide what the new field is, then recount");

void keepAcrossCharacters(TradeState& old, TradeState& fresh) {
    fresh.sharedStorage = std::move(old.sharedStorage);
    fresh.fortress = std::move(old.fortress);
    fresh.localFortressTax = old.localFortressTax;
}

}  // namespace kovrane
