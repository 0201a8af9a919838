#include "control/PathFinder.h"

#include "control/PathStats.h"
#include "core/Clock.h"
#include "core/Game.h"

#include <algorithm>
#include <array>
#include <bit>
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
    int32_t nextOpen = -1, prevOpen = -1;
    int32_t runMax = 0;  // the largest f from the open list's head up to this node
    uint8_t closed = 0;
    uint8_t successors = 0;
};

int64_t coordKey(int32_t u, int32_t v) { return static_cast<int64_t>(v) * 1000003 + u; }

// What a cell of the search box holds during one search.
constexpr int32_t kUntested = -1;  // not looked at yet
constexpr int32_t kBlocked = -2;   // outside the ellipse, not walkable or occupied

// (u, v) -> kUntested, kBlocked or a node index. A direct array over the search box
// when it is small enough, else a hash; both stamped with the search's generation,
// so a new search starts empty without clearing them.
class CellSlots {
public:
    void begin(int32_t uLo, int32_t uHi, int32_t vLo, int32_t vHi) {
        if (++gen_ == 0) {
            for (GridSlot& s : grid_) s.gen = 0;
            for (HashSlot& s : hash_) s.gen = 0;
            gen_ = 1;
        }
        uLo_ = uLo;
        vLo_ = vLo;
        // An odd row length puts every cell with u, v of equal parity on the same
        // parity of row * width + column, so half the slots hold the whole box.
        width_ = (static_cast<int64_t>(uHi) - uLo) | 1;
        const int64_t slots = (width_ * (static_cast<int64_t>(vHi) - vLo) + 1) / 2 + 1;
        direct_ = slots <= kDirectSlots;
        if (direct_ && grid_.size() < static_cast<size_t>(slots)) grid_.resize(static_cast<size_t>(slots));
        if (!direct_) {
            if (hash_.empty()) hash_.resize(1024);
            used_ = 0;
        }
    }

    // The slot of a cell inside the box, kUntested the first time it is asked for.
    int32_t& at(int32_t u, int32_t v) {
        if (direct_) {
            GridSlot& s = grid_[static_cast<size_t>(
                (static_cast<int64_t>(v - vLo_) * width_ + static_cast<int64_t>(u - uLo_)) >> 1)];
            if (s.gen != gen_) {
                s.gen = gen_;
                s.value = kUntested;
            }
            return s.value;
        }
        return hashed(coordKey(u, v));
    }

private:
    static constexpr int64_t kDirectSlots = int64_t{1} << 18;
    struct GridSlot {
        uint32_t gen = 0;
        int32_t value = kUntested;
    };
    struct HashSlot {
        int64_t key = 0;
        uint32_t gen = 0;
        int32_t value = kUntested;
    };

    size_t home(int64_t key) const {
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 20) & (hash_.size() - 1);
    }

    int32_t& hashed(int64_t key) {
        size_t i = home(key);
        for (;; i = (i + 1) & (hash_.size() - 1)) {
            if (hash_[i].gen != gen_) break;
            if (hash_[i].key == key) return hash_[i].value;
        }
        if ((used_ + 1) * 2 > hash_.size()) {
            grow();
            return hashed(key);
        }
        hash_[i] = {key, gen_, kUntested};
        ++used_;
        return hash_[i].value;
    }

    void grow() {
        std::vector<HashSlot> old = std::move(hash_);
        hash_.assign(old.size() * 2, HashSlot{});
        for (const HashSlot& s : old) {
            if (s.gen != gen_) continue;
            size_t i = home(s.key);
            while (hash_[i].gen == gen_) i = (i + 1) & (hash_.size() - 1);
            hash_[i] = s;
        }
    }

    uint32_t gen_ = 0;
    int32_t uLo_ = 0, vLo_ = 0;
    int64_t width_ = 1;
    bool direct_ = true;
    std::vector<GridSlot> grid_;
    std::vector<HashSlot> hash_;
    size_t used_ = 0;
};

