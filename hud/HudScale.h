#pragma once

#include "hud/HudLayout.h"  // the frame render sets the profile beside the scale

#include <functional>
#include <set>
#include <string>

namespace kovrane {

// Sets ScreenMetrics::uiScale, clamped to 0.5..2.0.
void setUiScale(float scale);

namespace hud {
extern float baseScale;  // base UI scale of the touch layouts, set each frame

// The base scale for the current metrics: the largest of wanted, wanted - 0.01, ... down to floor
// at which the notice strip fits between the top-left and top-right groups; wanted when none
// does. Cached on the metrics. The UI scale is left as it was.
float fitBaseScale(float wanted, float floor);

// Sets the UI scale to factor x baseScale (and leaves it so) and checks the layout there: the
// problem keys, empty when the layout passes.
std::set<std::string> failingBoxesAt(float factor);

// A range of UI factors, each a whole hundredth.
struct FactorRange {
    float min = 0.8f;
    float max = 1.3f;
};
using FailingAt = std::function<std::set<std::string>(float factor)>;
// The widest range around x (at most 0.80..1.30 unless x lies outside) in which every factor
// passes; tolerated: a factor also passes when all its problems are among these.
FactorRange uiFactorRange(float x, const FailingAt& failing);
FactorRange uiFactorRangeTolerant(float x, const std::set<std::string>& tolerated, const FailingAt& failing);
FactorRange uiFactorRange(float x);
FactorRange uiFactorRangeTolerant(float x, const std::set<std::string>& tolerated);
// The automatic UI scale's search: the range around 1.00, else below the largest passing factor
// under 1.00, else around 1.00 tolerating the problems 1.00 already has.
FactorRange searchUiFactorRange(const FailingAt& failing);

// The base-scale cache empty and baseScale 1 again (tests).
void resetScaleCaches();
}  // namespace hud

}  // namespace kovrane
