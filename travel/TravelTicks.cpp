#include "core/Game.h"

namespace kovrane {

// Daily check-in comes with the travel subsystem; until then nothing ticks.
void Game::tickDaily() {}

}  // namespace kovrane
