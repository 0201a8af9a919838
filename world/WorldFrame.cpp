#include "core/Game.h"

namespace kovrane {

// No map loading yet: a gate has nothing to wait for and opens at once.
void Game::runWorldGate() {
    world.worldGate.active = false;
    world.worldGate.fade = 0;
}

void Game::beginWorldGate(const std::string& reason, bool) {
    world.worldGate.active = true;
    world.worldGate.reason = reason;
}

void Game::drawLoadingOverlay() {}  // no loading overlay pictures yet
void Game::warmLooks() {}           // no look frames to warm yet

}  // namespace kovrane
