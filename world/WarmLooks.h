#pragma once
// The rotation and window of the per-frame character warm-up as plain rules.

#include <cstdint>
#include <string>

namespace kovrane {

inline constexpr int32_t warmOthersPerFrame = 24;
inline constexpr uint32_t warmOthersEvery = 30;  // frames between two turns of one other character
inline constexpr uint32_t warmOwnEvery = 15;

// Whether a character comes up in this asset frame: the own one every 15 frames, others once every 30,
// spread over the frames by their id.
bool warmDue(uint32_t id, bool own, uint32_t frame);
// Half a view beyond each edge of a width x height view, in screen pixels.
bool inWarmWindow(float sx, float sy, int32_t width, int32_t height);
// The action a character shows by its action code.
const char* warmActionName(uint8_t action, bool player);

}  // namespace kovrane
