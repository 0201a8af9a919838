#include "core/Game.h"

// Stand-in: the player menu's trade entry comes with person-to-person trade; until then it sends nothing.
namespace kovrane {

void Game::onPlayerMenuChoice(int32_t, int32_t) {}

}  // namespace kovrane
