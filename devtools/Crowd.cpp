#include "core/Game.h"

namespace kovrane {

// The made-up crowd needs the world and looks; until then "-crowd" only records its count.
void Game::spawnCrowd() {}
void Game::moveCrowd() {}

}  // namespace kovrane
