// Cell distances: Chebyshev and Manhattan, of offsets and of two cells.

#include "control/CellGeometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace kovrane::test {
namespace {

TEST(CellGeometry, DistancesOfOffsetsAndOfCells) {
    struct Case {
        Cell a, b;
        int32_t chebyshev;
        int64_t manhattan;
    } const cases[] = {
        {{0, 0}, {0, 0}, 0, 0},     {{3, 1}, {0, 0}, 3, 4},      {{0, 0}, {3, -5}, 5, 8},
        {{-2, 7}, {4, 7}, 6, 6},    {{-4, -4}, {-1, -8}, 4, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chebyshev(c.a, c.b), c.chebyshev) << c.a.x << "," << c.a.y;
        EXPECT_EQ(chebyshev(c.a.x - c.b.x, c.a.y - c.b.y), c.chebyshev);
        EXPECT_EQ(manhattan(c.a, c.b), c.manhattan) << c.a.x << "," << c.a.y;
        EXPECT_EQ(manhattan(c.a.x - c.b.x, c.a.y - c.b.y), c.manhattan);
    }
    // Two far cells: the sum needs more than 32 bits.
    EXPECT_EQ(manhattan(Cell{INT32_MAX, INT32_MAX}, Cell{INT32_MIN, INT32_MIN}), 2 * (int64_t{INT32_MAX} - INT32_MIN));
    EXPECT_EQ(manhattan(INT32_MIN, INT32_MIN), 2 * -int64_t{INT32_MIN});
}

}  // namespace
}  // namespace kovrane::test
