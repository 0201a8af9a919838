#include "core/FreshRecord.h"
#include "items/ItemsState.h"

#include <iterator>
#include <utility>

namespace kovrane {

// The list below was written for this many fields: a field added to ItemsState must be named below when it
// outlives a character before this count is raised.
static_assert(fieldCount<ItemsState>() == 93, "ItemsState changed: decide what the new field is, then recount");

void keepAcrossCharacters(ItemsState& old, ItemsState& fresh) {
    fresh.itemOptions = std::move(old.itemOptions);
    fresh.bonusOptions = std::move(old.bonusOptions);
    fresh.inventoryWindow = closedWindow(old.inventoryWindow);
    fresh.shopWindow = closedWindow(old.shopWindow);
    fresh.classicStatusWindow = closedWindow(old.classicStatusWindow);
    fresh.bankWindow = closedWindow(old.bankWindow);
    fresh.statusAsSidePanel = old.statusAsSidePanel;
    fresh.bagExpandGuardTicks = old.bagExpandGuardTicks;
    fresh.storageMoveTicks = old.storageMoveTicks;
    fresh.expandSentAt = old.expandSentAt;
    fresh.lastSwapTicks = old.lastSwapTicks;
    fresh.useTicks = old.useTicks;
    for (size_t i = 0; i < std::size(fresh.sortSentAt); ++i) fresh.sortSentAt[i] = old.sortSentAt[i];
    fresh.lastSortAnyTicks = old.lastSortAnyTicks;
}

}  // namespace kovrane
