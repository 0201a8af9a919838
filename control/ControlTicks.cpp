#include "core/Game.h"

namespace kovrane {

// Auto-hunt, path following, the cursor and stick walking come with
// player control; until then none of them has anything to do.
void Game::resetAutoHunt(const std::string&) {}
void Game::tickAutoHunt(float) {}
void Game::tickAutoPsionics() {}
void Game::updateControl(float) {}
void Game::updateCursor() {}
void Game::tickHeldPointer(float) {}
void Game::tickStickWalk(float) {}
void Game::findTalkTarget() {}
void Game::requestWeaponSwap() {}
float Game::walkTimeLeft() const { return 0; }  // no own steps are queued yet
void Game::drawSaverScreen() {}                   // never due before auto-hunt exists

}  // namespace kovrane
