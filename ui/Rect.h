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

// SDL's rule: both have an area and their interiors overlap; touching edges do not count.
inline bool intersects(const Rect& a, const Rect& b) {
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Point {
    int32_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

}  // namespace kovrane
