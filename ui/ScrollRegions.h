#pragma once
// Scroll regions: rects of a window that scroll by dragging, flinging and the
// wheel. The window owns its offset; the offset pointer names the region from
// frame to frame. The physics are plain functions of the game clock.

#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

struct ScrollRegion {
    Rect rect;
    int* offset = nullptr;
    int32_t maxOffset = 0;
    int32_t direction = 1;  // -1: content that counts from the bottom
    int32_t dragSlop = 0;
    uint8_t fling = 0;
};

// A release starts a fling when the press dragged, the last velocity sample is
// younger than 0.12 s and the velocity is above 150 px/s.
bool flingStarts(bool moved, float sinceSample, float velocity);
// The starting velocity of a fling: clamped to -4000..4000.
float flingStartVelocity(float velocity);

// One fling step of a region at its registration.
struct FlingStep {
    float pos = 0;
    float velocity = 0;
    int32_t offset = 0;
    bool stopped = false;
    bool offsetTouched = true;  // false: a gap stopped the fling and the offset stays
};
FlingStep stepFling(float pos, float velocity, float dt, int32_t offset, int32_t maxOffset);

// Drag slop: where the press point moves once the pointer passes the slop, or
// nothing while it stays within. Returns false while the drag has not started.
bool passSlop(int32_t& pressY, int32_t y, int32_t slop);

// Smoothed drag velocity after a sample moved by `moved` pixels in dt seconds.
float dragVelocity(float moved, float dt, float previous);

// The page step of the text list's arrows: one line less than the whole lines that fit.
int32_t scrollPageStep(int32_t height, int32_t lineHeight);

// The breathing down arrow: its size and shift at game time t.
struct ArrowBreath {
    int32_t size = 38;
    int32_t shift = 0;
};
ArrowBreath downArrowBreath(float t);

}  // namespace kovrane
