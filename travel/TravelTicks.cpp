#include "core/Game.h"

namespace kovrane {

// Daily check-in, saved places and rankings come with the
// travel subsystem; until then nothing ticks and no key is taken.
void Game::tickDaily() {}
bool Game::onSavedPlaceText(const SDL_Event&) { return false; }
bool Game::onRankingsKey(int32_t) { return false; }

}  // namespace kovrane
