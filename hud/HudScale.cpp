#include "hud/HudScale.h"

#include "core/Game.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

void setUiScale(float scale) { ScreenMetrics::uiScale = std::clamp(scale, 0.5f, 2.0f); }

namespace hud {
float baseUiScale = 1.0f;
// The HUD's box fitting comes with the HUD: until then the wanted scale always fits.
float fitBaseScale(float wanted) { return wanted; }
}  // namespace hud

// The range stays at its start values (0.8..1.3) until the HUD measures its boxes.
void Game::autoUiScale() {}

}  // namespace kovrane
