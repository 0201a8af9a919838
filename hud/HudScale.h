#pragma once

#include "hud/HudLayout.h"  // the frame render sets the profile beside the scale

namespace kovrane {

// Sets ScreenMetrics::uiScale, clamped to 0.5..2.0.
void setUiScale(float scale);

namespace hud {
extern float baseUiScale;          // base UI scale of the touch layouts, set each frame
float fitBaseScale(float wanted);  // the base scale for the current metrics, at most wanted
}  // namespace hud

}  // namespace kovrane
