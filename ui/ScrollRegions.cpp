#include "core/Game.h"

namespace kovrane {

// Scroll regions come with the window toolkit: no region registers yet, so a wheel
// turn or a press has no region to move.
void Game::wheelScroll(float) {}
void Game::pressScrollRegion(Point) {}

}  // namespace kovrane
