#pragma once
// Which item pictures are full tiles (opaque to the corners): drawn cut round on
// a HUD button instead of as a smaller icon. Answers come from the pixel
// callback of a recoloured-picture request, which a decoder thread may run, so
// the table is read and written under its own mutex. Kept for the run.

#include <cstdint>

namespace kovrane::hud {

// At least 5 x 5 pixels and the four pixels one step in from each corner have alpha 201 or more.
// Pixels in R, G, B, A order.
bool isFullTile(const uint8_t* pixels, int width, int height, int pitch);

enum class TileClass : int8_t { unknown = -1, icon = 0, tile = 1 };
TileClass tileClass(int32_t pictureNumber);
void storeTileClass(int32_t pictureNumber, bool tile);
// Forgets every answer (tests, between cases).
void resetTileClasses();

}  // namespace kovrane::hud
