#include "core/Game.h"

namespace kovrane {

// Until the driver keeps its books of hits and removals, the world messages' calls go to the hooks when one is set.
void Game::autoHuntOnAttack(int32_t attacker, int32_t target, uint32_t amount, uint8_t flags) {
    if (control.autoHuntHooks.onAttack) control.autoHuntHooks.onAttack(attacker, target, amount, flags);
}
void Game::autoHuntOnEntityGone(int32_t id) {
    if (control.autoHuntHooks.onEntityGone) control.autoHuntHooks.onEntityGone(id);
}

}  // namespace kovrane
