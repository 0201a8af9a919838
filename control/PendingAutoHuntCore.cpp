// temporary until the auto-hunt state and settings files land
#include "core/Game.h"

namespace kovrane {

// Sets the loaded flag and hands back the in-memory settings by reference, so edits through it
// persist.
AutoHuntSettings& Game::loadAutoHuntSettings() {
    control.autoHuntSettings.loaded = true;
    return control.autoHuntSettings;
}
void Game::saveAutoHuntSettings() {}
void Game::saveAutoHuntBuffs() {}
std::vector<int32_t>& Game::autoHuntBuffsFor(const std::string& name) {
    // One name is cached at a time: asking for A, B, then A again yields an empty list.
    if (control.autoHuntBuffCache.name != name) {
        control.autoHuntBuffCache.name = name;
        control.autoHuntBuffCache.buffs.clear();
    }
    return control.autoHuntBuffCache.buffs;
}
std::string& Game::autoHuntSummary(std::string& out) { return out = std::string(); }

}  // namespace kovrane
