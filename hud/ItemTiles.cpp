/*
 * Tests a picture's near-corner pixels for opacity and keeps the answers by picture number in one
 * table, which each access locks.
 */
#include "hud/ItemTiles.h"

#include <mutex>
#include <unordered_map>

namespace kovrane::hud {

namespace {
struct TileTable {
    std::mutex lock;
    std::unordered_map<int32_t, bool> tiles;
};
// A function-local static is built once, on first use, even if two threads arrive together.
TileTable& table() {
    static TileTable t;
    return t;
}
}  // namespace

bool isFullTile(const uint8_t* pixels, int width, int height, int pitch) {
    // A pitch below width * 4 could not hold a row, so the offsets below would be wrong.
    if (!pixels || width < 5 || height < 5 || pitch < width * 4) return false;
    auto alpha = [&](int x, int y) { return pixels[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4 + 3]; };
    return alpha(1, 1) >= 201 && alpha(width - 2, 1) >= 201 && alpha(1, height - 2) >= 201 &&
           alpha(width - 2, height - 2) >= 201;
}

TileClass tileClass(int32_t pictureNumber) {
    TileTable& t = table();
    std::lock_guard<std::mutex> held(t.lock);
    auto it = t.tiles.find(pictureNumber);
    // No entry means not tested yet, which differs from a stored false.
    if (it == t.tiles.end()) return TileClass::unknown;
    return it->second ? TileClass::tile : TileClass::icon;
}

void storeTileClass(int32_t pictureNumber, bool tile) {
    TileTable& t = table();
    std::lock_guard<std::mutex> held(t.lock);
    t.tiles[pictureNumber] = tile;
}

void resetTileClasses() {
    TileTable& t = table();
    std::lock_guard<std::mutex> held(t.lock);
    t.tiles.clear();
}

}  // namespace kovrane::hud
