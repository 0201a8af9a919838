#include "combat/HitFeel.h"
#include "core/Game.h"

// Combat's per-frame steps as the core calls them; each waits for combat to be built.
namespace kovrane {

void Game::updateCombat(float) {}  // no projectiles, buffs or scheduled hits yet

// No pose tables yet: no timed pose ever starts.
bool Game::startTimedPose(int32_t, int32_t, int32_t) { return false; }

// No effects yet.
void Game::playWeaponHitEffect(int32_t, int32_t) {}
void Game::playAttackEffect(int32_t, int32_t, uint8_t, int32_t& delayMs, int32_t& second) { delayMs = second = -1; }

}  // namespace kovrane
