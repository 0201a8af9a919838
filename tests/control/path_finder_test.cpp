#include "control/PathFinder.h"
#include "control/PathStats.h"
#include "ReferenceAStar.h"
#include "walk_grid.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace kovrane {
namespace {

using test::asciiMap;
using test::openMap;

// Each step a king move onto a walkable cell; the start is not part of the path.
void expectWalkable(const WalkMap& m, Cell from, const std::vector<Cell>& path) {
    Cell at = from;
    for (const Cell& c : path) {
        EXPECT_LE(std::abs(c.x - at.x), 1) << c.x << "," << c.y;
        EXPECT_LE(std::abs(c.y - at.y), 1) << c.x << "," << c.y;
        EXPECT_FALSE(c == at);
        EXPECT_TRUE(m.isWalkable(c.x, c.y)) << c.x << "," << c.y;
        at = c;
    }
}

int32_t pathCost(Cell from, const std::vector<Cell>& path) {
    int32_t cost = 0;
    for (const Cell& c : path) {
        cost += (c.x != from.x && c.y != from.y) ? 3 : 2;
        from = c;
    }
    return cost;
}

TEST(PathDistance, TableAndComputedAgree) {
    struct Case {
        int32_t du, dv, want;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 4, 5}, {-3, -4, 5}, {2, 0, 2}, {99, 0, 99}, {99, 99, 140},
                 {100, 0, 100}, {150, -200, 250}, {-100, 1, 100}, {7, 7, 9}};
    for (const Case& c : cases) EXPECT_EQ(pathDistance(c.du, c.dv), c.want) << c.du << "," << c.dv;
}

TEST(FindPath, StartEqualsGoalIsAnEmptySuccess) {
    WalkMap m = openMap(8, 8);
    std::vector<Cell> path = {{9, 9}};
    EXPECT_TRUE(findPath(m, {}, 3, 3, 3, 3, path));
    EXPECT_TRUE(path.empty());
    WalkMap none;
    EXPECT_TRUE(findPath(none, {}, 3, 3, 3, 3, path));
}

TEST(FindPath, OpenFieldTakesTheCheapestSteps) {
    WalkMap m = openMap(20, 20);
    struct Case {
        Cell from, to;
        size_t steps;
        int32_t cost;
    } cases[] = {
        {{2, 2}, {6, 2}, 4, 8},    // straight steps cost 2
        {{0, 0}, {4, 4}, 4, 12},   // diagonal steps cost 3
        {{10, 3}, {4, 9}, 6, 18},
        {{1, 1}, {8, 4}, 7, 17},   // 3 diagonal + 4 straight
    };
    for (const Case& c : cases) {
        std::vector<Cell> path;
        ASSERT_TRUE(findPath(m, {}, c.from.x, c.from.y, c.to.x, c.to.y, path));
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(path.back() == c.to);
        EXPECT_EQ(path.size(), c.steps);
        EXPECT_EQ(pathCost(c.from, path), c.cost);
        expectWalkable(m, c.from, path);
    }
}

TEST(FindPath, ShortWalksOnOpenGroundAreOptimal) {
    // Every goal up to 10 cells away: reached, at the cost the textbook search finds.
    WalkMap m = openMap(40, 40);
    const Cell from{20, 20};
    for (int32_t dy = -10; dy <= 10; ++dy)
        for (int32_t dx = -10; dx <= 10; ++dx) {
            const Cell to{from.x + dx, from.y + dy};
            std::vector<Cell> path;
            ASSERT_TRUE(findPath(m, {}, from.x, from.y, to.x, to.y, path));
            if (to == from) continue;
            ASSERT_FALSE(path.empty());
            EXPECT_TRUE(path.back() == to) << dx << "," << dy;
            EXPECT_EQ(reference::pathCost(from, path), reference::aStar(m, from, to)) << dx << "," << dy;
        }
    // The reference itself: around a wall it pays for the detour, through none it fails.
    WalkMap wall = asciiMap({"..#..", "..#..", "....."});
    EXPECT_EQ(reference::aStar(wall, {0, 0}, {4, 0}), 12);
    EXPECT_EQ(reference::aStar(asciiMap({".#."}), {0, 0}, {2, 0}), -1);
}

