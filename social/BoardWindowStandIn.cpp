#include "core/Game.h"

// Least stand-ins of the posts board window: the place it will be built.
namespace kovrane {

void Game::drawBoard() {}
bool Game::onBoardClick(Point) { return true; }
bool Game::onBoardTextEvent(const SDL_Event&) { return false; }

}  // namespace kovrane
