#pragma once
// The psionic kinds the taps, keys and auto-hunt tell apart: one definition each.

#include "combat/CombatState.h"

namespace kovrane {

// Cast on a target to harm it: target type 3 or 5, no special move (kinds 20, 21), no
// self, pet or stance kind (7, 8, 15).
inline bool isAttackPsionic(const Psionic& p) {
    return p.kind != 20 && p.kind != 21 && (p.targetType == 3 || p.targetType == 5) && p.kind != 7 && p.kind != 8 &&
           p.kind != 15;
}

// A buff: target type 1 or 2, and not of the kinds 3, 4, 7, 8, 15, 20 or 21.
inline bool isBuffPsionic(const Psionic& p) {
    if (p.targetType != 1 && p.targetType != 2) return false;
    switch (p.kind) {
    case 3: case 4: case 7: case 8: case 15: case 20: case 21: return false;
    default: return true;
    }
}

}  // namespace kovrane
