#pragma once
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane::hud {

Rect plateRect();  // hud/HudPieceRects.h

// One HUD piece's box in UI units, by its name ("talk", "talkword", "stick", ...).
struct HudBox {
    std::string name;
    Rect rect;
};
// The boxes of the HUD pieces on the screen now.
std::vector<HudBox> collectBoxes();

}  // namespace kovrane::hud
