#pragma once
// A psionic the own character knows, for the control tests.

#include "core/Game.h"

namespace kovrane::test {

inline Psionic& knowPsionic(Game& g, int32_t id, int32_t targetType, int32_t kind, int32_t range, int32_t ppCost = 0) {
    Psionic p;
    p.id = id, p.targetType = targetType, p.kind = kind, p.ppCost = ppCost, p.range = range;
    g.combat.psionics.push_back(p);
    return g.combat.psionics.back();
}

}  // namespace kovrane::test
