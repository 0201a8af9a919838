/*
 * Sets the shared UI scale, holding any request within 0.5..2.0.
 */
#include "hud/HudScale.h"

#include "core/Game.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

void setUiScale(float scale) { ScreenMetrics::uiScale = std::clamp(scale, 0.5f, 2.0f); }

}  // namespace kovrane
