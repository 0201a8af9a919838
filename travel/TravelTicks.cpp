#include "core/Game.h"

namespace kovrane {

// Quests, daily check-in, saved places and rankings come with the
// travel subsystem; until then nothing ticks, no option is told and no key is taken.
void Game::tickQuest() {}
void Game::sendOptionFlag(int32_t) {}
void Game::sendTranslateOption() {}
bool Game::onSavedPlaceText(const SDL_Event&) { return false; }
bool Game::onRankingsKey(int32_t) { return false; }

}  // namespace kovrane
