#include "combat/HitFeel.h"
#include "core/Game.h"

// Combat's per-frame steps as the core calls them; each waits for combat to be built.
namespace kovrane {

void Game::updateCombat(float) {}  // no projectiles, buffs or scheduled hits yet

}  // namespace kovrane
