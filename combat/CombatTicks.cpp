#include "combat/HitFeel.h"
#include "core/Game.h"

// Combat's per-frame steps as the core calls them; each waits for combat to be built.
namespace kovrane {

namespace HitFeel {
void update(float) {}        // no hit feel yet
void slideStacked(float) {}  // no floating numbers yet
}  // namespace HitFeel

void Game::updateCombat(float) {}  // no projectiles, buffs or scheduled hits yet

// No pose tables yet: no timed pose ever starts.
bool Game::startTimedPose(int32_t, int32_t, int32_t) { return false; }

void Game::destroyAuraSheets() {}  // no aura sheets are made yet

}  // namespace kovrane
