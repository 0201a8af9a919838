#pragma once
#include "hud/HudCheck.h"  // HudBox and collectBoxes, which the world input reads
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane::hud {

Rect plateRect();  // hud/HudPieceRects.h

}  // namespace kovrane::hud
