#include "core/Game.h"

// Quest travel belongs to the quest window, built beside the daily window: until it lands there is no quest.
namespace kovrane {

bool Game::hasQuest() const { return false; }
bool Game::questTravel() { return false; }
void Game::requestQuestTravel(int32_t, int32_t) {}

}  // namespace kovrane
