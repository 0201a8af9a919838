#include "combat/HitFeel.h"
#include "core/Game.h"

// Combat's per-frame steps as the core calls them; each waits for combat to be built.
namespace kovrane {

namespace HitFeel {
void slideStacked(float) {}  // no floating numbers yet
void showQueuedHit(Game&, const QueuedHit&) {}  // a fired hit shows no number yet
void spawnNumber(FloatingText&, int32_t, int32_t) {}          // the text stays a plain floating text
}  // namespace HitFeel

// The running effects age; buffs, scheduled hits, the quake and pose expiry wait for the combat tick.
void Game::updateCombat(float dt) { ageEffects(dt); }

// No popups or effects yet: an attack result shows only what the world messages draw themselves.
void Game::showHitPopups(int32_t, int32_t, uint32_t, uint8_t) {}

}  // namespace kovrane
