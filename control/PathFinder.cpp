#include "control/PathFinder.h"

#include "control/PathStats.h"
#include "core/Clock.h"
#include "core/Game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <climits>

namespace kovrane {
namespace {

constexpr int32_t kTableSide = 100;
constexpr int32_t kMaxNodes = 60000;
constexpr int32_t kSlack = 8;
constexpr int32_t kBoxMarginU = 8;
constexpr int32_t kBoxMarginV = 9;

struct Move {
    int32_t du, dv, cost;
};
// Diagonal cell steps (cost 3) first, then straight ones (cost 2).
constexpr std::array<Move, 8> pathMoves = {{
    {0, -2, 3}, {2, 0, 3}, {0, 2, 3}, {-2, 0, 3}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2}, {-1, -1, 2},
}};

// floor(sqrt(n)) in whole numbers, exact.
constexpr int32_t wholeSqrt(int32_t n) {
    int32_t r = 0;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

// pathDistanceTable: entry [i][j] = floor(sqrt(i^2 + j^2)), made when the program is
// built and kept for the run.
struct PathDistanceTable {
    std::array<int32_t, kTableSide * kTableSide> d{};
    constexpr PathDistanceTable() {
        for (int32_t i = 0; i < kTableSide; ++i)
            for (int32_t j = 0; j < kTableSide; ++j) d[i * kTableSide + j] = wholeSqrt(i * i + j * j);
    }
};
constexpr PathDistanceTable pathDistanceTable;

inline int32_t distanceOf(int32_t du, int32_t dv) {
    const uint64_t a = du < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(du)) : static_cast<uint64_t>(du);
    const uint64_t b = dv < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(dv)) : static_cast<uint64_t>(dv);
    if (a < kTableSide && b < kTableSide) return pathDistanceTable.d[a * kTableSide + b];
    // Each magnitude is at most 2^31, so the sum of squares fits 64 unsigned bits.
    const double d = std::sqrt(static_cast<double>(a * a + b * b));
    return d >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(d);
}

// A walkability test that takes sums of cells without wrapping.
bool walkableAt(const WalkMap& walk, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x > INT32_MAX || y > INT32_MAX) return false;
    return walk.isWalkable(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

struct PathNode {
    int32_t f = 0, g = 0, h = 0;
    int32_t u = 0, v = 0;
    int32_t parent = -1;
    std::array<int32_t, 8> next;  // successors, filled from the front; -1 empty
    int32_t nextOpen = -1;
};

int64_t coordKey(int32_t u, int32_t v) { return static_cast<int64_t>(v) * 1000003 + u; }

// Coordinate key -> node index: open addressing with linear probing, so a search
// makes no allocation per node.
struct NodeIndex {
    std::vector<int64_t> keys;
    std::vector<int32_t> values;
    size_t used = 0;
    static constexpr int64_t empty = INT64_MIN;

    explicit NodeIndex(size_t capacity) : keys(capacity, empty), values(capacity, -1) {}
    size_t slot(int64_t key) const {
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 20) & (keys.size() - 1);
    }
    int32_t find(int64_t key) const {
        for (size_t i = slot(key);; i = (i + 1) & (keys.size() - 1)) {
            if (keys[i] == key) return values[i];
            if (keys[i] == empty) return -1;
        }
    }
    void insert(int64_t key, int32_t value) {
        if ((used + 1) * 2 > keys.size()) grow();
        size_t i = slot(key);
        while (keys[i] != empty) i = (i + 1) & (keys.size() - 1);
        keys[i] = key;
        values[i] = value;
        ++used;
    }
    void grow() {
        NodeIndex bigger(keys.size() * 2);
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != empty) bigger.insert(keys[i], values[i]);
        *this = std::move(bigger);
    }
};

// One search's records: the node array with its closed flags, the coordinate map
// and the open list, a chain through nextOpen sorted by f when each node joined.
struct Search {
    std::vector<PathNode> nodes;
    std::vector<uint8_t> closed;
    NodeIndex at{512};
    int32_t openHead = -1;
    std::vector<int32_t> stack;

