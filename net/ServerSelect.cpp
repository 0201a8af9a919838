#include "core/Game.h"

namespace kovrane {

// The server list and its screen come with the login screens.
void Game::initServerSelect() {}

}  // namespace kovrane
