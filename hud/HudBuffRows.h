#pragma once
// Where the buff chips lie, how many chip slots the touch layouts may use before the overflow
// list, and that list's cells (UI units).

#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {
struct GameData;
}

namespace kovrane::hud {

Rect buffChipRect(int32_t i);        // slot i before the plate check
Rect buffChipPlacedRect(int32_t i);  // slot i as drawn and tapped
int32_t buffChipCount();             // cached solveBuffChips: 1..12 touch, 15 pc
int32_t solveBuffChips();
int32_t buffChipLimit();             // chip slots the other solvers treat as laid out
Rect buffListCellRect(int32_t i, int32_t n);  // cell i of the overflow list of n chips
// itemPictureName of the item's picture, or empty when the item or its picture is unknown.
std::string itemIconPath(const GameData& data, int32_t itemId);

}  // namespace kovrane::hud
