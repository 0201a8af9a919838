#pragma once
// The attack effects' plain rules: which targets show a weapon hit, and what a player figure's
// appearance word says about its attacks.

#include <cstdint>

namespace kovrane {

// Whether a target of this effective looks code shows the weapon hit effect.
bool showsHitEffect(int32_t looksCode);

// A player figure's attack values from its appearance word (bit 24 set).
struct PlayerAttackLook {
    int32_t female = 0;  // G
    int32_t cls = 0;     // c, 0..3
    int32_t kind = 0;    // k, 0..3; 3 shoots
    int32_t style = 0;   // s, 0..5
    bool twice = false;  // a second shot
};
bool isPlayerFigure(uint8_t kind, uint32_t appearance);
PlayerAttackLook playerAttackLook(uint32_t appearance);

}  // namespace kovrane