// The open list: a chain through nextOpen where a node joins before the first node
// whose current f is equal or greater (the newest first among equals), and a node
// made cheaper while open keeps its place. A node's runMax (the largest f from the
// head to it) never falls along the chain, and the first node whose f is at least k
// is also the first whose runMax is at least k; so the chain is held as runs of equal
// runMax, found through an array indexed by that value, and a node joins at the front
// of its run or where a new run goes. Only taking the head and lowering the first node
// of a run change runMax values, and only within that run.
class OpenList {
public:
    explicit OpenList(std::vector<PathNode>& nodes) : nodes_(nodes) {}

    void begin(int32_t around) {
        head_ = tail_ = -1;
        if (first_.empty()) resize(1024);
        base_ = alignDown(around) - static_cast<int32_t>(first_.size() / 2);
    }

    // Leaves every run marker clear for the next search.
    void end() {
        for (int32_t x = head_; x >= 0; x = nodes_[static_cast<size_t>(last_[slot(nodes_[x].runMax)])].nextOpen)
            clearBit(nodes_[x].runMax);
        head_ = tail_ = -1;
    }

    void insert(int32_t x) {
        PathNode& n = nodes_[static_cast<size_t>(x)];
        const int32_t k = n.f;
        reach(k);
        n.runMax = k;
        if (head_ < 0) {
            n.prevOpen = n.nextOpen = -1;
            head_ = tail_ = x;
            startRun(k, x);
            return;
        }
        const int32_t headRun = nodes_[static_cast<size_t>(head_)].runMax;
        if (k <= headRun) {
            linkBefore(x, head_);
            if (k == headRun) first_[slot(k)] = x;
            else startRun(k, x);
            return;
        }
        if (k > nodes_[static_cast<size_t>(tail_)].runMax) {
            n.nextOpen = -1;
            n.prevOpen = tail_;
            nodes_[static_cast<size_t>(tail_)].nextOpen = x;
            tail_ = x;
            startRun(k, x);
            return;
        }
        if (hasBit(k)) {
            linkBefore(x, first_[slot(k)]);
            first_[slot(k)] = x;
            return;
        }
        linkBefore(x, first_[slot(nextRunAbove(k))]);
        startRun(k, x);
    }

    int32_t take() {
        const int32_t x = head_;
        if (x < 0) return -1;
        PathNode& n = nodes_[static_cast<size_t>(x)];
        const int32_t run = n.runMax;
        const int32_t runLast = last_[slot(run)];
        head_ = n.nextOpen;
        if (head_ >= 0) nodes_[static_cast<size_t>(head_)].prevOpen = -1;
        else tail_ = -1;
        n.nextOpen = n.prevOpen = -1;
        if (runLast == x) clearBit(run);
        else resplit(head_, run, runLast, INT32_MIN);
        return x;
    }

    // An open node got a lower f; it keeps its place in the chain.
    void lower(int32_t x, int32_t f) {
        reach(f);
        PathNode& n = nodes_[static_cast<size_t>(x)];
        n.f = f;
        const int32_t run = n.runMax;
        if (first_[slot(run)] != x) return;  // an earlier node of its run holds runMax
        const int32_t before = n.prevOpen >= 0 ? nodes_[static_cast<size_t>(n.prevOpen)].runMax : INT32_MIN;
        resplit(x, run, last_[slot(run)], before);
    }

private:
    static int32_t alignDown(int32_t k) { return k & ~63; }
    size_t slot(int32_t k) const { return static_cast<size_t>(k - base_); }
    bool hasBit(int32_t k) const { return (bits_[slot(k) >> 6] >> (slot(k) & 63)) & 1; }
    void setBit(int32_t k) { bits_[slot(k) >> 6] |= uint64_t{1} << (slot(k) & 63); }
    void clearBit(int32_t k) { bits_[slot(k) >> 6] &= ~(uint64_t{1} << (slot(k) & 63)); }

    void startRun(int32_t k, int32_t x) {
        first_[slot(k)] = last_[slot(k)] = x;
        setBit(k);
    }

