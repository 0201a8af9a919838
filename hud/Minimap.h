#pragma once
// The minimap's description file and the arithmetic of its view, as plain functions.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace kovrane {

struct MinimapInfo;

namespace hud {

// "minimap/MAP0007/info.json" for map 7.
std::string minimapInfoName(uint32_t mapId);
// "minimap/MAP0007/t_3_4.jpg" for column 3, row 4.
std::string minimapTileName(uint32_t mapId, int32_t column, int32_t row);
// Fills the description from the parsed file. Valid: an object with whole numbers "tile", "cols" and "rows"
// above 0, "box" an array of exactly four finite numbers, and "scale" (16 when absent) a finite number above
// 0. Anything else, of any shape or member type, leaves it not valid.
void readMinimapInfo(const nlohmann::json& doc, MinimapInfo& info);

// 1.05, 1.2 or 1.35 for the view zoom 0, 1 or 2; 1.05 for any other value.
float minimapZoomFactor(int32_t zoom);

// The first and last tile index that meets a view of half-extent `half` minimap pixels around `centre`,
// clamped to 0..count - 1 (first > last: none).
void minimapTileSpan(float centre, float half, int32_t tile, int32_t count, int32_t& first, int32_t& last);

}  // namespace hud
}  // namespace kovrane
