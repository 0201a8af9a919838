#pragma once
// The loading overlay's title and counts as plain functions of the gate.

#include <string>

namespace kovrane {

struct WorldGate;

// What the gate waits for, in Korean (language 0) or Chinese (1), before any Traditional conversion.
const char* gatePhaseTitle(int phase, int language);
// "%d / %d" of the gate's counts.
std::string gateCountText(const WorldGate& gate);
// A safe inset in window pixels: units times the UI scale, halves away from zero.
int overlayMargin(int units, float uiScale);

}  // namespace kovrane
