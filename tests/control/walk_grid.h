#pragma once
// Walk grids drawn as text for the path finder and control tests.

#include "control/PathFinder.h"

#include <string>
#include <vector>

namespace kovrane::test {

// '.' walkable, anything else not; row 0 is y = 0.
inline WalkMap asciiMap(const std::vector<std::string>& rows) {
    WalkMap m;
    m.height = static_cast<int32_t>(rows.size());
    m.width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
    m.bits.assign(walkBitBytes(m.width, m.height), 0);
    for (int32_t y = 0; y < m.height; ++y)
        for (int32_t x = 0; x < m.width; ++x)
            if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '.') {
                uint64_t i = static_cast<uint64_t>(y) * m.width + x;
                m.bits[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
            }
    return m;
}

inline WalkMap openMap(int32_t w, int32_t h) { return asciiMap(std::vector<std::string>(h, std::string(w, '.'))); }

}  // namespace kovrane::test
