#pragma once
// The plate's rules that need no renderer.

#include <cstdint>

namespace kovrane::hud {

// current / maximum clamped to 0..1; 0 while the maximum is below 1 (not yet known).
float plateFraction(int64_t current, int64_t maximum);

}  // namespace kovrane::hud
