#pragma once
// The plain rules of the combat texts and stun marks, callable without a window.

#include "ui/Rect.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovrane {

// Texts shown at once, and how far apart texts of one entity wait their turn.
inline constexpr size_t maxFloatingTexts = 40;
inline constexpr float floatingTextStagger = 0.35f;
inline constexpr float floatingTextLife = 1.1f;

// Moves a text's box up clear of the name labels it meets (at most 6 rounds); the distance moved.
int32_t raiseClearOfLabels(Rect& box, const std::vector<Rect>& labels);

// The notice strip's rectangle (UI units) in view pixels.
Rect unitsToViewPixels(const Rect& units, float uiScale);

// One star circling a stunned head, in drawing order (the far half first, dimmer).
struct StunStar {
    int32_t x = 0, y = 0, size = 0;
    uint8_t alpha = 255;
};
std::array<StunStar, 4> stunStars(float time, float x, float y, float scale);

}  // namespace kovrane
