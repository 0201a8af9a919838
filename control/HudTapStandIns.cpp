#include "core/Game.h"

// The HUD's buttons and the on-screen stick come with the HUD input; until then no HUD
// piece takes a tap and the stick has no direction.
namespace kovrane {

bool Game::tapHud(Point) { return false; }
void Game::stickDrag(Point) {}
void Game::moveStick(Point) {}

}  // namespace kovrane