TEST(FindPath, GoesThroughTheGapOfAWall) {
    WalkMap m = asciiMap({
        "..........",
        "..........",
        "###.######",
        "..........",
        "..........",
    });
    std::vector<Cell> path;
    ASSERT_TRUE(findPath(m, {}, 1, 0, 2, 4, path));
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(path.back() == (Cell{2, 4}));
    expectWalkable(m, {1, 0}, path);
    bool throughGap = false;
    for (const Cell& c : path) throughGap |= c == Cell{3, 2};
    EXPECT_TRUE(throughGap);
}

TEST(FindPath, UnreachableGoalEndsNextToIt) {
    // The goal itself is a wall: the path ends on the reachable cell closest to it.
    WalkMap m = asciiMap({
        "........",
        "........",
        "....#...",
        "........",
    });
    std::vector<Cell> path;
    ASSERT_TRUE(findPath(m, {}, 0, 2, 4, 2, path));
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(path.back() == (Cell{3, 2}));
    expectWalkable(m, {0, 2}, path);

    // A goal walled in on all sides: still a path, to a cell beside the ring.
    WalkMap ring = asciiMap({
        "..........",
        "......###.",
        "......#.#.",
        "......###.",
        "..........",
    });
    ASSERT_TRUE(findPath(ring, {}, 0, 2, 7, 2, path));
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(path.back() == (Cell{7, 2}));
    expectWalkable(ring, {0, 2}, path);
    EXPECT_EQ(path.back(), (Cell{5, 2}));
}

TEST(FindPath, OccupiedCellsAreAvoidedButTheGoalMayBeEntered) {
    WalkMap m = asciiMap({
        "......",
        "......",
        "......",
    });
    CellKeySet occupied = {cellKey(2, 1), cellKey(4, 1)};
    std::vector<Cell> path;
    ASSERT_TRUE(findPath(m, occupied, 0, 1, 4, 1, path));
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(path.back() == (Cell{4, 1}));
    for (const Cell& c : path) EXPECT_FALSE(c == (Cell{2, 1}));
    expectWalkable(m, {0, 1}, path);

    // A corridor blocked by an occupant: the path stops before it.
    WalkMap corridor = asciiMap({"......"});
    ASSERT_TRUE(findPath(corridor, {cellKey(3, 0)}, 0, 0, 5, 0, path));
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(path.back() == (Cell{2, 0}));
}

TEST(FindPath, DiagonalSqueezeIsAllowedToThePathButNotToAStep) {
    WalkMap m = asciiMap({
        ".#",
        "#.",
    });
    std::vector<Cell> path;
    ASSERT_TRUE(findPath(m, {}, 0, 0, 1, 1, path));
    ASSERT_EQ(path.size(), 1u);
    EXPECT_TRUE(path[0] == (Cell{1, 1}));
    EXPECT_FALSE(canStep(m, 0, 0, 1, 1));
}

TEST(FindPath, NoGridNoPath) {
    WalkMap none;
    std::vector<Cell> path = {{1, 1}};
    EXPECT_FALSE(findPath(none, {}, 0, 0, 3, 3, path));
    EXPECT_TRUE(path.empty());
    // Starting on a wall, walled in on every side.
    WalkMap solid = asciiMap({"###", "###", "###"});
    EXPECT_FALSE(findPath(solid, {}, 1, 1, 2, 2, path));
}