    Search() {
        nodes.reserve(256);
        closed.reserve(256);
    }

    int32_t add(int32_t u, int32_t v, int32_t g, int32_t h, int32_t parent) {
        PathNode n;
        n.u = u;
        n.v = v;
        n.g = g;
        n.h = h;
        n.f = g + h;
        n.parent = parent;
        n.next.fill(-1);
        nodes.push_back(n);
        closed.push_back(0);
        int32_t index = static_cast<int32_t>(nodes.size()) - 1;
        at.insert(coordKey(u, v), index);
        return index;
    }

    // Before the first node whose f is equal or greater: the newest goes first among equals.
    void openInsert(int32_t index) {
        int32_t f = nodes[index].f;
        int32_t* link = &openHead;
        while (*link >= 0 && nodes[*link].f < f) link = &nodes[*link].nextOpen;
        nodes[index].nextOpen = *link;
        *link = index;
    }

    int32_t openTake() {
        int32_t index = openHead;
        if (index >= 0) {
            openHead = nodes[index].nextOpen;
            nodes[index].nextOpen = -1;
        }
        return index;
    }

    static void recordSuccessor(PathNode& n, int32_t index) {
        for (int32_t& s : n.next)
            if (s < 0) {
                s = index;
                return;
            }
    }

    // A closed node got cheaper: its recorded successors follow, each link counting 1.
    void propagatePathImprovement(int32_t from) {
        stack.clear();
        stack.push_back(from);
        while (!stack.empty()) {
            int32_t m = stack.back();
            stack.pop_back();
            for (int32_t s : nodes[m].next) {
                if (s < 0) break;
                PathNode& sn = nodes[s];
                if (sn.g > nodes[m].g + 1) {
                    sn.g = nodes[m].g + 1;
                    sn.f = sn.g + sn.h;
                    sn.parent = m;
                    stack.push_back(s);
                }
            }
        }
    }
};

}  // namespace

int32_t pathDistance(int32_t du, int32_t dv) { return distanceOf(du, dv); }

void accountElapsedMs(uint64_t stamp) {
    uint64_t now = clock::counter();
    uint64_t freq = clock::frequency();
    if (freq == 0) return;
    pathFinderMs += static_cast<double>(now - stamp) * 1000.0 / static_cast<double>(freq);
}

bool findPath(const WalkMap& walk, const CellKeySet& occupied, int32_t fromX, int32_t fromY, int32_t toX,
              int32_t toY, std::vector<Cell>& path) {
    uint64_t stamp = clock::counter();
    path.clear();
    if (fromX == toX && fromY == toY) {
        accountElapsedMs(stamp);
        return true;
    }
    fromX = clampCell(fromX);
    fromY = clampCell(fromY);
    toX = clampCell(toX);
    toY = clampCell(toY);
    const int32_t su = fromX - fromY, sv = fromX + fromY;
    const int32_t gu = toX - toY, gv = toX + toY;
    const int32_t uLo = std::min(su, gu) - kBoxMarginU, uHi = std::max(su, gu) + kBoxMarginU;
    const int32_t vLo = std::min(sv, gv) - kBoxMarginV, vHi = std::max(sv, gv) + kBoxMarginV;
    const int32_t straight = distanceOf(su - gu, sv - gv);

    Search s;
    s.openInsert(s.add(su, sv, 0, straight, -1));

    int32_t best = -1;
    int32_t reached = -1;
    while (static_cast<int32_t>(s.nodes.size()) < kMaxNodes) {
        int32_t n = s.openTake();
        if (n < 0) break;
        s.closed[n] = 1;
        if (s.nodes[n].h == 0) {
            reached = n;
            break;
        }
        if (best < 0 || s.nodes[n].h < s.nodes[best].h) {
            best = n;
        } else if (s.nodes[n].f - s.nodes[best].f > kSlack) {
            break;
        }
        for (const Move& m : pathMoves) {
            const int32_t u = s.nodes[n].u + m.du, v = s.nodes[n].v + m.dv;
            if (u < uLo || u >= uHi || v < vLo || v >= vHi) continue;
            if (distanceOf(u - su, v - sv) + distanceOf(u - gu, v - gv) > straight + kSlack) continue;
            const int32_t x = (u + v) / 2, y = (v - u) / 2;
            if (!walk.isWalkable(x, y)) continue;
            if (!occupied.empty() && (x != toX || y != toY) && occupied.count(cellKey(x, y))) continue;
            const int32_t g = s.nodes[n].g + m.cost;
            const int32_t c = s.at.find(coordKey(u, v));
            if (c < 0) {
                int32_t fresh = s.add(u, v, g, distanceOf(u - gu, v - gv), n);
                s.openInsert(fresh);
                Search::recordSuccessor(s.nodes[n], fresh);
                continue;
            }
            Search::recordSuccessor(s.nodes[n], c);
            if (g < s.nodes[c].g) {
                PathNode& mn = s.nodes[c];
                mn.parent = n;
                mn.g = g;
                mn.f = g + mn.h;
                if (s.closed[c]) s.propagatePathImprovement(c);
            }
        }
    }

    int32_t end = reached >= 0 ? reached : best;
    if (end >= 0) {
        for (int32_t i = end; i >= 0 && s.nodes[i].parent >= 0; i = s.nodes[i].parent) {
            const PathNode& p = s.nodes[i];
            path.push_back({(p.u + p.v) / 2, (p.v - p.u) / 2});
        }
        std::reverse(path.begin(), path.end());
    }
    pathFinderMaxNodes = std::max(pathFinderMaxNodes, static_cast<int>(s.nodes.size()));
    accountElapsedMs(stamp);
    return !path.empty();
}

