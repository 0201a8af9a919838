#pragma once
// The local world's sound tables (sound_tables.cpp): sounds/sounds.json with its effect list and timing
// rows, and the zone grid of map 1.

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

// The effects the local world plays (lower case). sounds.json lists the effect files that are written,
// or these names when there are none.
const std::vector<std::string>& soundEffectNames();
std::vector<std::string> listedEffects(const std::string& root);

// Map 1's zone grid: 64 x 64 cells, the town (zone 4) on rows below townRows, the field (zone 3) below it;
// the walk byte runs 1..5 in stripes of stripeWidth columns.
inline constexpr int32_t zoneGridSide = 64;
inline constexpr int32_t townRows = 26;
inline constexpr int32_t stripeWidth = 13;
uint8_t zoneWalkByte(int32_t col);
uint8_t zoneByte(int32_t row);
std::vector<uint8_t> zoneGridBytes();

// Writes sounds/sounds.json (over the start set's empty one) and sounds/maps/MAP0001.bin under root; 0 when
// written.
int writeSoundTables(const std::string& root);

}  // namespace contentgen
