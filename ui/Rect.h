#pragma once
#include <cstdint>

namespace kovrane {

// A rectangle of the screen (x, y top-left; w, h size), in whatever units the caller uses.
struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
    // Half-open: x <= px < x + w, likewise y.
    bool contains(int32_t px, int32_t py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Point {
    int32_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

}  // namespace kovrane
