#include "core/Game.h"

namespace kovrane {

// Auto-hunt, target lock, the cursor and stick walking come with player control;
// until then none of them has anything to do.
void Game::resetAutoHunt(const std::string&) {}
void Game::tickAutoHunt(float) {}
void Game::tickAutoPsionics() {}
void Game::pauseAutoHuntForManual() {}  // nothing to pause while auto-hunt never runs
void Game::tickTargetLock() {}
void Game::updateCursor() {}
void Game::tickHeldPointer(float) {}
void Game::tickStickWalk(float) {}
void Game::releasePkOutline() {}  // no PK outline textures are made yet
void Game::drawSaverScreen() {}                   // never due before auto-hunt exists

}  // namespace kovrane
