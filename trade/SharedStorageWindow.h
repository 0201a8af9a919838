#pragma once
// The shared storage window's places as plain functions of the view width, so the drawer, the tap handler and
// the tests use the same rects. The storage sits at the left edge, the bag at the right.

#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

inline constexpr int32_t sharedGridColumns = 6;
inline constexpr int32_t sharedGridVisible = 42;  // 7 rows of 6
inline constexpr int32_t sharedBagVisible = 24;   // 4 rows of 6

Rect sharedWindowRect();
Rect sharedCloseRect();
Rect sharedSortRect();
Rect sharedPutMoneyRect();
Rect sharedTakeMoneyRect();
Rect sharedStorageCellRect(int32_t i);  // i-th visible cell, unscrolled
Rect sharedBagCellRect(int32_t viewWidth, int32_t j);  // j-th visible bag cell, unscrolled
Rect sharedDetailRect(int32_t viewWidth);
Rect sharedStepperRect(int32_t viewWidth);
Rect sharedActionRect(int32_t viewWidth);

}  // namespace kovrane
