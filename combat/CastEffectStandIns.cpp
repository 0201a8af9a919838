#include "core/Game.h"

// Least stand-ins of the cast effects the psionic messages call, until the effect player, poses and
// transformation effect are built: no pose, no effect, the default cast lock.
namespace kovrane {

void Game::startSuitEffect(int32_t, int32_t, int32_t, Vec2, Vec2) {}
void Game::psionicWeaponStrike(int32_t, int32_t, int32_t, int32_t) {}
void Game::startCastPose(int32_t, int32_t, int32_t) {}
bool Game::castExtras(int32_t, int32_t, int32_t, int32_t) { return true; }
int32_t Game::castLockMs(int32_t) const { return castDelayMs > 0 ? castDelayMs : 600; }
void Game::playMonsterEffect(int32_t, int32_t, int32_t) {}

}  // namespace kovrane
