#pragma once
// The touch HUD's attack button with its companions around it: skill buttons on an arc to its
// left, system buttons in a row above them, talk and lock on its top corners. Companions the
// layout does not move take their cluster slots when the layout's own arrangement collides.

#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kovrane::hud {

// Slots: 0..4 skill buttons, 5 empty, 6..8 system buttons 1..3, 9 system button 4 (empty),
// 10 talk, 11 lock. Empty slots hold the hidden rect.
struct HudCluster {
    std::array<Rect, 12> slots{};
    int32_t skillSize = 0, sysSize = 0, talkSize = 0, lockSize = 0;
};

Rect attackRect();
Rect spareRect();  // the spare-weapon button on the attack button's top-right corner; not placed
Rect lockRect();   // the target-lock button; not placed
Rect skillButtonRect(int32_t i);  // where skill button i is drawn and tapped
Rect skillSlotRect(int32_t i);    // the skill piece's own rect
Rect sysButtonRect(int32_t i);    // where system button i is drawn and tapped
Rect sysSlotRect(int32_t i);      // part i of the system-button piece
Rect sysDefaultRect(int32_t i);   // its default
Rect talkButtonRect();
Rect talkSlotRect();

HudCluster attackCluster(Rect attack);  // cached per metrics, layout and attack rect
HudCluster arrangeCluster(Rect attack, float sizeFactor, float radiusFactor);
bool clusterCollides(const HudCluster& cluster, Rect attack);
bool useAttackCluster();

// Both caches empty again (tests).
void resetClusterCaches();

}  // namespace kovrane::hud
