#include "core/Game.h"

// temporary until the target lock and PK rules land
namespace kovrane {

void Game::lockOnAttack(int32_t) {}
void Game::lockOnCast(int32_t, int32_t) {}
bool Game::canAttackPlayer(int32_t) const { return false; }

}  // namespace kovrane
