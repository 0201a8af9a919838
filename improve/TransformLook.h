#pragma once
// How a transformation changes a player's look: the catalogue entry's picture
// and the world look chosen from the appearance code and the gear record.

#include "improve/ImproveWindows.h"

#include <cstdint>

namespace kovrane {

struct Entity;
struct Looks;

struct TransformLookChoice {
    int32_t look = -1;
    float scale = 1.0f;
    bool fromGear = false;
    bool operator==(const TransformLookChoice&) const = default;
};

// own: the own character's entity, or null when it is not in view.
TransformLookSpec transformLookSpecOf(const TransformKind& kind, const Looks& looks, const Entity* own);

// gearLook below 0: the gear record holds no transformation (or there is none).
TransformLookChoice transformLookOf(const Entity& e, const Looks& looks, int32_t gearLook, int32_t gearScalePercent);

}  // namespace kovrane
