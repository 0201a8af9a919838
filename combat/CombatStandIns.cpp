#include "core/Game.h"

// Least stand-ins of the known psionics and their cooldowns, until combat is built.
namespace kovrane {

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

}  // namespace kovrane
