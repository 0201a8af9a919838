#include "core/Game.h"

namespace kovrane {

// Quests and daily check-in come with the
// travel subsystem; until then nothing ticks and no option is told.
void Game::tickQuest() {}
void Game::tickDaily() {}
void Game::sendOptionFlag(int32_t) {}
void Game::sendTranslateOption() {}

}  // namespace kovrane
