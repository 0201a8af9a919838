#include "core/FreshRecord.h"
#include "travel/TravelState.h"

#include <utility>

namespace kovrane {

// The list below was written for this many fields: a field added to TravelState must be named below when it
// outlives a character before this count is raised.
static_assert(fieldCount<TravelState>() == 48, "TravelState changed: decide what the new field is, then recount");

void keepAcrossCharacters(TravelState& old, TravelState& fresh) {
    fresh.questWindow = closedWindow(old.questWindow);
    fresh.helpWindow = closedWindow(old.helpWindow);
    fresh.mapWindow = closedWindow(old.mapWindow);
    fresh.menuWindow = closedWindow(old.menuWindow);
    fresh.npcTalkWindow = closedWindow(old.npcTalkWindow);
    fresh.mapTravel = std::move(old.mapTravel);
    fresh.doneQuestFlags = std::move(old.doneQuestFlags);
    fresh.rankingsAvailable = old.rankingsAvailable;  // the entry request starts the rankings over
    fresh.dailyAutoOpenedKey = old.dailyAutoOpenedKey;
}

}  // namespace kovrane
