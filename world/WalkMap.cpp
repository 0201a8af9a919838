/*
 * Turns the bytes of a walk grid into a WalkMap, emptying the map first and checking header and
 * length before it copies a cell, so a failure never leaves an old or partial grid behind.
 */
#include "world/WalkMap.h"

namespace kovrane {

static int32_t readI32Le(const char* p) {
    uint32_t v = static_cast<uint8_t>(p[0]) | static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8 |
                 static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16 |
                 static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24;
    return static_cast<int32_t>(v);
}

bool parseWalkBin(std::string_view bytes, WalkMap& out, std::string* why) {
    out.clear();
    const auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    // readI32Le checks no length, so this test has to come before it.
    if (bytes.size() < 8)
        return fail(std::to_string(bytes.size()) + " bytes, shorter than the 8 bytes of width and height");
    int32_t w = readI32Le(bytes.data());
    int32_t h = readI32Le(bytes.data() + 4);
    if (w < 1 || w > WalkMap::maxSide || h < 1 || h > WalkMap::maxSide)
        return fail("a grid of " + std::to_string(w) + " x " + std::to_string(h) + " cells, each side must be 1.." +
                    std::to_string(WalkMap::maxSide));
    // A 10 x 3 grid has 30 cells and needs (30 + 7) / 8 = 4 bytes.
    uint64_t need = walkBitBytes(w, h);
    if (bytes.size() - 8 < need)
        return fail(std::to_string(bytes.size() - 8) + " bytes of cells where a grid of " + std::to_string(w) + " x " +
                    std::to_string(h) + " needs " + std::to_string(need));
    out.bits.assign(bytes.begin() + 8, bytes.begin() + 8 + static_cast<std::ptrdiff_t>(need));
    out.width = w;
    out.height = h;
    return true;
}

}  // namespace kovrane
