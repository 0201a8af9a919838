#pragma once
// The combat tick's plain rules: the quake's strength over time and the combat's generator.

#include <cstdint>

namespace kovrane {

// Jitter strength in pixels of a quake t whole milliseconds after it began (0: none this frame);
// ended is set once the quake is over and its mode goes back to 0.
int32_t quakeStrength(int32_t mode, int32_t ms, bool& ended);

// The combat's random numbers, 0..32767, from a state a test can seed (quakes, event effects).
int32_t combatRandom(uint32_t& state);

}  // namespace kovrane
