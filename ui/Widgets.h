#pragma once
// Free helpers of the kit drawing helpers and the widgets (the widgets
// themselves are Game members).

#include "assets/Text.h"
#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <string>

namespace kovrane {

struct Assets;

// Text colours of the widgets, packed red-lowest.
inline constexpr uint32_t textPaleBlue = packTextColor(190, 230, 255);
inline constexpr uint32_t textGold = packTextColor(255, 190, 40);
inline constexpr uint32_t textDarkBrown = packTextColor(46, 30, 8);
inline constexpr uint32_t textGrey = packTextColor(178, 188, 202);
inline constexpr uint32_t textPlaceholder = packTextColor(150, 170, 190);
inline constexpr uint32_t textWhite = packTextColor(255, 255, 255);
inline constexpr uint32_t textRed = packTextColor(255, 120, 110);    // warnings and errors
inline constexpr uint32_t textGreen = packTextColor(130, 235, 140);

// The stat bars by kind: 0 HP, 1 PP, 2 EXP, 3 SP.
inline constexpr std::array<const char*, 4> statBarPieces = {"hud_bar_hp", "hud_bar_pp", "hud_exp_line",
                                                             "hud_bar_sp"};
inline constexpr std::array<uint32_t, 4> statBarColours = {
    packTextColor(235, 60, 55), packTextColor(70, 125, 255), packTextColor(240, 205, 70),
    packTextColor(90, 210, 90)};

// The title plate of a window rect with a side margin.
Rect windowTitleRect(Rect rect, int32_t margin);
// The style of window titles at a size and colour.
TextStyle windowTitleStyle(int32_t size, uint32_t colour);
// The window-title style (left-aligned) written into style, which is returned.
TextStyle& windowTitle(TextStyle& style);
// The tap rect of a framed window's close button.
Rect closeButtonRect(Rect window);
// The text, or its beginning with an ellipsis, or an empty text, measured in the style.
std::string fitStyledWithEllipsis(Assets& assets, const std::string& text, int32_t maxWidth, const TextStyle& style);

// The fill piece of a progress bar in the window look, from the colour's bytes.
const char* progressFillPiece(uint32_t colour);
// The key of Game::fitText's cache.
std::string fitTextKey(const std::string& text, int32_t size, int32_t width);
inline constexpr size_t fitTextCacheMax = 2000;

}  // namespace kovrane
