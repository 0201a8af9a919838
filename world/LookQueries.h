#pragma once
#include <cstdint>

namespace kovrane {

struct Looks;
struct Entity;

// The looks code of a monster, -1 when its look has none.
int32_t looksCodeOf(const Looks& looks, const Entity& e);
// Whether a look defines the named action ("attack2").
bool lookHasAction(Looks& looks, uint32_t lookId, const char* action);
// The animation clock advance of a walking monster for a stride in pixels.
float mobStride(Looks& looks, uint32_t lookId, float stride, float dt);

}  // namespace kovrane
