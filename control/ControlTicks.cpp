#include "core/Game.h"

namespace kovrane {

// Auto-hunt, the cursor and stick walking come with the input and auto-hunt
// work; until then none of them has anything to do.
void Game::resetAutoHunt(const std::string&) {}
void Game::tickAutoHunt(float) {}
void Game::tickAutoPsionics() {}
void Game::pauseAutoHuntForManual() {}  // nothing to pause while auto-hunt never runs
void Game::drawSaverScreen() {}                   // never due before auto-hunt exists

}  // namespace kovrane
