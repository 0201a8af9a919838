// Tunes by map, zone and date, and the zone grid: reading runs, finding a cell's run, cells of positions.

#include "sound/Audio.h"
#include "sound/Music.h"
#include "sound/ZoneGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {
namespace {

// Checks two steps that turn a place into sound: a map, zone and date into a tune, and a position
// into a cell and that cell's run in the zone grid. Tunes go through a numeric type first, which
// the date may then override. Grid tests encode a file with gridBytes, read it with readZoneGrid
// into a holder's storage and look cells up with zoneRunIn, which gives null where no run applies.
// This day lies outside the winter dates, so it shows the undated tune.
constexpr LocalDate musicPlainDay{6, 1};

std::string tuneOn(int32_t map, int32_t zone, LocalDate day = musicPlainDay) {
    return tuneOfType(static_cast<uint32_t>(Audio::musicTypeOf(map, zone)), day);
}

// The zone matters on maps 1, 300, 400 and 421 here; zone 4 is city on map 1 but battle_field on
// map 2. Other rows sit on both sides of a range's edge: 33 and 40 are city, 34 and 39
// battle_field.
TEST(MusicChoice, TunesByMapAndZone) {
    struct Row {
        int32_t map, zone;
        const char* tune;
    } rows[] = {
        {1, 4, "city"}, {1, 3, "battle_field"}, {1, 10, "city"}, {1, 0, "battle_field"},
        {2, 4, "battle_field"}, {11, 0, "battle_field"}, {19, 0, "battle_field"}, {20, 0, "city"},
        {33, 0, "city"}, {34, 0, "battle_field"}, {39, 0, "battle_field"}, {40, 0, "city"},
        {45, 0, "city"}, {46, 0, "battle_field"}, {55, 0, "battle_field"}, {56, 0, "city"},
        {0, 0, "city"}, {-5, 0, "city"}, {10, 0, "city"}, {299, 0, "city"},
        {300, 0, "music08"}, {300, 1, "music07"}, {300, 2, "music09"}, {300, 3, "battle_field"},
        {301, 0, "music07"}, {309, 0, "music07"}, {310, 0, "music08"}, {311, 0, "music08"},
        {312, 0, "music09"}, {315, 0, "music09"}, {316, 0, "music07"}, {399, 0, "music07"},
        {400, 0, "music05"}, {400, 1, "music04"}, {400, 2, "music06"}, {400, 3, "battle_field"},
        {421, 1, "music04"}, {401, 0, "music04"}, {414, 0, "music04"}, {415, 0, "music05"},
        {416, 0, "music06"}, {417, 0, "music04"}, {418, 0, "city"}, {420, 0, "city"}, {422, 0, "city"},
        {999, 0, "city"}, {1000, 0, "battle_field"}, {1005, 0, "battle_field"}, {1006, 0, "city"},
    };
    for (const Row& r : rows) EXPECT_EQ(tuneOn(r.map, r.zone), r.tune) << "map " << r.map << " zone " << r.zone;
}

// The winter tune replaces city and the tunes of types 101 and 201, but not battle_field. The rows
// for the 18th and 31st mark the ends of the range, and 25 November shows that the month counts
// too.
TEST(MusicChoice, WinterTuneFromTheNineteenthToTheThirtiethOfDecember) {
    struct Row {
        int32_t map, zone, month, day;
        const char* tune;
    } rows[] = {
        {5, 0, 12, 25, "music03"}, {5, 0, 12, 19, "music03"}, {5, 0, 12, 30, "music03"},
        {5, 0, 12, 18, "city"},    {5, 0, 12, 31, "city"},    {5, 0, 11, 25, "city"},
        {401, 0, 12, 20, "music03"}, {301, 0, 12, 20, "music03"},        // types 101 and 201
        {1, 2, 12, 20, "music03"}, {1, 10, 12, 20, "music03"},           // town zones
        {415, 0, 12, 20, "music05"}, {300, 0, 12, 20, "music08"},        // 100 and 200 stay
        {2, 0, 12, 20, "battle_field"}, {1, 3, 12, 20, "battle_field"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(tuneOn(r.map, r.zone, {r.month, r.day}), r.tune) << r.map << " on " << r.month << "/" << r.day;
}

// A grid's storage, as Audio keeps its own.
struct ZoneGridHolder {
    int32_t width = 0, height = 0;
    std::vector<ZoneRun> runs;
    // The returned grid refers to this holder's fields, which is how readZoneGrid can fill them
    // through a const ZoneGrid. The holder must outlive it.
    ZoneGrid grid() { return {width, height, runs}; }
};

// Builds the file layout: width and height as four bytes each, low byte first, then four bytes per
// run: a two-byte count, the walk byte and the zone byte. A count of 300 (0x012C) is written as 2C
// 01; counts above 65535 would lose their high bits.
std::vector<uint8_t> gridBytes(int32_t w, int32_t h, const std::vector<std::array<int32_t, 3>>& runs) {
    std::vector<uint8_t> b;
    auto i32 = [&](int32_t v) {
        // The cast to unsigned keeps the bit pattern of a negative size, so -10 is written as F6
        // FF FF FF.
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    };
    i32(w);
    i32(h);
    for (const auto& [count, walk, zone] : runs) {
        b.push_back(static_cast<uint8_t>(count));
        b.push_back(static_cast<uint8_t>(count >> 8));
        b.push_back(static_cast<uint8_t>(walk));
        b.push_back(static_cast<uint8_t>(zone));
    }
    return b;
}

// Cells are numbered row by row, so in a grid 10 wide the first run's 30 cells end at (9, 2), cell
// 29, and (0, 3) is cell 30. Column 10 of row 0 would number 10 and land in the first run, so each
// axis needs its own bounds check.
TEST(ZoneGridRead, CellsFindTheirRunInsideTheGridOnly) {
    ZoneGridHolder h;
    const ZoneGrid g = h.grid();
    ASSERT_TRUE(readZoneGrid(gridBytes(10, 5, {{30, 2, 7}, {20, 4, 9}}), g));
    struct Row {
        int32_t col, row, zone;  // zone -1: no run
    } rows[] = {
        {0, 0, 7}, {9, 2, 7}, {0, 3, 9}, {9, 4, 9}, {10, 0, -1}, {0, 5, -1}, {-1, 0, -1}, {0, -1, -1},
    };
    for (const Row& r : rows) {
        const ZoneRun* run = zoneRunIn(g, r.col, r.row);
        EXPECT_EQ(run ? run->zone : -1, r.zone) << r.col << "," << r.row;
    }
    EXPECT_EQ(zoneRunIn(g, 9, 2)->walk, 2);
    EXPECT_EQ(zoneRunIn(g, 0, 3)->walk, 4);
}

TEST(ZoneGridRead, TheLastRunCoversTheRestAndATailShorterThanARunIsIgnored) {
    ZoneGridHolder h;
    const ZoneGrid g = h.grid();
    // The two runs cover only 8 of the 10,000 cells; the last one is stretched over the remainder.
    std::vector<uint8_t> bytes = gridBytes(100, 100, {{5, 1, 1}, {3, 5, 2}});
    bytes.insert(bytes.end(), {0xFF, 0xFF, 3});  // three bytes: no whole run
    ASSERT_TRUE(readZoneGrid(bytes, g));
    ASSERT_EQ(h.runs.size(), 2u);
    // A run's first is the number of its first cell, the sum of the counts before it.
    EXPECT_EQ(h.runs[1].first, 5u);
    EXPECT_EQ(zoneRunIn(g, 99, 99)->zone, 2);
    EXPECT_EQ(zoneRunIn(g, 4, 0)->zone, 1);
    EXPECT_EQ(zoneRunIn(g, 5, 0)->zone, 2);
}

// A run's length is a little-endian u16: runs of 300 and 256 cells end where their high byte says.
TEST(ZoneGridRead, RunLengthsAboveOneByte) {
    ZoneGridHolder h;
    const ZoneGrid g = h.grid();
    // 300 + 256 + 444 fills the 1,000 cells exactly. Reading only the low byte would make the
    // lengths 44, 0 and 188.
    ASSERT_TRUE(readZoneGrid(gridBytes(100, 10, {{300, 1, 1}, {256, 2, 2}, {444, 3, 3}}), g));
    ASSERT_EQ(h.runs.size(), 3u);
    EXPECT_EQ(h.runs[1].first, 300u);
    EXPECT_EQ(h.runs[2].first, 556u);
    // These are cells 299, 300, 555, 556 and 999: the last and first cells around each border,
    // then the grid's end.
    struct Row {
        int32_t col, row, zone;
    } rows[] = {{99, 2, 1}, {0, 3, 2}, {55, 5, 2}, {56, 5, 3}, {99, 9, 3}};
    for (const Row& r : rows) {
        const ZoneRun* run = zoneRunIn(g, r.col, r.row);
        EXPECT_EQ(run ? run->zone : -1, r.zone) << r.col << "," << r.row;
    }
}

TEST(ZoneGridRead, ShortFilesAndHostileSizes) {
    ZoneGridHolder h;
    const ZoneGrid g = h.grid();
    // The head takes eight bytes, so seven cannot hold both sizes.
    EXPECT_FALSE(readZoneGrid(std::vector<uint8_t>(7, 0), g));
    ASSERT_TRUE(readZoneGrid(gridBytes(4, 4, {}), g)) << "a head alone is a grid without runs";
    EXPECT_EQ(zoneRunIn(g, 0, 0), nullptr);

    // A huge width and height size nothing: only the file's runs are kept.
    ASSERT_TRUE(readZoneGrid(gridBytes(0x7FFFFFFF, 0x7FFFFFFF, {{65535, 1, 1}, {65535, 2, 2}}), g));
    EXPECT_EQ(h.runs.size(), 2u);
    // This cell's number is close to 2^62, so the lookup must multiply row by width in 64 bits.
    EXPECT_EQ(zoneRunIn(g, 0x7FFFFFFE, 0x7FFFFFFE)->zone, 2) << "the far corner is the last run's";

    // Negative sizes: no cell is inside.
    ASSERT_TRUE(readZoneGrid(gridBytes(-10, 5, {{30, 1, 1}}), g));
    EXPECT_EQ(zoneRunIn(g, 0, 0), nullptr);

    // Runs past the last cell can never be found and are not kept, however long the file.
    std::vector<std::array<int32_t, 3>> many(100000, {65535, 3, 3});
    ASSERT_TRUE(readZoneGrid(gridBytes(2, 2, many), g));
    // The first run already covers all four cells and the second would start at cell 65535. The
    // holder is reused, so this also shows that a read replaces the earlier runs.
    EXPECT_EQ(h.runs.size(), 1u);
    EXPECT_EQ(zoneRunIn(g, 1, 1)->zone, 3);
}

// Runs of no cells cover nothing: the next run at the same cell is the one found, and however many
// the file holds, the table stays within the grid's cells.
TEST(ZoneGridRead, RunsOfNoCellsGiveWayToTheNextAtTheSameCell) {
    ZoneGridHolder h;
    const ZoneGrid g = h.grid();
    std::vector<std::array<int32_t, 3>> runs(1000, {0, 9, 9});
    runs.push_back({3, 1, 1});
    runs.push_back({0, 8, 8});
    runs.push_back({0, 2, 2});  // the last at cell 3: covers the rest
    ASSERT_TRUE(readZoneGrid(gridBytes(4, 2, runs), g));
    // The thousand empty runs at cell 0 give way to {3, 1, 1}, and {0, 8, 8} at cell 3 gives way
    // to {0, 2, 2}, leaving one run for each starting cell.
    EXPECT_EQ(h.runs.size(), 2u);
    struct Row {
        int32_t col, row, zone;
    } rows[] = {{0, 0, 1}, {2, 0, 1}, {3, 0, 2}, {3, 1, 2}};
    for (const Row& r : rows) {
        const ZoneRun* run = zoneRunIn(g, r.col, r.row);
        EXPECT_EQ(run ? run->zone : -1, r.zone) << r.col << "," << r.row;
    }
}

// The rows fit col = x - 2y and row = -x - 2y, each rounded: (10, -2) gives 14 and -6, and (1.2,
// 0.1) gives 1.0 and -1.4, so 1 and -1. Halves move away from zero on both sides: x = 0.5 gives 1
// and -1, not 0.
TEST(ZoneGridRead, CellsOfDrawnPositionsRoundHalfAwayFromZero) {
    struct Row {
        float x, y;
        int32_t col, row;
    } rows[] = {
        {0, 0, 0, 0}, {10, -2, 14, -6}, {0.5f, 0, 1, -1}, {-0.5f, 0, -1, 1}, {0, 0.25f, -1, -1}, {1.2f, 0.1f, 1, -1},
    };
    for (const Row& r : rows) {
        const SoundCell c = soundCellOf(r.x, r.y);
        EXPECT_EQ(c.col, r.col) << r.x << "," << r.y;
        EXPECT_EQ(c.row, r.row) << r.x << "," << r.y;
    }
}

}  // namespace
}  // namespace kovrane