bool findPath(const Game& game, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, std::vector<Cell>& path) {
    return findPath(game.world.map.walk, game.control.occupiedCells, fromX, fromY, toX, toY, path);
}

bool canStep(const WalkMap& walk, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    const int64_t tx = int64_t{x} + dx, ty = int64_t{y} + dy;
    if (!walkableAt(walk, tx, ty)) return false;
    if (dx != 0 && dy != 0) return walkableAt(walk, tx, y) && walkableAt(walk, x, ty);
    return true;
}

bool isCellFree(const WalkMap& walk, const CellKeySet& occupied, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && walk.isWalkable(x, y) && !occupied.count(cellKey(x, y));
}

bool isReachableWithinBox(const WalkMap& walk, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    if (ax == bx && ay == by) return true;
    const int64_t ua = static_cast<int64_t>(ax) - ay, va = static_cast<int64_t>(ax) + ay;
    const int64_t ub = static_cast<int64_t>(bx) - by, vb = static_cast<int64_t>(bx) + by;
    const double du = static_cast<double>(ua - ub), dv = static_cast<double>(va - vb);
    if (std::sqrt(du * du + dv * dv) > 30.0) return false;

    const int64_t uLo = std::min(ua, ub), uHi = std::max(ua, ub);
    const int64_t vLo = std::min(va, vb), vHi = std::max(va, vb);
    const int64_t spanU = uHi - uLo + 1;
    // Visited flags over the (u, v) box; it is at most 31 x 31.
    std::vector<uint8_t> visited(static_cast<size_t>(spanU * (vHi - vLo + 1)), 0);
    auto slot = [&](int64_t u, int64_t v) { return static_cast<size_t>((v - vLo) * spanU + (u - uLo)); };

    static constexpr int32_t order[8][2] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    std::vector<Cell> queue;
    queue.push_back({ax, ay});
    visited[slot(ua, va)] = 1;
    for (size_t head = 0; head < queue.size(); ++head) {
        const Cell c = queue[head];
        for (const auto& d : order) {
            const int64_t wideX = int64_t{c.x} + d[0], wideY = int64_t{c.y} + d[1];
            if (wideX < INT32_MIN || wideX > INT32_MAX || wideY < INT32_MIN || wideY > INT32_MAX) continue;
            const int32_t x = static_cast<int32_t>(wideX), y = static_cast<int32_t>(wideY);
            const int64_t u = static_cast<int64_t>(x) - y, v = static_cast<int64_t>(x) + y;
            if (u < uLo || u > uHi || v < vLo || v > vHi) continue;
            const bool isB = x == bx && y == by;
            if (!isB && !walk.isWalkable(x, y)) continue;
            uint8_t& seen = visited[slot(u, v)];
            if (seen) continue;
            seen = 1;
            if (isB) return true;
            queue.push_back({x, y});
        }
    }
    return false;
}

