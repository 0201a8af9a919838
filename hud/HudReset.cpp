#include "core/FreshRecord.h"
#include "hud/HudState.h"

#include <utility>

namespace kovrane {

// The list below was written for this many fields: a field added to HudState must be named below when it
// outlives a character (or added to leaveMap when it belongs to the map) before this count is raised.
static_assert(fieldCount<HudState>() == 26, "HudState changed: decide what the new field is, then recount");

void keepAcrossCharacters(HudState& old, HudState& fresh) {
    // Reloaded from potion_slots.txt and used_up.txt when the owner is not the character in the world.
    fresh.quickSlotItems = old.quickSlotItems;
    fresh.quickSlotsOwner = std::move(old.quickSlotsOwner);
    fresh.usedUpItems = std::move(old.usedUpItems);
    fresh.usedUpOwner = std::move(old.usedUpOwner);
    fresh.chatTab = old.chatTab;
    fresh.autoScaleCached = old.autoScaleCached;
    fresh.autoScaleKey = old.autoScaleKey;
}

void leaveMap(HudState& h) {
    h.boosts.clear();
    h.usedUpPrimed = false;
    h.lastProtectorDays = -1;
}

}  // namespace kovrane