TEST(FindPath, FarAroundAnObstacleGivesUpOnTheClosestCell) {
    // A long wall across the straight line: the ellipse and the slack stop the
    // search, which then walks to the best cell it found.
    std::vector<std::string> rows(60, std::string(60, '.'));
    for (int x = 2; x < 58; ++x) rows[30][static_cast<size_t>(x)] = '#';
    WalkMap m = asciiMap(rows);
    std::vector<Cell> path;
    ASSERT_TRUE(findPath(m, {}, 30, 20, 30, 40, path));
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(path.back() == (Cell{30, 40}));
    expectWalkable(m, {30, 20}, path);
    EXPECT_LT(path.back().y, 30);
}

TEST(FindPath, ExpansionOrderMatchesAnIndependentTranscription) {
    // End cell, steps, cost and node count as a separate, line-by-line transcription of
    // the search computes them: they only agree when every tie-break and bound does.
    // Open ground of 80 x 80, or 60 x 60 with a lattice of walls and a long wall at x = 30.
    auto lattice = [](int32_t x, int32_t y) { return !((x * 7 + y * 13) % 17 == 0 || (x == 30 && y < 45)); };
    WalkMap open = openMap(80, 80);
    WalkMap walls = openMap(60, 60);
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 60; ++x)
            if (!lattice(x, y)) {
                size_t i = static_cast<size_t>(y) * 60 + static_cast<size_t>(x);
                walls.bits[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
            }
    struct Case {
        bool walled;
        Cell from, to, end;
        size_t steps;
        int32_t cost, nodes;
    } cases[] = {
        {false, {15, 52}, {41, 6}, {34, 19}, 33, 87, 572},  // the slack stops a long search on open ground
        {false, {56, 7}, {5, 0}, {5, 0}, 51, 125, 536},
        {true, {3, 3}, {9, 12}, {9, 12}, 9, 24, 117},
        {true, {25, 20}, {35, 22}, {29, 22}, 4, 10, 72},
        {true, {28, 50}, {40, 10}, {40, 10}, 41, 99, 578},
        {true, {10, 40}, {50, 41}, {29, 41}, 20, 48, 244},
        {true, {31, 46}, {29, 44}, {29, 44}, 2, 6, 15},
        {true, {5, 5}, {30, 20}, {29, 20}, 24, 65, 459},
    };
    for (const Case& c : cases) {
        const WalkMap& m = c.walled ? walls : open;
        std::vector<Cell> path;
        pathFinderMaxNodes = 0;
        ASSERT_TRUE(findPath(m, {}, c.from.x, c.from.y, c.to.x, c.to.y, path));
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(path.back() == c.end) << c.from.x << "," << c.from.y << " -> " << path.back().x << "," << path.back().y;
        EXPECT_EQ(path.size(), c.steps) << c.from.x << "," << c.from.y;
        EXPECT_EQ(pathCost(c.from, path), c.cost) << c.from.x << "," << c.from.y;
        EXPECT_EQ(pathFinderMaxNodes, c.nodes) << c.from.x << "," << c.from.y;
        expectWalkable(m, c.from, path);
    }
    pathFinderMaxNodes = 0;
}

TEST(FindPath, CountsNodesAndTime) {
    test::DrivenClock clock;
    pathFinderMs = 0;
    pathFinderMaxNodes = 0;
    WalkMap m = openMap(40, 40);
    std::vector<Cell> path;
    ASSERT_TRUE(findPath(m, {}, 1, 1, 30, 30, path));
    int32_t nodes = pathFinderMaxNodes;
    EXPECT_GT(nodes, 29);
    ASSERT_TRUE(findPath(m, {}, 1, 1, 2, 2, path));
    EXPECT_EQ(pathFinderMaxNodes, nodes);  // a smaller search keeps the largest

    uint64_t stamp = clock::counter();
    clock.advanceMs(5);
    accountElapsedMs(stamp);
    EXPECT_NEAR(pathFinderMs, 5.0, 1e-6);
    // The frame loop reads and resets them by these names.
    EXPECT_EQ(&pathStats::frameMs, &pathFinderMs);
    EXPECT_EQ(&pathStats::frameNodes, &pathFinderMaxNodes);
    pathFinderMs = 0;
    pathFinderMaxNodes = 0;
}

