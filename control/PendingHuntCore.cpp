// temporary until hunt-core's run and settings land
#include "core/Game.h"

namespace kovrane {

void Game::stopAutoHunt(int32_t reason, bool) {
    control.autoHunt.running = false;
    control.autoHunt.stopReason = reason;
}
std::vector<int32_t>& Game::autoHuntBuffsFor(const std::string& name) {
    AutoHuntBuffCache& cache = control.autoHuntBuffCache;
    if (cache.name != name) cache = AutoHuntBuffCache{name, {}};
    return cache.buffs;
}

}  // namespace kovrane
