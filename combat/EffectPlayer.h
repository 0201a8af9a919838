#pragma once
// The effect player's rules over plain records: flight times and when a running effect is over.

#include "combat/CombatState.h"
#include "core/Entity.h"

namespace kovrane {

struct PsiFx;

// Seconds a definition's flight takes between two world points in a direction variant.
float effectFlightTime(int32_t definition, Vec2 from, Vec2 to, int32_t variant);
// Whether a running effect has played all its phases; def is its definition, null when that is gone.
bool effectFinished(const PlayingEffect& record, const PsiFx* def);

}  // namespace kovrane
