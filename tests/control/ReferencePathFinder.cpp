/*
 * Searches a way across the walk grid in turned coordinates, u = x - y and v = x + y, and hands
 * back the cells after the start. oldFindPath limits the search to an area round the two ends and
 * expands nodes held by a Search, which keeps them in one vector and refers to them by index. A
 * waiting node is threaded on a linked open list, and NodeIndex finds it again by its coordinates.
 * If the goal is not reached, the path leads to the expanded node with the smallest estimate.
 */
#include "ReferencePathFinder.h"

#include "control/PathStats.h"
#include "core/Clock.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace kovrane::reference {
namespace {

constexpr int32_t kMaxNodes = 60000;
// Serves two limits: how much longer than the straight distance the way through a cell may be, and
// how far f may rise above the best node's before the search gives up.
constexpr int32_t kSlack = 8;
constexpr int32_t kBoxMarginU = 8;
constexpr int32_t kBoxMarginV = 9;

struct Move {
    int32_t du, dv, cost;
};
// A diagonal cell step changes u or v by 2, a straight one changes both by 1: {0, -2} is x - 1, y
// - 1 and {1, -1} is y - 1 alone. So u and v stay both even or both odd. The order of the entries
// settles ties between equal nodes.
constexpr std::array<Move, 8> pathMoves = {{
    {0, -2, 3}, {2, 0, 3}, {0, 2, 3}, {-2, 0, 3}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2}, {-1, -1, 2},
}};

struct PathNode {
    int32_t f = 0, g = 0, h = 0;
    int32_t u = 0, v = 0;
    int32_t parent = -1;
    // Filled from the front, the first -1 ending the list. It has no default here; add() sets it
    // to -1.
    std::array<int32_t, 8> next;
    int32_t nextOpen = -1;
};

// Two cells share a key only if their u differ by a multiple of 1000003. Example: u = -3, v = 2
// gives 2000003.
int64_t coordKey(int32_t u, int32_t v) { return static_cast<int64_t>(v) * 1000003 + u; }

// Open-addressed hash map from coordKey to node index. The capacity must be a power of two, since
// the probe wraps with a mask, and there must be a free slot, since find() stops only at the key
// or at an empty one.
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
        // Keeps the table at most half full: with 512 slots the 257th insert doubles it first.
        // Keys are not checked for duplicates, so callers insert a key only after find() has
        // missed it.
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

struct Search {
    std::vector<PathNode> nodes;
    std::vector<uint8_t> closed;
    NodeIndex at{512};
    int32_t openHead = -1;
    std::vector<int32_t> stack;
    OldSearchTrace* trace = nullptr;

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

    // Walks past the smaller f and links the node before the first that is not smaller, so among
    // equal f the newest is taken first. A node whose f is lowered later keeps its place.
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

    // For the trace: is this open node's f above every f before it in the open list?
    bool leadsItsRun(int32_t index) const {
        int32_t runMax = INT32_MIN;
        for (int32_t i = openHead; i >= 0 && i != index; i = nodes[i].nextOpen) runMax = std::max(runMax, nodes[i].f);
        return nodes[index].f > runMax;
    }

    // Eight slots are enough: a node enters the open list once, is expanded once and has eight
    // moves.
    static void recordSuccessor(PathNode& n, int32_t index) {
        for (int32_t& s : n.next)
            if (s < 0) {
                s = index;
                return;
            }
    }

    // Closed nodes are not opened again, so a cheaper g travels along the recorded successors
    // instead, with a stack in place of recursion. Each node made cheaper is pushed in turn.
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
                    if (trace) {
                        ++trace->propagatedLinks;
                        if (!closed[s]) {
                            ++trace->openLowered;
                            trace->openLoweredFirst += leadsItsRun(s);
                        }
                    }
                    sn.g = nodes[m].g + 1;
                    sn.f = sn.g + sn.h;
                    sn.parent = m;
                    stack.push_back(s);
                }
            }
        }
    }
};

constexpr int32_t kTableSide = 100;

