#pragma once
// A map's zone grid (sounds/maps/MAP%04d.bin): width and height, then runs of cells in row order, each
// with the step sound (walk byte) and the music zone of its cells.

#include "sound/Audio.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// A grid as Audio keeps it: cells per row, rows, and the runs with their first cells ascending.
struct ZoneGrid {
    int32_t& width;
    int32_t& height;
    std::vector<ZoneRun>& runs;
};

// Reads a grid file's bytes; false (grid untouched) when it is shorter than its 8-byte head. Runs that
// start beyond the grid's last cell can never be looked up and are not kept, so neither the file's
// length nor its width and height can make the table larger than the grid. fault, when given, gets
// what is wrong with the file (empty for none): its shortness, a size without cells, or runs that
// cover fewer cells than its size claims (the last run then stands for the rest).
bool readZoneGrid(const std::vector<uint8_t>& bytes, ZoneGrid grid, std::string* fault = nullptr);

// The run that covers a cell, or null outside the grid or before the first run.
const ZoneRun* zoneRunIn(const ZoneGrid& grid, int32_t col, int32_t row);

// The cell of a drawn position (x, y) in map cells: x - 2y and -x - 2y, rounded half away from zero.
struct SoundCell {
    int32_t col = 0, row = 0;
};
SoundCell soundCellOf(float x, float y);

}  // namespace kovrane
