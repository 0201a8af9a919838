#pragma once
// Small rules of the world frame as plain functions: the look-ahead velocity
// filter, the target ring's size and the "[layers]" line's budget.

#include <cstdint>

namespace kovrane {

// The smoothed velocity of the own character (world units per second) and what
// the next frame compares against.
struct LookAhead {
    float vx = 0, vy = 0;
    float lastX = 0, lastY = 0;
    uint32_t lastTicks = 0;  // 0 before the first frame
};
// One frame of the filter: a frame 0..0.5 s after the previous one with a move
// under 4 units blends the velocity toward the move's speed; a pause or a jump
// leaves it as it was. The position and ticks are always stored.
void stepLookAhead(LookAhead& f, float x, float y, uint32_t ticks);

// Width of the target ring in world-view pixels for a figure of that height.
float targetRingWidth(int32_t visualSize);

// At most this many "[layers]" lines are written in one run.
inline constexpr int32_t maxLayerLogLines = 300;

// The tint number of a packed appearance: its top four bits 6..11 give 1..6, else 0.
int32_t appearanceTint(uint32_t appearance);

}  // namespace kovrane
