#include "core/Game.h"

namespace kovrane {

// Audio comes with the sound subsystem: nothing to update or play yet.
void Game::updateAudio(float) {}
void Game::playUiSound(const std::string&) {}

// Without swing timing tables every attacker takes the default delay.
int32_t Game::hitDelayMs(int32_t) const { return 370; }

}  // namespace kovrane
