#pragma once
// The numbers of the item windows: money with its count-up, the number format,
// the quantity stepper and the double tap. Plain functions here; the drawers are
// members of Game.

#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <string>

namespace kovrane {

// Decimal with "," before every group of three digits from the right; works for INT64_MIN.
std::string formatNumber(int64_t v);

// The money shown d seconds after a change from `from` to `to` (20 eased steps over
// 0.6 s, rounded half to even); `settled` outside that time.
int64_t countUpValue(int64_t from, int64_t to, float d, int64_t settled);
// The flash after a change: 1.0, 0.75, 0.5, 0.25 in quarter seconds, then 0.
float moneyPulse(float d);

// The quantity stepper's four button rects in a row (-10, -1, +1, +10 or 100).
std::array<Rect, 4> stepperButtons(Rect row);
// The stepper's label of button i.
const char* stepperLabel(int32_t button, bool hundred);
// Quantity after pressing button i, clamped to 1..max(maximum, 1).
int32_t stepQuantity(int32_t quantity, int32_t button, int32_t maximum, bool hundred);

// The largest title size from start down to 16 whose width fits, else 15; width(size) measures.
template <typename Measure>
int32_t fitTitleSize(int32_t start, int32_t span, Measure width) {
    for (int32_t size = start; size >= 16; --size)
        if (width(size) <= span) return size;
    return 15;
}

}  // namespace kovrane
