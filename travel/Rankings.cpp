#include "travel/Rankings.h"

#include "core/Game.h"

namespace kovrane {

void resetRankings(TravelState& t) {
    t.rankingsAvailable = t.rankingsOpen = t.rankingsLoading = t.rankingsLoaded = 0;
    t.rankingsJob = t.rankingsTotal = 0;
    t.rankingsScroll = 0;
    t.rankingsAskedAt = -100;
    t.rankingsRows.clear();
    t.myRanking.reset();
}

}  // namespace kovrane
