#include "core/Game.h"

// Least stand-ins of the casting services player control calls, until combat is built:
// no buff list (so no stun), no cooldown messages and no casting of its own.
namespace kovrane {

bool Game::isStunned(int32_t) const { return false; }  // no buffs of entities are kept yet

// A cast of it went out less than 1 s ago and no cast event came after it.
bool Game::isCastPending(int32_t id) const {
    return combat.lastCastRequestPsionic == id && now - combat.lastCastRequestTime < 1 &&
           combat.lastCastEventTime < combat.lastCastRequestTime;
}

const Psionic* Game::findPsionic(int32_t id) const {
    for (const Psionic& p : combat.psionics)
        if (p.id == id) return &p;
    return nullptr;
}

// Seconds until the psionic can be cast (negative: ready since that long); 1e9 when not known.
float Game::psionicCooldownLeft(int32_t id) const {
    if (!findPsionic(id)) return 1e9f;
    auto it = combat.psionicReadyAt.find(id);
    return it == combat.psionicReadyAt.end() ? -1000.0f : it->second - now;
}

void Game::sendCastRequest() {}  // nothing makes a pending cast until casting is built

}  // namespace kovrane
