#include "core/Game.h"

// Least stand-ins of the friend invitation window: the place it will be built.
namespace kovrane {

void Game::drawInvite() { reportWindowDraw("invite"); }
bool Game::onInviteClick(uint64_t) { return reportWindowClick("invite"); }

}  // namespace kovrane
