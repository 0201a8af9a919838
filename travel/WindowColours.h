/*
 * Each tint is packed at compile time from red, green and blue, with packTextColor's default for
 * the part left out, so the windows that include these constants draw the same shade under one
 * name.
 */
#pragma once
// Text colours of the saved places and rankings windows.

#include "assets/Text.h"

#include <cstdint>

namespace kovrane::travelcolour {

inline constexpr uint32_t gold = packTextColor(255, 210, 90);
inline constexpr uint32_t lightBlue = packTextColor(143, 203, 255);
inline constexpr uint32_t nearWhite = packTextColor(244, 247, 250);
inline constexpr uint32_t grey = packTextColor(138, 148, 163);
inline constexpr uint32_t red = packTextColor(255, 77, 94);
inline constexpr uint32_t silver = packTextColor(217, 222, 228);
inline constexpr uint32_t bronze = packTextColor(235, 169, 116);
inline constexpr uint32_t pale = packTextColor(201, 210, 220);

}  // namespace kovrane::travelcolour
