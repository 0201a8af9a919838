#pragma once
// Where the nearby-players list goes: moved by the layout, else the best free spot on screen.

#include "ui/Rect.h"

#include <cstdint>
#include <vector>

namespace kovrane::hud {

Rect pkNearRect();
Rect solvePkNear();  // (x, y, 68, h), h one of 126, 106, 86, 66; cached on its inputs
std::vector<Rect> pkNearObstacles(int32_t margin);

}  // namespace kovrane::hud
