// The path finder against the reference copy of its older self: on generated maps
// of several kinds, with occupants, unreachable goals, give-ups and the node cap,
// both must give the same path, result and node count for every pair.

#include "control/PathFinder.h"
#include "control/PathStats.h"
#include "ReferencePathFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace kovrane {
namespace {

using reference::OldSearchTrace;

void setWalkable(WalkMap& m, int32_t x, int32_t y, bool walkable) {
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return;
    const uint64_t i = static_cast<uint64_t>(y) * static_cast<uint64_t>(m.width) + static_cast<uint64_t>(x);
    if (walkable) m.bits[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
    else m.bits[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
}

WalkMap filledMap(int32_t w, int32_t h, bool walkable) {
    WalkMap m;
    m.width = w;
    m.height = h;
    m.bits.assign(walkBitBytes(w, h), walkable ? 0xFF : 0x00);
    return m;
}

int32_t below(std::mt19937& rng, int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); }

void scatterRocks(WalkMap& m, std::mt19937& rng, int32_t count, int32_t maxSide) {
    for (int32_t n = 0; n < count; ++n) {
        const int32_t x = below(rng, m.width), y = below(rng, m.height);
        const int32_t w = 1 + below(rng, maxSide), h = 1 + below(rng, maxSide);
        for (int32_t dy = 0; dy < h; ++dy)
            for (int32_t dx = 0; dx < w; ++dx) setWalkable(m, x + dx, y + dy, false);
    }
}

// Long straight walls, each with a gap of one or two cells.
void buildWalls(WalkMap& m, std::mt19937& rng, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        const int32_t x = below(rng, m.width), y = below(rng, m.height);
        const int32_t len = 8 + below(rng, 40), gap = below(rng, len - 2), gapLen = 1 + below(rng, 2);
        const bool across = rng() & 1;
        for (int32_t k = 0; k < len; ++k)
            if (k < gap || k >= gap + gapLen) setWalkable(m, across ? x + k : x, across ? y : y + k, false);
    }
}

// Corridors one cell wide carved depth-first between the odd cells, then some
// walls knocked through so that the maze has loops.
WalkMap mazeMap(int32_t side, std::mt19937& rng) {
    WalkMap m = filledMap(side, side, false);
    const int32_t rooms = (side - 1) / 2;
    std::vector<uint8_t> seen(static_cast<size_t>(rooms * rooms), 0);
    std::vector<std::pair<int32_t, int32_t>> stack{{0, 0}};
    seen[0] = 1;
    setWalkable(m, 1, 1, true);
    const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!stack.empty()) {
        auto [rx, ry] = stack.back();
        int32_t options[4], count = 0;
        for (int32_t d = 0; d < 4; ++d) {
            const int32_t nx = rx + steps[d][0], ny = ry + steps[d][1];
            if (nx >= 0 && ny >= 0 && nx < rooms && ny < rooms && !seen[static_cast<size_t>(ny * rooms + nx)])
                options[count++] = d;
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int32_t d = options[below(rng, count)];
        const int32_t nx = rx + steps[d][0], ny = ry + steps[d][1];
        seen[static_cast<size_t>(ny * rooms + nx)] = 1;
        setWalkable(m, 2 * rx + 1 + steps[d][0], 2 * ry + 1 + steps[d][1], true);
        setWalkable(m, 2 * nx + 1, 2 * ny + 1, true);
        stack.push_back({nx, ny});
    }
    for (int32_t n = 0; n < side * side / 40; ++n)
        setWalkable(m, 1 + below(rng, side - 2), 1 + below(rng, side - 2), true);
    return m;
}

struct NamedMap {
    std::string name;
    WalkMap walk;
};

std::vector<NamedMap> generatedMaps() {
    constexpr int32_t side = 180;
    std::mt19937 rng(20261215);
    std::vector<NamedMap> maps;
    maps.push_back({"open ground", filledMap(side, side, true)});
    WalkMap rocks = filledMap(side, side, true);
    scatterRocks(rocks, rng, side * side / 30, 4);
    maps.push_back({"rocks", std::move(rocks)});
    WalkMap walls = filledMap(side, side, true);
    buildWalls(walls, rng, side * side / 120);
    scatterRocks(walls, rng, side * side / 200, 3);
    maps.push_back({"walls with gaps", std::move(walls)});
    maps.push_back({"maze", mazeMap(side + 1, rng)});
    WalkMap noise = filledMap(side, side, true);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            if (below(rng, 100) < 33) setWalkable(noise, x, y, false);
    maps.push_back({"noise", std::move(noise)});
    return maps;
}

struct Outcome {
    bool found = false;
    std::vector<Cell> path;
    int nodes = 0;
};

std::string describe(const Outcome& o) {
    std::string s = (o.found ? "found, " : "not found, ") + std::to_string(o.path.size()) + " steps, " +
                    std::to_string(o.nodes) + " nodes";
    if (!o.path.empty()) s += ", ends " + std::to_string(o.path.back().x) + "," + std::to_string(o.path.back().y);
    return s;
}

// Counts what the reference search went through over many pairs.
struct Tally {
    int pairs = 0, mismatches = 0;
    int reached = 0, exhausted = 0, gaveUp = 0, nodeCap = 0;
    int64_t openLowered = 0, openLoweredFirst = 0, closedPropagated = 0, propagatedLinks = 0;

