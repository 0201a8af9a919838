/*
 * Reads a map's zone grid and finds the run under a cell. The file holds width and height, then
 * runs of four bytes: a two-byte length and two bytes of data for the cells it covers, counted row
 * by row. A map change requests the file, the loader's answer is filed from Audio::pump, and until
 * then lookups find nothing. Positions are turned into cells here as well.
 */
#include "sound/ZoneGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace kovrane {

namespace {

int32_t readI32(const uint8_t* p) {
    // Lowest byte first, whatever the machine's own order. The bytes are widened to unsigned
    // before the shift, as a high byte moved by 24 would run into the sign of an int.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int64_t cellCount(const ZoneGrid& g) {
    // Multiplied in 64 bits, since two large sizes from a file would overflow 32.
    return g.width > 0 && g.height > 0 ? static_cast<int64_t>(g.width) * g.height : 0;
}

}  // namespace

bool readZoneGrid(const std::vector<uint8_t>& bytes, ZoneGrid grid, std::string* fault) {
    auto complain = [&](const char* format, auto... values) {
        if (!fault) return;
        char text[160];
        std::snprintf(text, sizeof text, format, values...);
        *fault = text;
    };
    if (fault) fault->clear();
    if (bytes.size() < 8) {
        complain("%zu bytes, shorter than the 8 of its size", bytes.size());
        return false;
    }
    grid.width = readI32(bytes.data());
    grid.height = readI32(bytes.data() + 4);
    grid.runs.clear();
    const int64_t cells = cellCount(grid);
    int64_t start = 0;
    // Ends when the cells are covered or fewer than four bytes are left; anything after that is
    // ignored.
    for (size_t at = 8; at + 4 <= bytes.size() && start < cells; at += 4) {
        const uint8_t* p = bytes.data() + at;
        const ZoneRun run{static_cast<uint32_t>(start), p[2], p[3]};
        // A run of no cells is overtaken by the next at the same cell: only the last there is ever found.
        if (!grid.runs.empty() && grid.runs.back().first == run.first)
            grid.runs.back() = run;
        else
            grid.runs.push_back(run);
        // Length bytes 05 01 mean 0x0105, so the next run starts 261 cells later.
        start += static_cast<uint16_t>(p[0] | p[1] << 8);
    }
    if (cells == 0)
        complain("a size of %d x %d holds no cell", grid.width, grid.height);
    else if (start < cells)
        complain("%d x %d cells claimed, its runs cover %lld", grid.width, grid.height, static_cast<long long>(start));
    // A size without cells or runs that end early still count as read; the fault text only reports
    // them.
    return true;
}

const ZoneRun* zoneRunIn(const ZoneGrid& grid, int32_t col, int32_t row) {
    if (col < 0 || row < 0 || col >= grid.width || row >= grid.height || grid.runs.empty()) return nullptr;
    // In a grid 10 wide, column 3 of row 2 is cell 23. With runs starting at 0, 20 and 30, the
    // search stops at 30 and the run before it, 20, is the answer. This needs the starts in rising
    // order, as readZoneGrid leaves them.
    const int64_t cell = col + static_cast<int64_t>(row) * grid.width;
    auto after = std::upper_bound(grid.runs.begin(), grid.runs.end(), cell,
                                  [](int64_t c, const ZoneRun& r) { return c < static_cast<int64_t>(r.first); });
    return after == grid.runs.begin() ? nullptr : &*(after - 1);
}

void Audio::requestZoneGrid(int32_t map) {
    if (!opened || map == gridMapId) return;  // the same map keeps its grid
    gridMapId = map;
    // Differs from the new map's number until its file is read, which keeps zoneRunAt from
    // answering for the old map.
    gridLoadedId = 0;
    runs.clear();
    gridWidth = gridHeight = 0;
    pushRequest("g:" + std::to_string(map));
}

void Audio::fileGrid(int32_t map, const std::vector<uint8_t>& bytes) {
    if (map != gridMapId) return;  // a map left before its grid came
    std::string fault;
    // Empty bytes mean the file could not be had, so no fault text is asked for and nothing is
    // logged here.
    if (readZoneGrid(bytes, {gridWidth, gridHeight, runs}, bytes.empty() ? nullptr : &fault)) gridLoadedId = gridMapId;
    // Once a run per map: the grid is read again at every entry.
    if (!fault.empty() && gridsFaulted.insert(map).second)
        log("sounds/maps/MAP%04u.bin: %s", static_cast<uint32_t>(map), fault.c_str());
}

const ZoneRun* Audio::zoneRunAt(int32_t col, int32_t row) {
    if (gridLoadedId != gridMapId) return nullptr;
    return zoneRunIn({gridWidth, gridHeight, runs}, col, row);
}

SoundCell soundCellOf(float x, float y) {
    // Positions come from the server: a wild one lands far outside every grid instead of overflowing.
    auto round = [](float v) {
        // NaN is handled apart because clamp would let it through. The limit of 1.0e9 fits in an
        // int32_t, so the cast holds.
        return static_cast<int32_t>(std::lround(std::isnan(v) ? -1.0e9f : std::clamp(v, -1.0e9f, 1.0e9f)));
    };
    // Position 3.2, -4 gives 11.2 and 4.8, so column 11 and row 5.
    return {round(x - 2.0f * y), round(-x - 2.0f * y)};
}

}  // namespace kovrane