void cellFromWorld(float wx, float wy, float& cx, float& cy) {
    // world x = (x - y) / 2, world y = -(x + y) / 4
    cx = wx - 2.0f * wy;
    cy = -wx - 2.0f * wy;
}

void addOccupiedCells(const Occupant& who, CellKeySet& occupied) {
    if (who.kind == 3) return;
    if (who.kind == 1 && who.hp <= 0) return;
    float x = 0, y = 0;
    cellFromWorld(who.worldX, who.worldY, x, y);
    // Positions far outside any grid (or not numbers) take no cell.
    if (!(std::fabs(x) < 1e8f && std::fabs(y) < 1e8f)) return;
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    const bool betweenX = x - fx > 0.02f && x - fx < 0.98f;
    const bool betweenY = y - fy > 0.02f && y - fy < 0.98f;
    if (betweenX && betweenY) {
        if (who.pathPoints >= 2) {
            float px = 0, py = 0, lx = 0, ly = 0;
            cellFromWorld(who.prevX, who.prevY, px, py);
            cellFromWorld(who.lastX, who.lastY, lx, ly);
            const float ddx = lx - px, ddy = ly - py;
            if (std::fabs(ddx) > 0.01f && std::fabs(ddy) > 0.01f) {
                if ((ddx > 0) == (ddy > 0)) {
                    occupied.insert(cellKey(ix, iy));
                    occupied.insert(cellKey(ix + 1, iy + 1));
                } else {
                    occupied.insert(cellKey(ix + 1, iy));
                    occupied.insert(cellKey(ix, iy + 1));
                }
                return;
            }
        }
        occupied.insert(cellKey(ix, iy));
        occupied.insert(cellKey(ix + 1, iy));
        occupied.insert(cellKey(ix, iy + 1));
        occupied.insert(cellKey(ix + 1, iy + 1));
        return;
    }
    const int32_t rx = static_cast<int32_t>(std::round(x)), ry = static_cast<int32_t>(std::round(y));
    if (betweenX) {
        occupied.insert(cellKey(ix, ry));
        occupied.insert(cellKey(ix + 1, ry));
    } else if (betweenY) {
        occupied.insert(cellKey(rx, iy));
        occupied.insert(cellKey(rx, iy + 1));
    } else {
        occupied.insert(cellKey(rx, ry));
    }
}

void rebuildOccupiedCells(const std::vector<Occupant>& others, const std::vector<int32_t>& blockedCells,
                          CellKeySet& occupied) {
    occupied.clear();
    for (const Occupant& o : others) addOccupiedCells(o, occupied);
    occupied.insert(blockedCells.begin(), blockedCells.end());
}

Cell destinationCell(const std::vector<Cell>& queuedSteps, float cellX, float cellY) {
    if (!queuedSteps.empty()) return queuedSteps.back();
    auto held = [](float v) {
        if (!(v == v)) return 0;
        const double limit = cellLimit;
        return static_cast<int32_t>(std::round(std::clamp(static_cast<double>(v), -limit, limit)));
    };
    return {held(cellX), held(cellY)};
}

// --- Game's walkability over its own map and occupied cells ---

bool Game::canStep(int32_t x, int32_t y, int32_t dx, int32_t dy) const {
    return kovrane::canStep(world.map.walk, x, y, dx, dy);
}

bool Game::isCellFree(int32_t x, int32_t y) const { return kovrane::isCellFree(world.map.walk, control.occupiedCells, x, y); }

bool Game::isReachableWithinBox(int32_t ax, int32_t ay, int32_t bx, int32_t by) const {
    return kovrane::isReachableWithinBox(world.map.walk, ax, ay, bx, by);
}

}  // namespace kovrane
