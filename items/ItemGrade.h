#pragma once
// The colour of an item's grade, as its frame and name show it.

#include <cstdint>

namespace kovrane {

// Packed red-lowest (r, g, b, a); grades without a colour of their own are white.
uint32_t itemGradeColor(int32_t grade);

}  // namespace kovrane
