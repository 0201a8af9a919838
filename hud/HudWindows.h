#pragma once
#include "ui/Rect.h"

namespace kovrane::hud {

// The portrait plate of the HUD, in UI units.
Rect plateRect();

}  // namespace kovrane::hud