TEST(CanStep, NoCornerCutting) {
    WalkMap m = asciiMap({
        "...",
        ".#.",
        "...",
    });
    struct Case {
        int32_t x, y, dx, dy;
        bool ok;
    } cases[] = {
        {0, 0, 1, 0, true},   {0, 0, 1, 1, false},  // onto the wall
        {0, 1, 1, -1, false},                       // beside it: (1,1) is a wall
        {0, 0, 0, 1, true},   {2, 2, 1, 0, false},  // out of the grid
        {0, 0, -1, -1, false}, {2, 0, 0, 1, true},  {0, 2, 1, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(canStep(m, c.x, c.y, c.dx, c.dy), c.ok) << c.x << c.y << c.dx << c.dy;
    WalkMap open = openMap(3, 3);
    EXPECT_TRUE(canStep(open, 0, 0, 1, 1));
}

TEST(IsCellFree, GridWallsAndOccupants) {
    WalkMap m = asciiMap({"..#"});
    CellKeySet occupied = {cellKey(1, 0)};
    EXPECT_TRUE(isCellFree(m, occupied, 0, 0));
    EXPECT_FALSE(isCellFree(m, occupied, 1, 0));
    EXPECT_FALSE(isCellFree(m, occupied, 2, 0));
    EXPECT_FALSE(isCellFree(m, occupied, -1, 0));
    EXPECT_FALSE(isCellFree(m, occupied, 3, 0));
}

TEST(IsReachableWithinBox, SearchesOnlyInsideTheBox) {
    WalkMap open = openMap(40, 40);
    EXPECT_TRUE(isReachableWithinBox(open, 5, 5, 5, 5));
    // 30 diamond units apart: (0,15) -> (15,0) has du 30, dv 0 and is searched along one line.
    EXPECT_TRUE(isReachableWithinBox(open, 0, 15, 15, 0));
    // 31 apart: refused without searching, even on an open map.
    EXPECT_FALSE(isReachableWithinBox(open, 0, 0, 22, 0));
    EXPECT_TRUE(isReachableWithinBox(open, 0, 0, 21, 0));

    // The box of a line (zero height in v): one wall on the line blocks it.
    WalkMap line = openMap(40, 40);
    size_t i = static_cast<size_t>(8) * 40 + 7;  // (7, 8) lies on x + y = 15
    line.bits[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
    EXPECT_FALSE(isReachableWithinBox(line, 0, 15, 15, 0));
    EXPECT_TRUE(isReachableWithinBox(line, 0, 14, 14, 0));  // a line with no wall
}

TEST(IsReachableWithinBox, WallsGoalAndGridEdge) {
    WalkMap m = asciiMap({
        ".....",
        "####.",
        ".....",
    });
    EXPECT_FALSE(isReachableWithinBox(m, 0, 0, 0, 2));  // the way round leaves the box
    EXPECT_TRUE(isReachableWithinBox(m, 0, 0, 4, 1));   // the box (u, v) holds the way round
    EXPECT_FALSE(isReachableWithinBox(m, 0, 0, 4, 2));  // one row further the box cuts it off
    // The goal need not be walkable; diagonal steps need nothing beside them.
    WalkMap goal = asciiMap({"..#"});
    EXPECT_TRUE(isReachableWithinBox(goal, 0, 0, 2, 0));
    WalkMap squeeze = asciiMap({".#", "#."});
    EXPECT_TRUE(isReachableWithinBox(squeeze, 0, 0, 1, 1));
    // A goal outside the grid next to the start counts too; beyond it nothing is walkable.
    EXPECT_TRUE(isReachableWithinBox(goal, 1, 0, 1, -1));
    EXPECT_FALSE(isReachableWithinBox(goal, 0, 0, 0, -2));
}

Occupant at(uint8_t kind, int32_t hp, float cx, float cy) {
    Occupant o;
    o.kind = kind;
    o.hp = hp;
    o.worldX = (cx - cy) / 2;
    o.worldY = -(cx + cy) / 4;
    return o;
}

void withPath(Occupant& o, float x0, float y0, float x1, float y1) {
    o.pathPoints = 2;
    o.prevX = (x0 - y0) / 2;
    o.prevY = -(x0 + y0) / 4;
    o.lastX = (x1 - y1) / 2;
    o.lastY = -(x1 + y1) / 4;
}

TEST(OccupiedCells, CellsTakenByPosition) {
    using Keys = CellKeySet;
    struct Case {
        const char* name;
        Occupant who;
        Keys want;
    };
    Occupant along = at(1, 10, 5.5f, 5.5f);
    withPath(along, 5, 5, 6, 6);
    Occupant across = at(1, 10, 5.5f, 5.5f);
    withPath(across, 6, 5, 5, 6);
    Occupant straightPath = at(1, 10, 5.5f, 5.5f);
    withPath(straightPath, 5, 5.5f, 6, 5.5f);
    Case cases[] = {
        {"standing", at(1, 10, 5, 5), {cellKey(5, 5)}},
        {"nearly on a cell", at(0, 0, 5.01f, 4.99f), {cellKey(5, 5)}},
        {"between on x", at(2, 0, 5.5f, 5), {cellKey(5, 5), cellKey(6, 5)}},
        {"between on y", at(0, 1, 5, 5.4f), {cellKey(5, 5), cellKey(5, 6)}},
        {"diagonal along", along, {cellKey(5, 5), cellKey(6, 6)}},
        {"diagonal across", across, {cellKey(6, 5), cellKey(5, 6)}},
        {"no direction", at(1, 1, 5.5f, 5.5f), {cellKey(5, 5), cellKey(6, 5), cellKey(5, 6), cellKey(6, 6)}},
        {"direction not diagonal", straightPath, {cellKey(5, 5), cellKey(6, 5), cellKey(5, 6), cellKey(6, 6)}},
        {"dead monster", at(1, 0, 5, 5), {}},
        {"floor item", at(3, 10, 5, 5), {}},
        {"dead player still counts", at(0, 0, 7, 2), {cellKey(7, 2)}},
        {"between on x, y rounded", at(2, 1, 2.5f, -1.99f), {cellKey(2, -2), cellKey(3, -2)}},
    };
    for (const Case& c : cases) {
        Keys got;
        addOccupiedCells(c.who, got);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(OccupiedCells, RebuildAddsBlockedCellsAndForgetsTheLastFrame) {
    CellKeySet occupied = {cellKey(1, 1)};
    rebuildOccupiedCells({at(1, 5, 3, 4)}, {cellKey(9, 9), cellKey(-2, 7)}, occupied);
    EXPECT_EQ(occupied, (CellKeySet{cellKey(3, 4), cellKey(9, 9), cellKey(-2, 7)}));
}

TEST(CellKeys, ValueAndWrapping) {
    EXPECT_EQ(cellKey(3, 2), 200003);
    EXPECT_EQ(cellKey(-1, 0), -1);
    EXPECT_EQ(cellKey(0, -1), -100000);
    // i16 cells of a BlockedCellsNotice wrap like the i32 arithmetic.
    EXPECT_EQ(cellKey(0, 32767), static_cast<int32_t>(static_cast<uint32_t>(32767) * 100000u));
}

TEST(DestinationCell, QueueOrRoundedPosition) {
    EXPECT_TRUE(destinationCell({{1, 2}, {3, 4}}, 0, 0) == (Cell{3, 4}));
    EXPECT_TRUE(destinationCell({}, 2.5f, -2.5f) == (Cell{3, -3}));
    EXPECT_TRUE(destinationCell({}, 2.49f, 7.51f) == (Cell{2, 8}));
}

// Cells from the server may be anything an i32 or f32 holds: nothing overflows,
// and what comes back is sound (an UBSan build halts on any wrap or bad conversion).
TEST(PathFinderExtremes, AnyCellIsTakenWithoutOverflow) {
    const WalkMap m = openMap(12, 12);
    constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
    const struct {
        Cell from, to;
    } cases[] = {
        {{lo, lo}, {hi, hi}}, {{hi, hi}, {lo, lo}}, {{hi, lo}, {lo, hi}}, {{lo, hi}, {3, 3}},
        {{3, 3}, {hi, hi}},   {{3, 3}, {lo, lo}},   {{3, 3}, {hi, lo}},   {{5, 5}, {lo, 5}},
        {{hi, 0}, {hi - 1, 0}}, {{lo, 0}, {lo + 1, 1}},
    };
    for (const auto& c : cases) {
        std::vector<Cell> path{{1, 1}};
        const bool found = findPath(m, {}, c.from.x, c.from.y, c.to.x, c.to.y, path);
        EXPECT_EQ(found, !path.empty()) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        const bool startInside = c.from.x >= 0 && c.from.x < 12 && c.from.y >= 0 && c.from.y < 12;
        if (startInside)
            expectWalkable(m, c.from, path);
        else
            EXPECT_TRUE(path.empty()) << "no step leads from outside the grid";
    }
    // Toward a goal far off the grid the walk still ends at the closest cell it can reach.
    std::vector<Cell> path;
    EXPECT_TRUE(findPath(m, {}, 3, 3, hi, hi, path));
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(path.back() == (Cell{11, 11}));

    const struct {
        int32_t x, y, dx, dy;
    } steps[] = {{hi, hi, 1, 1}, {lo, lo, -1, -1}, {hi, 0, 1, 0}, {0, lo, 0, -1}, {11, 11, hi, hi}, {0, 0, lo, lo}};
    for (const auto& s : steps) EXPECT_FALSE(canStep(m, s.x, s.y, s.dx, s.dy)) << s.x << "," << s.y;
    EXPECT_TRUE(canStep(m, 10, 10, 1, 1));
    // The box search steps round its start: beside the i32 edge too.
    EXPECT_TRUE(isReachableWithinBox(m, hi, hi, hi - 1, hi - 1));
    EXPECT_FALSE(isReachableWithinBox(m, hi, hi, hi - 3, hi - 3));
    EXPECT_FALSE(isReachableWithinBox(m, lo, lo, lo + 2, lo));

    const struct {
        int32_t du, dv, want;
    } distances[] = {
        {lo, lo, hi}, {hi, hi, hi}, {lo, 0, hi}, {hi, 0, hi}, {-hi, 0, hi}, {0, lo, hi},
        {1000000000, 1000000000, 1414213562}, {46341, 46341, 65536},
    };
    for (const auto& d : distances) EXPECT_EQ(pathDistance(d.du, d.dv), d.want) << d.du << "," << d.dv;
}

TEST(PathFinderExtremes, DestinationOfAnyPosition) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    constexpr int32_t limit = cellLimit;
    const struct {
        float x, y;
        Cell want;
    } cases[] = {
        {1e30f, -1e30f, {limit, -limit}}, {inf, -inf, {limit, -limit}}, {nan, nan, {0, 0}},
        {3e9f, 2.4f, {limit, 2}},         {-2.5f, 16777216.0f, {-3, limit}}, {-16777216.0f, 7.5f, {-limit, 8}},
    };
    for (const auto& c : cases) {
        const Cell got = destinationCell({}, c.x, c.y);
        EXPECT_TRUE(got == c.want) << c.x << "," << c.y << " gave " << got.x << "," << got.y;
    }
}

}  // namespace
}  // namespace kovrane
