#include "core/Game.h"

namespace kovrane {

// temporary until the movement reports and resync land
void Game::resyncPosition(int32_t, int32_t, const char*) {}
void Game::onPositionSet(int32_t, int32_t, int32_t) {}

}  // namespace kovrane
