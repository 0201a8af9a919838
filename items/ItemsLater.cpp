#include "core/Game.h"

// Hooks of the inventory window that the runes and the gear records fill in when they come.
// Until then they draw nothing, take no click and name no rectangle.
namespace kovrane {

// The plate's rune page and the rune window in place of the bag.
void Game::drawRuneRing(Rect) {}
void Game::drawRuneWindow(Rect) {}

}  // namespace kovrane
