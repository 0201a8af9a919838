#pragma once

namespace kovrane {

// Sets ScreenMetrics::uiScale, clamped to 0.5..2.0.
void setUiScale(float scale);

namespace hud {
extern float baseUiScale;          // base UI scale of the touch layouts, set each frame
float fitBaseScale(float wanted);  // the base scale for the current metrics, at most wanted
}  // namespace hud

// The HUD layout profile of the frame: 0 phone_landscape, 1 phone_portrait, 2 pc.
namespace HudLayout {
void setProfile(int profile);
int profile();
}  // namespace HudLayout

}  // namespace kovrane
