#include "core/Game.h"
#include "ui/WindowManager.h"

// Least stand-ins of the support window.
namespace kovrane {

void Game::drawSupportWindow() { reportWindowDraw("support"); }
bool Game::onSupportClick(uint64_t) { return reportWindowClick("support"); }
bool Game::onSupportTextEvent(const SDL_Event&) { return false; }

}  // namespace kovrane
