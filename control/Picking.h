#pragma once
// The one on-screen picking box of an entity, used by every pick under a point
// (taps, the mouse, the cursor).

#include <cstdint>

namespace kovrane {

// With the entity's feet at screen point (fx, fy) and view scale s, the point (x, y) hits when
// fx - 28/s < x < fx + 28/s and fy - H/s < y < fy + 8/s, H 24 for floor items and 96 otherwise.
inline bool pickBoxHit(float fx, float fy, float s, bool floorItem, float x, float y) {
    const float h = floorItem ? 24.0f : 96.0f;
    return fx - 28 / s < x && x < fx + 28 / s && fy - h / s < y && y < fy + 8 / s;
}

}  // namespace kovrane
