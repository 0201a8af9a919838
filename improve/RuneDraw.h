#pragma once
// Shared by the rune window and the resonance ring: their palette, the language pick and a small formatter.

#include "assets/Text.h"
#include "core/Language.h"
#include "ui/Rect.h"
#include "ui/Widgets.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct SDL_Renderer;

namespace kovrane {

inline constexpr uint32_t runeWhite = packTextColor(255, 255, 255);
inline constexpr uint32_t runeGold = packTextColor(255, 196, 70);
inline constexpr uint32_t runePaleBlue = textPaleBlue;
inline constexpr uint32_t runeGreyBlue = packTextColor(150, 165, 185);
inline constexpr uint32_t runeRed = packTextColor(255, 110, 100);
inline constexpr uint32_t runeGreen = textGreen;
inline constexpr uint32_t runeVioletBlue = packTextColor(140, 175, 255);

template <class... Args>
std::string runePrintf(const char* format, Args... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

// thickness nested one-pixel outlines in a packed colour, the k-th inset by k on each side.
void drawFrame(SDL_Renderer* renderer, Rect rect, uint32_t colour, int32_t thickness);

}  // namespace kovrane
