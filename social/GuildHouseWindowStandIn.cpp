#include "core/Game.h"

// Least stand-ins of the guild house window: the place it will be built.
namespace kovrane {

void Game::drawGuildHouse() {}
bool Game::onGuildHouseClick(Point) { return true; }

}  // namespace kovrane
