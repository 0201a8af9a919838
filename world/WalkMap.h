#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane {

// The map's walk grid: one bit per cell, row-major, lowest bit of each byte
// first; 1 = walkable. Width 0 means the map has no grid.
struct WalkMap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bits;

    static constexpr int32_t maxSide = 8192;

    bool isWalkable(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        uint64_t i = static_cast<uint64_t>(y) * static_cast<uint64_t>(width) + static_cast<uint64_t>(x);
        // The bit area is checked against width x height when the grid is taken; the
        // test stays so a grid filled by hand can never read past its bytes.
        if ((i >> 3) >= bits.size()) return false;
        return (bits[i >> 3] >> (i & 7)) & 1;
    }
    void clear() {
        width = height = 0;
        bits.clear();
    }
};

// Bytes of the bit area for a grid of that size.
inline uint64_t walkBitBytes(int32_t width, int32_t height) {
    return (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) + 7) / 8;
}

// walk.bin: i32 width, i32 height (little-endian), then the bit area. The grid is
// taken only when both sides are 1..8192 and the whole bit area is there; otherwise
// it is left empty and false comes back, with what was wrong in `why` when given.
// Bytes after the bit area are ignored.
bool parseWalkBin(std::string_view bytes, WalkMap& out, std::string* why = nullptr);

}  // namespace kovrane
