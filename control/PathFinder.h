#pragma once
// Path finding and walkability on the diamond grid. Plain functions over the
// walk grid and the set of occupied cells, so they run without a Game.

#include "control/CellGeometry.h"
#include "world/WalkMap.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace kovrane {

class Game;

// Cells beyond this distance from the origin lie outside any walk grid; positions
// from the server are held within it, so the diamond arithmetic cannot overflow.
inline constexpr int32_t cellLimit = 1 << 24;
inline int32_t clampCell(int32_t v) { return v < -cellLimit ? -cellLimit : v > cellLimit ? cellLimit : v; }

// x + y x 100000, wrapping like the i32 arithmetic it stands for.
inline int32_t cellKey(int32_t x, int32_t y) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 100000u);
}
using CellKeySet = std::unordered_set<int32_t>;

// floor(sqrt(du^2 + dv^2)) of the magnitudes, at most INT32_MAX; a table for the small ones.
int32_t pathDistance(int32_t du, int32_t dv);

// Adds the ms since a clock::counter() stamp to pathFinderMs.
void accountElapsedMs(uint64_t stamp);

// A* in diamond coordinates from one cell to another. Fills path with the cells
// after the start up to the goal, or up to the closest cell found when the goal
// cannot be reached. True when path is not empty, and true with an empty path
// when start and goal are the same cell. Occupied cells are never entered,
// except the goal. Any cells may be given: they are held within cellLimit.
bool findPath(const WalkMap& walk, const CellKeySet& occupied, int32_t fromX, int32_t fromY, int32_t toX,
              int32_t toY, std::vector<Cell>& path);
// The same over the game's walk grid and occupied cells.
bool findPath(const Game& game, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, std::vector<Cell>& path);

// One step of the stick or a resync walk: the target cell walkable, and for a
// diagonal step both cells beside it too (no corner cutting). dx, dy in -1..1.
bool canStep(const WalkMap& walk, int32_t x, int32_t y, int32_t dx, int32_t dy);
// Inside the grid, walkable and not occupied.
bool isCellFree(const WalkMap& walk, const CellKeySet& occupied, int32_t x, int32_t y);
// Breadth-first reachability of B from A inside the diamond box spanned by the
// two; false at once when they lie more than 30 diamond units apart.
bool isReachableWithinBox(const WalkMap& walk, int32_t ax, int32_t ay, int32_t bx, int32_t by);

// What the occupied-cell rule reads of an entity. Positions are world units; the
// path points are the last two of its movement path, when it has them.
struct Occupant {
    uint8_t kind = 0;  // 0 player, 1 monster, 2 NPC, 3 floor item
    int32_t hp = 0;
    float worldX = 0, worldY = 0;
    int32_t pathPoints = 0;
    float prevX = 0, prevY = 0;  // second-to-last path point
    float lastX = 0, lastY = 0;  // last path point
};
// The cell position (fractional) of a world position.
void cellFromWorld(float wx, float wy, float& cx, float& cy);
// Adds the cells one entity stands on (nothing for floor items and dead monsters).
void addOccupiedCells(const Occupant& who, CellKeySet& occupied);
// Rebuilds the whole set: every occupant, then the blocked cells of the server.
void rebuildOccupiedCells(const std::vector<Occupant>& others, const std::vector<int32_t>& blockedCells,
                          CellKeySet& occupied);

// The cell where the own walk ends: the last queued step, else the position
// (cell units) rounded to the nearest cell, halves away from zero, held within
// cellLimit (0 for a position that is not a number).
Cell destinationCell(const std::vector<Cell>& queuedSteps, float cellX, float cellY);

}  // namespace kovrane
