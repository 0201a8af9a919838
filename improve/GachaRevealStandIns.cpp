#include "core/Game.h"

// Least stand-ins of the reveal overlay until it is built: it draws nothing and takes every tap.
namespace kovrane {

void Game::drawReveal() {}
bool Game::onRevealClick(int32_t, int32_t) { return true; }

}  // namespace kovrane