    std::string summary() const {
        return std::to_string(pairs) + " pairs: reached " + std::to_string(reached) + ", gave up " +
               std::to_string(gaveUp) + ", exhausted " + std::to_string(exhausted) + ", node cap " +
               std::to_string(nodeCap) + "; open lowered " + std::to_string(openLowered) + " (" +
               std::to_string(openLoweredFirst) + " leading their run), closed passed on " +
               std::to_string(closedPropagated) + " (" + std::to_string(propagatedLinks) + " links)";
    }
};

// Runs one pair through both finders and compares everything they give back.
void compare(const std::string& where, const WalkMap& m, const CellKeySet& occupied, Cell from, Cell to, Tally& tally) {
    Outcome now, old;
    OldSearchTrace trace;
    pathFinderMaxNodes = 0;
    old.found = reference::oldFindPath(m, occupied, from.x, from.y, to.x, to.y, old.path, &trace);
    old.nodes = pathFinderMaxNodes;
    pathFinderMaxNodes = 0;
    now.path = {{-7, -7}};  // anything left in it must go
    now.found = findPath(m, occupied, from.x, from.y, to.x, to.y, now.path);
    now.nodes = pathFinderMaxNodes;
    pathFinderMaxNodes = 0;

    ++tally.pairs;
    tally.reached += trace.end == OldSearchTrace::End::reached;
    tally.exhausted += trace.end == OldSearchTrace::End::exhausted;
    tally.gaveUp += trace.end == OldSearchTrace::End::gaveUp;
    tally.nodeCap += trace.end == OldSearchTrace::End::nodeCap;
    tally.openLowered += trace.openLowered;
    tally.openLoweredFirst += trace.openLoweredFirst;
    tally.closedPropagated += trace.closedPropagated;
    tally.propagatedLinks += trace.propagatedLinks;

    const bool same = now.found == old.found && now.path == old.path && now.nodes == old.nodes;
    if (same) return;
    if (++tally.mismatches <= 5)
        ADD_FAILURE() << where << ": " << from.x << "," << from.y << " -> " << to.x << "," << to.y << " ("
                      << occupied.size() << " occupied): now " << describe(now) << "; reference " << describe(old);
}

TEST(PathFinderSameness, GeneratedMapsMatchTheReference) {
    std::mt19937 rng(915);
    Tally tally;
    for (const NamedMap& map : generatedMaps()) {
        const WalkMap& m = map.walk;
        for (int32_t pair = 0; pair < 700; ++pair) {
            const int32_t distance = 1 + pair % 80;
            Cell from{below(rng, m.width), below(rng, m.height)};
            // Mostly from a walkable cell, as a player stands; sometimes from anywhere.
            for (int32_t tries = 0; tries < 50 && below(rng, 10) != 0 && !m.isWalkable(from.x, from.y); ++tries)
                from = {below(rng, m.width), below(rng, m.height)};
            const int32_t along = below(rng, 2 * distance + 1) - distance;
            Cell to = from;
            switch (below(rng, 4)) {
                case 0: to = {from.x + distance, from.y + along}; break;
                case 1: to = {from.x - distance, from.y + along}; break;
                case 2: to = {from.x + along, from.y + distance}; break;
                default: to = {from.x + along, from.y - distance}; break;
            }
            CellKeySet occupied;
            const int32_t crowd = below(rng, 4);  // none, a few, many, many with the goal taken
            if (crowd > 0) {
                const int32_t count = crowd == 1 ? 4 : 5 * distance + 20;
                for (int32_t k = 0; k < count; ++k) {
                    const int32_t x = std::min(from.x, to.x) - 4 + below(rng, std::abs(to.x - from.x) + 9);
                    const int32_t y = std::min(from.y, to.y) - 4 + below(rng, std::abs(to.y - from.y) + 9);
                    occupied.insert(cellKey(x, y));
                }
                if (crowd == 3) occupied.insert(cellKey(to.x, to.y));
                if (pair % 16 == 0) occupied.insert(cellKey(from.x, from.y));
            }
            compare(map.name, m, occupied, from, to, tally);
        }
    }
    EXPECT_EQ(tally.mismatches, 0);
    // The pairs went through every way a search ends and every branch of improvement.
    const std::string seen = tally.summary();
    EXPECT_GT(tally.reached, 100) << seen;
    EXPECT_GT(tally.gaveUp, 100) << seen;
    EXPECT_GT(tally.exhausted, 10) << seen;
    EXPECT_GT(tally.openLowered, 100) << seen;
    EXPECT_GT(tally.openLoweredFirst, 20) << seen;
    EXPECT_GT(tally.closedPropagated, 20) << seen;
    EXPECT_GT(tally.propagatedLinks, 20) << seen;
}

TEST(PathFinderSameness, LongSearchesAndTheNodeCap) {
    // Goals hundreds of cells away: the box is too large for a direct index, and on
    // open ground the search fills the ellipse until the node cap stops it.
    std::mt19937 rng(4242);
    WalkMap open = filledMap(1200, 400, true);
    WalkMap rocks = filledMap(1200, 400, true);
    scatterRocks(rocks, rng, 1200 * 400 / 40, 4);
    Tally tally;
    const struct {
        const WalkMap* m;
        Cell from, to;
    } cases[] = {
        {&open, {20, 200}, {1180, 200}},   // the cap, checked before each node is taken
        {&open, {100, 200}, {900, 200}},   // ... so the last expansion may pass it
        {&open, {100, 200}, {700, 200}},   // 41000 nodes, reached
        {&open, {20, 20}, {1100, 380}},    {&rocks, {30, 190}, {1150, 210}}, {&rocks, {600, 10}, {640, 390}},
    };
    for (const auto& c : cases) compare("long", *c.m, {}, c.from, c.to, tally);
    EXPECT_EQ(tally.mismatches, 0);
    EXPECT_EQ(tally.nodeCap, 2) << tally.summary();

    // Short searches after the long ones: what the long ones left behind must not show.
    WalkMap small = mazeMap(41, rng);
    for (int32_t k = 0; k < 200; ++k) {
        Cell from{below(rng, 41), below(rng, 41)}, to{below(rng, 41), below(rng, 41)};
        compare("maze after long searches", small, {}, from, to, tally);
        if (k % 50 == 0) compare("long again", open, {}, {300, 100}, {900, 300}, tally);
    }
    // Cells far outside any grid, toward it and away from it.
    const Cell far[][2] = {
        {{5, 5}, {cellLimit, cellLimit}}, {{5, 5}, {-cellLimit, 3}}, {{cellLimit, 0}, {3, 3}},
        {{-50, -50}, {10, 10}},           {{39, 39}, {45, 45}},       {{0, 0}, {-1, -1}},
    };
    for (const auto& p : far) compare("off the grid", small, {}, p[0], p[1], tally);
    EXPECT_EQ(tally.mismatches, 0);
}

TEST(PathFinderSameness, RecordsStayCleanOverManySearches) {
    // The finder keeps its records from one search to the next and tells this
    // search's from older ones by a generation that runs through 65535 values. A
    // long search, then 65534 short ones that reuse only the start of the records,
    // then the long one again: it meets its own generation in the records the first
    // one left, which must not count.
    std::mt19937 rng(77);
    WalkMap m = filledMap(200, 200, true);
    scatterRocks(m, rng, 200 * 200 / 25, 3);
    const Cell longFrom{40, 30}, longTo{100, 150};
    Tally tally;
    compare("long search", m, {}, longFrom, longTo, tally);
    std::vector<Cell> path;
    for (int32_t k = 0; k < 65534; ++k) {
        // Never the start itself: that returns before any record is touched.
        const Cell from{8 + below(rng, 48), 8 + below(rng, 48)};
        const Cell to{from.x + 1 + below(rng, 2), from.y + below(rng, 5) - 2};
        if (k % 64 == 0) compare("short search", m, {}, from, to, tally);
        else findPath(m, {}, from.x, from.y, to.x, to.y, path);
    }
    compare("the long search again", m, {}, longFrom, longTo, tally);
    EXPECT_EQ(tally.mismatches, 0);
}

}  // namespace
}  // namespace kovrane
