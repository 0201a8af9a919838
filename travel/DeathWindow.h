#pragma once
// The death window's anchors and texts as plain functions; the window is Game::drawRevive and the per-frame
// closing of windows while dead is Game::tickDeath (travel/DeathWindow.cpp).

#include "ui/Widgets.h"

#include <cstdint>

namespace kovrane {

struct ReviveAnchors {
    float feet = -1;  // UI units: the own character's feet on screen
    float top = -1;   // UI units: a point 24 above the top of its picture
};

// The anchors for a view pixelHeight high, the own and camera y in world units, the world view scale, the own
// picture's visual size in pixels and the UI scale (view pixels per unit).
ReviveAnchors reviveAnchorsFor(float pixelHeight, float ownY, float cameraY, float viewScale, float visualSize,
                               float uiScale);

// The visual size used while the own character is not in view.
inline constexpr float reviveUnseenSize = 120;

inline constexpr uint32_t reviveTitleColour = textRed;
inline constexpr int32_t reviveTitleSize = 22;
inline constexpr int32_t reviveTitleMargin = 60;

const char* reviveTitleText(bool chinese);
const char* reviveButtonText(bool chinese, bool waiting);

// Back presses that one frame of the dead state spends on closing windows.
inline constexpr int32_t deathBackPresses = 40;

}  // namespace kovrane
