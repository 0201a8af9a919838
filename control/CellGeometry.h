#pragma once
// Distances on the cell grid: Chebyshev (steps with diagonals) and Manhattan (steps along the axes, summed in 64
// bits so two far cells cannot overflow it).

#include <cstdint>

namespace kovrane {

struct Cell {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Cell&) const = default;
};

inline int32_t chebyshev(int32_t dx, int32_t dy) {
    dx = dx < 0 ? -dx : dx;
    dy = dy < 0 ? -dy : dy;
    return dx > dy ? dx : dy;
}
inline int64_t manhattan(int64_t dx, int64_t dy) { return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy); }

inline int32_t chebyshev(Cell a, Cell b) { return chebyshev(a.x - b.x, a.y - b.y); }
inline int64_t manhattan(Cell a, Cell b) { return manhattan(int64_t{a.x} - b.x, int64_t{a.y} - b.y); }

}  // namespace kovrane
