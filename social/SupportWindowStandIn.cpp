#include "core/Game.h"

// Least stand-ins of the support window: the place it will be built.
namespace kovrane {

void Game::drawSupportWindow() { reportWindowDraw("support"); }
bool Game::onSupportClick(uint64_t) { return reportWindowClick("support"); }
bool Game::onSupportTextEvent(const SDL_Event&) { return false; }

}  // namespace kovrane