    void linkBefore(int32_t x, int32_t at) {
        PathNode& n = nodes_[static_cast<size_t>(x)];
        PathNode& a = nodes_[static_cast<size_t>(at)];
        n.prevOpen = a.prevOpen;
        n.nextOpen = at;
        if (a.prevOpen >= 0) nodes_[static_cast<size_t>(a.prevOpen)].nextOpen = x;
        else head_ = x;
        a.prevOpen = x;
    }

    // The smallest run value above k; one exists (the tail's run is above k).
    int32_t nextRunAbove(int32_t k) const {
        size_t i = slot(k) + 1;
        size_t w = i >> 6;
        uint64_t word = bits_[w] & (~uint64_t{0} << (i & 63));
        while (word == 0) word = bits_[++w];
        return base_ + static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(word)));
    }

    // The run [from .. runLast] of value `run` lost the node that set its value:
    // its nodes take the running maximum from `before` (the run value of the node
    // ahead of from) until one has f == run, from where the rest keeps the run.
    void resplit(int32_t from, int32_t run, int32_t runLast, int32_t before) {
        clearBit(run);
        int32_t current = before;
        for (int32_t y = from;; y = nodes_[static_cast<size_t>(y)].nextOpen) {
            PathNode& n = nodes_[static_cast<size_t>(y)];
            if (n.f == run) {
                first_[slot(run)] = y;
                setBit(run);
                return;
            }
            if (n.f > current) {
                current = n.f;
                first_[slot(current)] = y;
                setBit(current);
            }
            last_[slot(current)] = y;
            n.runMax = current;
            if (y == runLast) return;
        }
    }

    // Makes room for run value k, keeping the runs already there.
    void reach(int32_t k) {
        const int64_t size = static_cast<int64_t>(first_.size());
        if (k >= base_ && static_cast<int64_t>(k) - base_ < size) return;
        const int64_t lo = std::min<int64_t>(base_, alignDown(k));
        const int64_t hi = std::max<int64_t>(base_ + size, static_cast<int64_t>(k) + 1);
        int64_t newSize = size;
        while (newSize < 2 * (hi - lo)) newSize *= 2;
        // Center the old range in the new one, on a word boundary.
        int64_t newBase = lo - (newSize - (hi - lo)) / 2;
        newBase = alignDown(static_cast<int32_t>(newBase));
        std::vector<int32_t> first(static_cast<size_t>(newSize)), last(static_cast<size_t>(newSize));
        std::vector<uint64_t> bits(static_cast<size_t>(newSize / 64), 0);
        const size_t shift = static_cast<size_t>(base_ - newBase);
        std::copy(first_.begin(), first_.end(), first.begin() + static_cast<ptrdiff_t>(shift));
        std::copy(last_.begin(), last_.end(), last.begin() + static_cast<ptrdiff_t>(shift));
        std::copy(bits_.begin(), bits_.end(), bits.begin() + static_cast<ptrdiff_t>(shift / 64));
        first_ = std::move(first);
        last_ = std::move(last);
        bits_ = std::move(bits);
        base_ = static_cast<int32_t>(newBase);
    }

    void resize(size_t n) {
        first_.assign(n, -1);
        last_.assign(n, -1);
        bits_.assign(n / 64, 0);
    }

    std::vector<PathNode>& nodes_;
    int32_t head_ = -1, tail_ = -1;
    int32_t base_ = 0;
    std::vector<int32_t> first_, last_;  // the first and last node of each run, by run value
    std::vector<uint64_t> bits_;         // which run values have a run
};

// One search's records, kept per thread from search to search so that a search
// allocates nothing once they have grown: the nodes, each with its recorded
// successors, the cells of the box, the open list and the improvement stack.
struct Search {
    std::vector<PathNode> nodes;
    std::vector<std::array<int32_t, 8>> successors;
    CellSlots cells;
    OpenList open{nodes};
    std::vector<int32_t> stack;

    int32_t add(int32_t u, int32_t v, int32_t g, int32_t h, int32_t parent) {
        PathNode n;
        n.u = u;
        n.v = v;
        n.g = g;
        n.h = h;
        n.f = g + h;
        n.parent = parent;
        nodes.push_back(n);
        successors.emplace_back();
        return static_cast<int32_t>(nodes.size()) - 1;
    }