constexpr int32_t wholeSqrt(int32_t n) {
    int32_t r = 0;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

struct PathDistanceTable {
    std::array<int32_t, kTableSide * kTableSide> d{};
    constexpr PathDistanceTable() {
        for (int32_t i = 0; i < kTableSide; ++i)
            for (int32_t j = 0; j < kTableSide; ++j) d[i * kTableSide + j] = wholeSqrt(i * i + j * j);
    }
};
constexpr PathDistanceTable pathDistanceTable;

// Length of (du, dv) rounded down, from the table when both are under 100: (3, 4) gives 5, (1, 1)
// gives 1. Negating in 64 bits keeps INT32_MIN from overflowing.
int32_t distanceOf(int32_t du, int32_t dv) {
    const uint64_t a = du < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(du)) : static_cast<uint64_t>(du);
    const uint64_t b = dv < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(dv)) : static_cast<uint64_t>(dv);
    if (a < kTableSide && b < kTableSide) return pathDistanceTable.d[a * kTableSide + b];
    const double d = std::sqrt(static_cast<double>(a * a + b * b));
    return d >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(d);
}

}  // namespace

bool oldFindPath(const WalkMap& walk, const CellKeySet& occupied, int32_t fromX, int32_t fromY, int32_t toX,
                 int32_t toY, std::vector<Cell>& path, OldSearchTrace* trace) {
    uint64_t stamp = clock::counter();
    OldSearchTrace local;
    if (!trace) trace = &local;
    *trace = {};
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
    // The upper bounds are exclusive. From (10, 10) to (14, 10), u runs from -8 to 11 and v from
    // 11 to 32, and straight is 5, so the two distances through a cell may add up to 13.
    const int32_t uLo = std::min(su, gu) - kBoxMarginU, uHi = std::max(su, gu) + kBoxMarginU;
    const int32_t vLo = std::min(sv, gv) - kBoxMarginV, vHi = std::max(sv, gv) + kBoxMarginV;
    const int32_t straight = distanceOf(su - gu, sv - gv);

    Search s;
    s.trace = trace;
    s.openInsert(s.add(su, sv, 0, straight, -1));

    int32_t best = -1;
    int32_t reached = -1;
    // Stands unless a break below sets another end, that is, when the loop condition stops the
    // search.
    trace->end = OldSearchTrace::End::nodeCap;
    while (static_cast<int32_t>(s.nodes.size()) < kMaxNodes) {
        int32_t n = s.openTake();
        if (n < 0) {
            trace->end = OldSearchTrace::End::exhausted;
            break;
        }
        s.closed[n] = 1;
        // The distance rounds down to 0 only for du = dv = 0, so this is the goal itself.
        if (s.nodes[n].h == 0) {
            reached = n;
            trace->end = OldSearchTrace::End::reached;
            break;
        }
        if (best < 0 || s.nodes[n].h < s.nodes[best].h) {
            best = n;
        } else if (s.nodes[n].f - s.nodes[best].f > kSlack) {
            trace->end = OldSearchTrace::End::gaveUp;
            break;
        }
        for (const Move& m : pathMoves) {
            const int32_t u = s.nodes[n].u + m.du, v = s.nodes[n].v + m.dv;
            if (u < uLo || u >= uHi || v < vLo || v >= vHi) continue;
            if (distanceOf(u - su, v - sv) + distanceOf(u - gu, v - gv) > straight + kSlack) continue;
            const int32_t x = (u + v) / 2, y = (v - u) / 2;
            if (!walk.isWalkable(x, y)) continue;
            // The goal cell is exempt from occupied, so a way can end on a cell something stands
            // on; it must still be walkable.
            if (!occupied.empty() && (x != toX || y != toY) && occupied.count(cellKey(x, y))) continue;
            const int32_t g = s.nodes[n].g + m.cost;
            const int32_t c = s.at.find(coordKey(u, v));
            if (c < 0) {
                int32_t fresh = s.add(u, v, g, distanceOf(u - gu, v - gv), n);
                s.openInsert(fresh);
                Search::recordSuccessor(s.nodes[n], fresh);
                continue;
            }
            // Recorded even when this way is not cheaper, so a later improvement of n can still
            // reach c.
            Search::recordSuccessor(s.nodes[n], c);
            if (g < s.nodes[c].g) {
                if (!s.closed[c]) {
                    ++trace->openLowered;
                    trace->openLoweredFirst += s.leadsItsRun(c);
                }
                PathNode& mn = s.nodes[c];
                mn.parent = n;
                mn.g = g;
                mn.f = g + mn.h;
                if (s.closed[c]) {
                    ++trace->closedPropagated;
                    s.propagatePathImprovement(c);
                }
            }
        }
    }
    trace->nodes = static_cast<int32_t>(s.nodes.size());

    // A way that stops short also counts as a path. If the start itself is the best node, the path
    // stays empty and the result is false.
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

}  // namespace kovrane::reference
