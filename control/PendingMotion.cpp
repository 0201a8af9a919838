#include "core/Game.h"

namespace kovrane {

// temporary until Part 6.103 (movement reports and resync) lands
void Game::resyncPosition(int32_t, int32_t, const char*) {}
void Game::onPositionSet(int32_t, int32_t, int32_t) {}

}  // namespace kovrane