    void recordSuccessor(int32_t n, int32_t index) {
        uint8_t& count = nodes[static_cast<size_t>(n)].successors;
        if (count < 8) successors[static_cast<size_t>(n)][count++] = index;
    }

    // A node got a cheaper g; an open one keeps its place in the open list.
    void lower(int32_t index, int32_t g, int32_t parent) {
        PathNode& n = nodes[static_cast<size_t>(index)];
        n.parent = parent;
        n.g = g;
        if (n.closed) n.f = g + n.h;
        else open.lower(index, g + n.h);
    }

    // A closed node got cheaper: its recorded successors follow, each link counting 1.
    void propagatePathImprovement(int32_t from) {
        stack.clear();
        stack.push_back(from);
        while (!stack.empty()) {
            const int32_t m = stack.back();
            stack.pop_back();
            const int32_t g = nodes[static_cast<size_t>(m)].g + 1;
            const uint8_t count = nodes[static_cast<size_t>(m)].successors;
            for (uint8_t i = 0; i < count; ++i) {
                const int32_t s = successors[static_cast<size_t>(m)][i];
                if (nodes[static_cast<size_t>(s)].g > g) {
                    lower(s, g, m);
                    stack.push_back(s);
                }
            }
        }
    }
};

Search& threadSearch() {
    thread_local Search search;
    return search;
}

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

    // A cell a step may enter: inside the ellipse, walkable, and not occupied unless it is the goal.
    auto enterable = [&](int32_t u, int32_t v, int32_t toGoal) {
        if (distanceOf(u - su, v - sv) + toGoal > straight + kSlack) return false;
        const int32_t x = (u + v) / 2, y = (v - u) / 2;
        if (!walk.isWalkable(x, y)) return false;
        return occupied.empty() || (x == toX && y == toY) || !occupied.count(cellKey(x, y));
    };

    Search& s = threadSearch();
    s.nodes.clear();
    s.successors.clear();
    s.cells.begin(uLo, uHi, vLo, vHi);
    s.open.begin(straight);
    const int32_t start = s.add(su, sv, 0, straight, -1);
    // A step back onto the start finds its node only where it could enter a new cell.
    s.cells.at(su, sv) = enterable(su, sv, straight) ? start : kBlocked;
    s.open.insert(start);

    int32_t best = -1;
    int32_t reached = -1;
    while (static_cast<int32_t>(s.nodes.size()) < kMaxNodes) {
        const int32_t n = s.open.take();
        if (n < 0) break;
        PathNode& taken = s.nodes[static_cast<size_t>(n)];
        taken.closed = 1;
        if (taken.h == 0) {
            reached = n;
            break;
        }
        if (best < 0 || taken.h < s.nodes[static_cast<size_t>(best)].h) {
            best = n;
        } else if (taken.f - s.nodes[static_cast<size_t>(best)].f > kSlack) {
            break;
        }
        const int32_t nu = taken.u, nv = taken.v;
        for (const Move& m : pathMoves) {
            const int32_t u = nu + m.du, v = nv + m.dv;
            if (u < uLo || u >= uHi || v < vLo || v >= vHi) continue;
            int32_t& slot = s.cells.at(u, v);
            int32_t c = slot;
            if (c == kBlocked) continue;
            // Read each time: passing on an improvement may have lowered it.
            const int32_t g = s.nodes[static_cast<size_t>(n)].g + m.cost;
            if (c == kUntested) {
                const int32_t toGoal = distanceOf(u - gu, v - gv);
                if (!enterable(u, v, toGoal)) {
                    slot = kBlocked;
                    continue;
                }
                c = s.add(u, v, g, toGoal, n);
                slot = c;
                s.open.insert(c);
                s.recordSuccessor(n, c);
                continue;
            }
            s.recordSuccessor(n, c);
            if (g < s.nodes[static_cast<size_t>(c)].g) {
                const bool wasClosed = s.nodes[static_cast<size_t>(c)].closed;
                s.lower(c, g, n);
                if (wasClosed) s.propagatePathImprovement(c);
            }
        }
    }
    s.open.end();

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
