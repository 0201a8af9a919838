#include "core/Game.h"

// Least stand-ins of the daily check-in window: the place it will be built.
namespace kovrane {

void Game::drawDaily() { reportWindowDraw("daily"); }

bool Game::onDailyClick(uint64_t) { return reportWindowClick("daily", true); }

void Game::closeDaily() { travel.daily.window = 0; }

}  // namespace kovrane
