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
#include <cstddef>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// built and kept for the run. The entries reach 140, so a byte holds each and the
// table stays in the first-level cache beside the search's own records.
// Rows are 128 bytes apart, so a row is found by a shift.
struct PathDistanceTable {
    static constexpr int kRowShift = 7;
    std::array<uint8_t, kTableSide << kRowShift> d{};
    constexpr PathDistanceTable() {
        for (int32_t i = 0; i < kTableSide; ++i)
            for (int32_t j = 0; j < kTableSide; ++j)
                d[static_cast<size_t>(i << kRowShift) + static_cast<size_t>(j)] =
                    static_cast<uint8_t>(wholeSqrt(i * i + j * j));
    }
};
constexpr PathDistanceTable pathDistanceTable;
static_assert(wholeSqrt(2 * (kTableSide - 1) * (kTableSide - 1)) <= UINT8_MAX);

}  // namespace

int32_t pathDistance(int32_t du, int32_t dv) {
    const uint64_t a = du < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(du)) : static_cast<uint64_t>(du);
    const uint64_t b = dv < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(dv)) : static_cast<uint64_t>(dv);
    if (a < kTableSide && b < kTableSide) return pathDistanceTable.d[(a << PathDistanceTable::kRowShift) + b];
    // Each magnitude is at most 2^31, so the sum of squares fits 64 unsigned bits.
    const double d = std::sqrt(static_cast<double>(a * a + b * b));
    return d >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(d);
}

namespace {

// A walkability test that takes sums of cells without wrapping.
bool walkableAt(const WalkMap& walk, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x > INT32_MAX || y > INT32_MAX) return false;
    return walk.isWalkable(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// A node of the search, numbered in the order made, 32 bytes. h is f - g. Its
// cell's u, v are the cells' to keep (see GridCells and HashedCells).
struct PathNode {
    int32_t f = 0, g = 0;
    int32_t parent = -1;
    int32_t nextOpen = -1;  // the next node of its run in the open list
    int32_t runMax = 0;     // the largest f from the open list's head up to this node
    int32_t cell = 0;       // in the box grid: its slot
    // Bit k (0..7): move k reached a node when this one was taken, its recorded
    // successors; kClosed once taken. Not a char type: a store through char may
    // alias anything, and the search would reload every pointer after each one.
    uint32_t state = 0;
    uint16_t gridU = 0, gridV = 0;  // in the box grid: u, v from the grid's corner
};
static_assert(sizeof(PathNode) == 32);
constexpr uint32_t kClosed = 1u << 8;

int64_t coordKey(int32_t u, int32_t v) { return static_cast<int64_t>(v) * 1000003 + u; }

// What a cell holds when a step looks at it.
constexpr int32_t kUntested = -1;  // not looked at yet
constexpr int32_t kBlocked = -2;   // outside the ellipse, not walkable or occupied

// The corners of the search and its box in diamond coordinates.
struct SearchBox {
    int32_t su, sv, gu, gv;
    int32_t uLo, uHi, vLo, vHi;
    int32_t straight;
};

// The open list. Its order: a node joins before the first node whose current f is
// equal or greater (the newest first among equals), and a node made cheaper while
// open keeps its place. Let a node's runMax be the largest f from the head to it: it
// never falls along the list, and the first node whose f is at least k is also the
// first whose runMax is at least k. So the list is held as runs of equal runMax, in
// an array indexed by that value, each run a chain from its first node to its last:
// a node joins at the front of its run, or starts a run of its own, and the list is
// the runs in order of value. Only taking the head and lowering the first node of a
// run change runMax values, and only within that run, whose front part then falls
// into lower runs.
class OpenList {
public:
    // The node records, again whenever they move.
    void attach(PathNode* nodes) { nodes_ = nodes; }

    void begin(int32_t around) {
        size_ = 0;
        if (first_.empty()) resize(kStartRuns);
        base_ = alignDown(around) - static_cast<int32_t>(first_.size() / 2);
        headRun_ = INT32_MAX;
    }

    // Leaves every run marker clear for the next search.
    void end() {
        std::fill(bits_.begin(), bits_.end(), uint64_t{0});
        if (first_.size() > kKeptRuns) resize(kStartRuns);
    }

    // Without a branch: whether it joins a run or starts one is seldom predictable.
    void insert(int32_t x) {
        PathNode& n = nodes_[x];
        const int32_t k = n.f;
        reach(k);
        n.runMax = k;
        ++size_;
        const size_t s = slot(k);
        const bool joins = hasBit(s);
        n.nextOpen = first_[s];  // not read when it starts the run
        first_[s] = x;
        last_[s] = joins ? last_[s] : x;
        setBit(s);
        headRun_ = std::min(headRun_, k);  // a run it joins is not below the head's
    }

    int32_t take() {
        if (size_ == 0) return -1;
        --size_;
        const int32_t run = headRun_;
        const size_t s = slot(run);
        const int32_t x = first_[s];
        if (last_[s] == x) {
            clearBit(s);
            headRun_ = size_ ? nextRunAbove(run) : INT32_MAX;
            return x;
        }
        const int32_t next = nodes_[x].nextOpen;
        if (nodes_[next].f == run) {
            first_[s] = next;  // the usual case: the next node holds the run
            return x;
        }
        resplit(next, run, INT32_MIN);
        headRun_ = nodes_[next].runMax;
        return x;
    }

    // An open node got a lower f; it keeps its place in the list.
    void lower(int32_t x, int32_t f) {
        reach(f);
        PathNode& n = nodes_[x];
        n.f = f;
        const int32_t run = n.runMax;
        if (first_[slot(run)] != x) return;  // an earlier node of its run holds runMax
        const int32_t before = run == headRun_ ? INT32_MIN : prevRunBelow(run);
        resplit(x, run, before);
        if (before == INT32_MIN) headRun_ = n.runMax;
    }

private:
    static constexpr size_t kStartRuns = 1024;
    static constexpr size_t kKeptRuns = 1 << 14;

    static int32_t alignDown(int32_t k) { return k & ~63; }
    size_t slot(int32_t k) const { return static_cast<size_t>(k - base_); }
    bool hasBit(size_t s) const { return (bits_[s >> 6] >> (s & 63)) & 1; }
    void setBit(size_t s) { bits_[s >> 6] |= uint64_t{1} << (s & 63); }
    void clearBit(size_t s) { bits_[s >> 6] &= ~(uint64_t{1} << (s & 63)); }

    void startRun(int32_t k, int32_t x) {
        const size_t s = slot(k);
        first_[s] = last_[s] = x;
        setBit(s);
    }

    // The smallest run value above k; the caller knows there is one.
    int32_t nextRunAbove(int32_t k) const {
        const size_t i = slot(k) + 1;
        size_t w = i >> 6;
        uint64_t word = (i & 63) ? bits_[w] & (~uint64_t{0} << (i & 63)) : bits_[w];
        while (word == 0) word = bits_[++w];
        return base_ + static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(word)));
    }

    // The largest run value below k; the caller knows there is one.
    int32_t prevRunBelow(int32_t k) const {
        const size_t i = slot(k);  // bits below i
        size_t w = i >> 6;
        uint64_t word = bits_[w] & ((uint64_t{1} << (i & 63)) - 1);
        while (word == 0) word = bits_[--w];
        return base_ + static_cast<int32_t>(w * 64 + 63 - static_cast<size_t>(std::countl_zero(word)));
    }

    // The run of value `run` from node `from` to its last lost the node that set its
    // value: its nodes take the running maximum from `before` (the value of the run
    // ahead, INT32_MIN for none) until one has f == run, from where the rest keeps
    // the run. Nodes that fall to `before` join the end of that run.
    void resplit(int32_t from, int32_t run, int32_t before) {
        const size_t s = slot(run);
        const int32_t runLast = last_[s];
        clearBit(s);
        int32_t current = before;
        for (int32_t y = from;; y = nodes_[y].nextOpen) {
            PathNode& n = nodes_[y];
            if (n.f == run) {
                first_[s] = y;
                setBit(s);
                return;
            }
            if (n.f > current) {
                current = n.f;
                startRun(current, y);
            } else {
                nodes_[last_[slot(current)]].nextOpen = y;
                last_[slot(current)] = y;
            }
            n.runMax = current;
            if (y == runLast) return;
        }
    }

    void reach(int32_t k) {
        if (static_cast<uint32_t>(k - base_) >= runs_) widen(k);
    }

    // Makes room for run value k, keeping the runs already there.
    [[gnu::noinline]] void widen(int32_t k) {
        const int64_t size = static_cast<int64_t>(first_.size());
        const int64_t lo = std::min<int64_t>(base_, alignDown(k));
        const int64_t hi = std::max<int64_t>(base_ + size, static_cast<int64_t>(k) + 1);
        int64_t newSize = size;
        while (newSize < 2 * (hi - lo)) newSize *= 2;
        // The old range in the middle of the new one, on a word boundary.
        const int32_t newBase = alignDown(static_cast<int32_t>(lo - (newSize - (hi - lo)) / 2));
        std::vector<int32_t> first(static_cast<size_t>(newSize)), last(static_cast<size_t>(newSize));
        std::vector<uint64_t> bits(static_cast<size_t>(newSize / 64), 0);
        const size_t shift = static_cast<size_t>(base_ - newBase);
        std::copy(first_.begin(), first_.end(), first.begin() + static_cast<ptrdiff_t>(shift));
        std::copy(last_.begin(), last_.end(), last.begin() + static_cast<ptrdiff_t>(shift));
        std::copy(bits_.begin(), bits_.end(), bits.begin() + static_cast<ptrdiff_t>(shift / 64));
        first_ = std::move(first);
        last_ = std::move(last);
        bits_ = std::move(bits);
        base_ = newBase;
        runs_ = static_cast<uint32_t>(first_.size());
    }

    void resize(size_t n) {
        first_.assign(n, -1);
        last_.assign(n, -1);
        bits_.assign(n / 64, 0);
        runs_ = static_cast<uint32_t>(n);
    }

    PathNode* nodes_ = nullptr;
    int32_t size_ = 0;
    int32_t headRun_ = INT32_MAX;  // the value of the first run
    int32_t base_ = 0;             // the run value at index 0
    uint32_t runs_ = 0;            // run values the arrays hold
    std::vector<int32_t> first_, last_;  // the first and last node of each run, by run value
    std::vector<uint64_t> bits_;         // which run values have a run
};

// The node records of a search, reused from search to search.
class NodeStore {
public:
    void begin(OpenList& open) {
        count_ = 0;
        if (nodes_.empty()) nodes_.resize(1024);
        capacity_ = static_cast<int32_t>(nodes_.size());
        open.attach(nodes_.data());
    }
    PathNode* nodes() { return nodes_.data(); }
    int32_t count() const { return count_; }
    // A new node's number; the records may move.
    int32_t make(OpenList& open) {
        if (count_ == capacity_) {
            nodes_.resize(nodes_.size() * 2);
            capacity_ = static_cast<int32_t>(nodes_.size());
            open.attach(nodes_.data());
        }
        return count_++;
    }
    // A search that needed many nodes gives the memory back.
    void end() {
        if (nodes_.size() > kKeptNodes) nodes_ = {};
    }

private:
    static constexpr size_t kKeptNodes = 1 << 14;
    std::vector<PathNode> nodes_;
    int32_t count_ = 0, capacity_ = 0;
};

// Cells -> nodes for a box small enough to index directly: one slot per cell of the
// box and a margin of two around it, so that every move from a node inside lands in
// the grid (only cells with u, v of equal parity exist, so with an odd row length
// half the slots hold them all), and a move is a fixed offset. A slot holds the
// generation of the search that wrote it in its top half, so a new search starts
// empty without clearing, the node number or kBlockedId below, and the node's g
// beside it for the look at all moves at once.
class GridCells {
public:
    static constexpr int64_t kMaxSlots = int64_t{1} << 18;
    static constexpr uint32_t kIdMask = 0xFFFF;
    static constexpr uint32_t kBlockedId = kIdMask;  // node numbers stay below kMaxNodes + 8
    static_assert(kMaxNodes + 8 < kBlockedId);

    struct Slot {
        uint32_t tag = 0;
        int32_t g = 0;
    };
    static_assert(sizeof(Slot) == 8 && offsetof(Slot, tag) == 0 && offsetof(Slot, g) == 4);

    static bool fits(const SearchBox& b) { return slotsFor(b) <= kMaxSlots; }

    void begin(const SearchBox& b) {
        if (++gen_ > 0xFFFF) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            gen_ = 1;
        }
        uLo_ = b.uLo - kMargin;
        vLo_ = b.vLo - kMargin;
        width_ = (b.uHi - b.uLo + 2 * kMargin) | 1;
        const size_t slots = static_cast<size_t>(slotsFor(b));
        if (slots_.size() < slots) slots_.resize(slots);
        for (size_t k = 0; k < pathMoves.size(); ++k) offset_[k] = (pathMoves[k].dv * width_ + pathMoves[k].du) / 2;
    }

    // The cell one move from a node: kUntested, kBlocked or its node.
    int32_t look(const PathNode& from, size_t move, int32_t, int32_t) {
        const int32_t cell = from.cell + offset_[move];
        const uint32_t tag = slots_[static_cast<size_t>(cell)].tag;
        pending_ = cell;
        if (tag >> 16 != gen_) return kUntested;
        const uint32_t id = tag & kIdMask;
        return id == kBlockedId ? kBlocked : static_cast<int32_t>(id);
    }
    // What the last look found untested.
    void block() { blockCell(pending_); }
    void blockCell(int32_t cell) { slots_[static_cast<size_t>(cell)].tag = gen_ << 16 | kBlockedId; }
    // The last look's untested cell becomes node `id`, at u, v.
    void name(PathNode& n, int32_t id, int32_t u, int32_t v) { nameCell(pending_, n, id, u, v); }
    void nameCell(int32_t cell, PathNode& n, int32_t id, int32_t u, int32_t v) {
        slots_[static_cast<size_t>(cell)] = {gen_ << 16 | static_cast<uint32_t>(id), n.g};
        n.cell = cell;
        n.gridU = static_cast<uint16_t>(u - uLo_);
        n.gridV = static_cast<uint16_t>(v - vLo_);
    }
    int32_t u(const PathNode& n, int32_t) const { return uLo_ + n.gridU; }
    int32_t v(const PathNode& n, int32_t) const { return vLo_ + n.gridV; }
    // A node's g changed: the copy in its slot follows.
    void noteCost(const PathNode& n) { slots_[static_cast<size_t>(n.cell)].g = n.g; }
    void nameStart(PathNode& n, int32_t id, int32_t u, int32_t v) {
        pending_ = ((v - vLo_) * width_ + (u - uLo_)) >> 1;
        name(n, id, u, v);
    }
    // The start stays a node, but a step back onto it finds it blocked.
    void hideStart(const PathNode& start, int32_t) { blockCell(start.cell); }

    int32_t neighbor(const PathNode& n, int32_t, size_t move) const {
        return static_cast<int32_t>(slots_[static_cast<size_t>(n.cell + offset_[move])].tag & kIdMask);
    }

    // For the look at all moves at once.
    const Slot* slots() const { return slots_.data(); }
    uint32_t generation() const { return gen_; }
    int32_t offset(size_t move) const { return offset_[move]; }

private:
    static constexpr int32_t kMargin = 2;

    // Rows and slots are bounded by the box corners held within cellLimit, so the
    // products fit 64 bits. A row holds at least 20 slots and a column 22, so within
    // kMaxSlots neither side reaches 2^16 and gridU, gridV hold any cell of the grid.
    static int64_t slotsFor(const SearchBox& b) {
        const int64_t width = (static_cast<int64_t>(b.uHi) - b.uLo + 2 * kMargin) | 1;
        return (width * (static_cast<int64_t>(b.vHi) - b.vLo + 2 * kMargin) + 1) / 2 + 1;
    }

    std::vector<Slot> slots_;
    uint32_t gen_ = 0;
    int32_t uLo_ = 0, vLo_ = 0, width_ = 1;
    int32_t pending_ = 0;
    std::array<int32_t, 8> offset_{};
};

// Cells -> nodes for a larger box: an open-addressing hash stamped with the search's
// generation.
class HashedCells {
public:
    void begin(const SearchBox&) {
        if (++gen_ == 0) {
            for (Slot& s : hash_) s.gen = 0;
            gen_ = 1;
        }
        if (hash_.empty()) hash_.resize(1024);
        used_ = 0;
        places_.clear();
    }

    int32_t look(const PathNode&, size_t, int32_t u, int32_t v) {
        pending_ = &at(coordKey(u, v));
        return *pending_;
    }
    void block() { *pending_ = kBlocked; }
    // Nodes are named in the order made, so a node's place is the next in places_.
    void name(PathNode&, int32_t id, int32_t u, int32_t v) {
        *pending_ = id;
        places_.emplace_back(u, v);
    }
    int32_t u(const PathNode&, int32_t id) const { return places_[static_cast<size_t>(id)].first; }
    int32_t v(const PathNode&, int32_t id) const { return places_[static_cast<size_t>(id)].second; }
    void nameStart(PathNode& n, int32_t id, int32_t u, int32_t v) {
        look(n, 0, u, v);
        name(n, id, u, v);
    }
    void hideStart(const PathNode& start, int32_t id) { at(coordKey(u(start, id), v(start, id))) = kBlocked; }
    void noteCost(const PathNode&) {}

    int32_t neighbor(const PathNode& n, int32_t id, size_t move) {
        return at(coordKey(u(n, id) + pathMoves[move].du, v(n, id) + pathMoves[move].dv));
    }

    void end() {
        if (hash_.size() > kKeptSlots) hash_ = {};
        if (places_.capacity() > kKeptSlots / 4) places_ = {};
    }

private:
    static constexpr size_t kKeptSlots = 1 << 16;
    struct Slot {
        int64_t key = 0;
        uint32_t gen = 0;
        int32_t value = kUntested;
    };

    size_t home(int64_t key) const {
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 20) & (hash_.size() - 1);
    }

    // The value of a key, kUntested when it is new.
    int32_t& at(int64_t key) {
        size_t i = home(key);
        for (;; i = (i + 1) & (hash_.size() - 1)) {
            if (hash_[i].gen != gen_) break;
            if (hash_[i].key == key) return hash_[i].value;
        }
        if ((used_ + 1) * 2 > hash_.size()) {
            grow();
            return at(key);
        }
        hash_[i] = {key, gen_, kUntested};
        ++used_;
        return hash_[i].value;
    }

    void grow() {
        std::vector<Slot> old = std::move(hash_);
        hash_.assign(old.size() * 2, Slot{});
        for (const Slot& s : old) {
            if (s.gen != gen_) continue;
            size_t i = home(s.key);
            while (hash_[i].gen == gen_) i = (i + 1) & (hash_.size() - 1);
            hash_[i] = s;
        }
    }

    std::vector<Slot> hash_;
    size_t used_ = 0;
    uint32_t gen_ = 0;
    int32_t* pending_ = nullptr;
    std::vector<std::pair<int32_t, int32_t>> places_;  // each node's u, v
};

// Starts loading the walk grid's rows around the ellipse the search keeps to, from
// the start's side on: it reads them one after another as it spreads, and would
// otherwise wait on each row in turn.
void prefetchWalkRows(const WalkMap& walk, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                      int32_t straight) {
    if (walk.width <= 0 || walk.height <= 0) return;
    // The ellipse in cells: diamond lengths are cell lengths times sqrt 2, and the
    // floors of the two distances may hide up to 2.
    const double dx = static_cast<double>(toX) - fromX, dy = static_cast<double>(toY) - fromY;
    const double apart = std::sqrt(dx * dx + dy * dy);
    const double a = (static_cast<double>(straight) + kSlack + 2) / (2 * std::sqrt(2.0));
    const double b = std::sqrt(std::max(0.0, a * a - apart * apart / 4));
    const double ux = apart > 0 ? dx / apart : 1, uy = apart > 0 ? dy / apart : 0;
    const double halfW = std::sqrt(a * a * ux * ux + b * b * uy * uy) + 1;
    const double halfH = std::sqrt(a * a * uy * uy + b * b * ux * ux) + 1;
    const double cx = (static_cast<double>(fromX) + toX) / 2, cy = (static_cast<double>(fromY) + toY) / 2;
    const double w = walk.width, h = walk.height;
    const double x0 = std::clamp(cx - halfW, 0.0, w - 1), x1 = std::clamp(cx + halfW, 0.0, w - 1);
    const double y0 = std::clamp(cy - halfH, 0.0, h - 1), y1 = std::clamp(cy + halfH, 0.0, h - 1);
    if (x0 > x1 || y0 > y1) return;
    const int64_t left = static_cast<int64_t>(x0), right = static_cast<int64_t>(x1);
    const int64_t top = static_cast<int64_t>(y0), bottom = static_cast<int64_t>(y1);
    const uint8_t* bits = walk.bits.data();
    const uint64_t bytes = walk.bits.size();
    int32_t budget = 192;  // cache lines; a far goal's rows near the start come first
    const bool down = fromY <= toY;
    for (int64_t k = 0; k <= bottom - top && budget > 0; ++k) {
        const int64_t y = down ? top + k : bottom - k;
        const uint64_t rowStart = static_cast<uint64_t>(y) * static_cast<uint64_t>(walk.width);
        const uint64_t first = (rowStart + static_cast<uint64_t>(left)) >> 3;
        const uint64_t last = std::min(bytes, ((rowStart + static_cast<uint64_t>(right)) >> 3) + 1);
        for (uint64_t i = first & ~uint64_t{63}; i < last && budget > 0; i += 64, --budget)
            __builtin_prefetch(bits + std::max(i, first));
    }
}

// The records a search reuses from one search to the next on the same thread, so
// that once they have grown a search allocates nothing.
struct Scratch {
    NodeStore store;
    GridCells grid;
    HashedCells hashed;
    OpenList open;
    std::vector<int32_t> stack;
};

Scratch& threadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// A new node's own fields; the cells name it and keep its place.
void setNode(PathNode& n, int32_t g, int32_t h, int32_t parent) {
    n.f = g + h;
    n.g = g;
    n.parent = parent;
    n.state = 0;  // nextOpen and runMax are the open list's to set
}

// A node got a cheaper g; an open one keeps its place in the open list.
template <class Cells>
void lowerNode(Cells& cells, PathNode* nodes, OpenList& open, int32_t index, int32_t g, int32_t parent) {
    PathNode& n = nodes[index];
    const int32_t h = n.f - n.g;
    n.parent = parent;
    n.g = g;
    cells.noteCost(n);
    if (n.state & kClosed) n.f = g + h;
    else open.lower(index, g + h);
}

// A closed node got cheaper: its recorded successors follow, each link counting 1.
template <class Cells>
void propagatePathImprovement(Cells& cells, PathNode* nodes, OpenList& open, std::vector<int32_t>& stack,
                              int32_t from) {
    stack.clear();
    stack.push_back(from);
    while (!stack.empty()) {
        const int32_t m = stack.back();
        stack.pop_back();
        const int32_t g = nodes[m].g + 1;
        const uint32_t steps = nodes[m].state;
        for (size_t k = 0; k < pathMoves.size(); ++k) {
            if (!(steps >> k & 1)) continue;
            const int32_t s = cells.neighbor(nodes[m], m, k);
            if (nodes[s].g > g) {
                lowerNode(cells, nodes, open, s, g, m);
                stack.push_back(s);
            }
        }
    }
}

// Takes node n's moves in the box grid up to the first one that would make a known
// node cheaper, and returns that move (8 when none would, by far the common case).
// Before it nothing a move does changes what a later move sees, except the nodes
// made before it: so the moves can be looked at all at once without a branch, the
// known ones recorded at once, and only the new cells need taking one by one, in
// move order. From the returned move on, the caller takes them one by one.
template <class Enterable>
size_t expandUntilImprovement(GridCells& cells, NodeStore& store, OpenList& open, const SearchBox& b, int32_t n,
                              const std::array<int32_t, 8>& offsets, const Enterable& enterable) {
    PathNode* nodes = store.nodes();
    const PathNode from = nodes[n];
    const int32_t nu = cells.u(from, n), nv = cells.v(from, n);
    const GridCells::Slot* slots = cells.slots();
    // A slot is this search's when its tag less liveBase is below 2^16: a node below
    // kBlockedId, the blocked mark at it; any other tag is untested.
    const uint32_t liveBase = cells.generation() << 16;
    uint32_t known = 0, untested = 0, cheaper = 0;
#if defined(__SSE2__)
    {
        // Two moves' slots per register, then the tags and the g's apart, four moves each.
        auto pair = [&](size_t k) {
            const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&slots[from.cell + offsets[k]]));
            const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&slots[from.cell + offsets[k + 1]]));
            return _mm_castsi128_ps(_mm_unpacklo_epi64(a, c));
        };
        const __m128 p0 = pair(0), p1 = pair(2), p2 = pair(4), p3 = pair(6);
        const __m128i tags[2] = {_mm_castps_si128(_mm_shuffle_ps(p0, p1, _MM_SHUFFLE(2, 0, 2, 0))),
                                 _mm_castps_si128(_mm_shuffle_ps(p2, p3, _MM_SHUFFLE(2, 0, 2, 0)))};
        const __m128i gs[2] = {_mm_castps_si128(_mm_shuffle_ps(p0, p1, _MM_SHUFFLE(3, 1, 3, 1))),
                                  _mm_castps_si128(_mm_shuffle_ps(p2, p3, _MM_SHUFFLE(3, 1, 3, 1)))};
        // Unsigned compares as signed ones with the top bit flipped.
        const __m128i flip = _mm_set1_epi32(INT32_MIN);
        const __m128i base = _mm_set1_epi32(static_cast<int32_t>(liveBase));
        const __m128i blockedAt = _mm_set1_epi32(static_cast<int32_t>(GridCells::kBlockedId) ^ INT32_MIN);
        // The first four moves are diagonal cell steps (cost 3), the last four straight ones (cost 2).
        static_assert(pathMoves[0].cost == 3 && pathMoves[3].cost == 3 && pathMoves[4].cost == 2 &&
                      pathMoves[7].cost == 2);
        const __m128i stepG[2] = {_mm_set1_epi32(from.g + 3), _mm_set1_epi32(from.g + 2)};
        for (int half = 0; half < 2; ++half) {
            const __m128i d = _mm_xor_si128(_mm_sub_epi32(tags[half], base), flip);
            const __m128i isKnown = _mm_cmplt_epi32(d, blockedAt);
            const __m128i isUntested = _mm_cmpgt_epi32(d, blockedAt);
            const __m128i isCheaper = _mm_and_si128(isKnown, _mm_cmplt_epi32(stepG[half], gs[half]));
            const int shift = 4 * half;
            known |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(isKnown))) << shift;
            untested |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(isUntested))) << shift;
            cheaper |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(isCheaper))) << shift;
        }
    }
#else
#pragma GCC unroll 8
    for (size_t k = 0; k < pathMoves.size(); ++k) {
        // Every move lands in the grid; the box is tested when a cell is first looked at.
        const GridCells::Slot& at = slots[from.cell + offsets[k]];
        const uint32_t d = at.tag - liveBase;
        const bool isKnown = d < GridCells::kBlockedId;
        known |= static_cast<uint32_t>(isKnown) << k;
        untested |= static_cast<uint32_t>(d > GridCells::kBlockedId) << k;
        cheaper |= static_cast<uint32_t>(isKnown & (from.g + pathMoves[k].cost < at.g)) << k;
    }
#endif
    const size_t stop = cheaper ? static_cast<size_t>(std::countr_zero(cheaper)) : pathMoves.size();
    const uint32_t before = (1u << stop) - 1;
    nodes[n].state |= known & before;
    untested &= before;
    while (untested) {
        const size_t k = static_cast<size_t>(std::countr_zero(untested));
        untested &= untested - 1;
        const int32_t u = nu + pathMoves[k].du, v = nv + pathMoves[k].dv;
        const int32_t cell = from.cell + offsets[k];
        if (u < b.uLo || u >= b.uHi || v < b.vLo || v >= b.vHi) {
            cells.blockCell(cell);
            continue;
        }
        const int32_t toGoal = pathDistance(u - b.gu, v - b.gv);
        if (!enterable(u, v, toGoal)) {
            cells.blockCell(cell);
            continue;
        }
        const int32_t c = store.make(open);
        nodes = store.nodes();
        setNode(nodes[c], from.g + pathMoves[k].cost, toGoal, n);
        cells.nameCell(cell, nodes[c], c, u, v);
        open.insert(c);
        nodes[n].state |= 1u << k;
    }
    return stop;
}

// The walk grid's bits, read without a size test per cell once the grid is known
// to hold its whole bit area.
struct WalkBits {
    const uint8_t* bits;
    uint64_t bytes;
    uint32_t width, height;
    bool whole;

    explicit WalkBits(const WalkMap& walk)
        : bits(walk.bits.data()),
          bytes(walk.bits.size()),
          width(static_cast<uint32_t>(std::max(walk.width, 0))),
          height(static_cast<uint32_t>(std::max(walk.height, 0))),
          whole(walkBitBytes(walk.width, walk.height) <= walk.bits.size()) {}

    // As WalkMap::isWalkable.
    bool at(int32_t x, int32_t y) const {
        if (static_cast<uint32_t>(x) >= width || static_cast<uint32_t>(y) >= height) return false;
        const uint64_t i = static_cast<uint64_t>(y) * width + static_cast<uint32_t>(x);
        if (!whole && (i >> 3) >= bytes) return false;
        return (bits[i >> 3] >> (i & 7)) & 1;
    }
};

// The search itself; returns the node the path ends on, -1 for none.
template <class Cells>
int32_t runSearch(Cells& cells, Scratch& scratch, const SearchBox& b, const WalkMap& walk, const CellKeySet& occupied,
                  int32_t toX, int32_t toY) {
    NodeStore& store = scratch.store;
    OpenList& open = scratch.open;
    // A cell a step may enter: inside the ellipse, walkable, and not occupied unless it is the goal.
    const WalkBits walkBits(walk);
    auto enterable = [&](int32_t u, int32_t v, int32_t toGoal) {
        if (pathDistance(u - b.su, v - b.sv) + toGoal > b.straight + kSlack) return false;
        const int32_t x = (u + v) / 2, y = (v - u) / 2;
        if (!walkBits.at(x, y)) return false;
        return occupied.empty() || (x == toX && y == toY) || !occupied.count(cellKey(x, y));
    };

    store.begin(open);
    cells.begin(b);
    open.begin(b.straight);
    std::array<int32_t, 8> offsets{};
    if constexpr (std::is_same_v<Cells, GridCells>)
        for (size_t k = 0; k < pathMoves.size(); ++k) offsets[k] = cells.offset(k);
    const int32_t start = store.make(open);
    PathNode* nodes = store.nodes();
    setNode(nodes[start], 0, b.straight, -1);
    cells.nameStart(nodes[start], start, b.su, b.sv);
    if (!enterable(b.su, b.sv, b.straight)) cells.hideStart(nodes[start], start);
    open.insert(start);

    int32_t best = -1;
    int32_t bestH = 0;
    int32_t reached = -1;
    while (store.count() < kMaxNodes) {
        const int32_t n = open.take();
        if (n < 0) break;
        nodes = store.nodes();
        PathNode& taken = nodes[n];
        taken.state |= kClosed;
        const int32_t h = taken.f - taken.g;
        if (h == 0) {
            reached = n;
            break;
        }
        // Selects rather than branches: a closer node turns up too irregularly to predict.
        const bool closer = (best < 0) | (h < bestH);
        best = closer ? n : best;
        bestH = closer ? h : bestH;
        if (!closer && taken.f - nodes[best].f > kSlack) break;
        size_t firstMove = 0;
        if constexpr (std::is_same_v<Cells, GridCells>) {
            firstMove = expandUntilImprovement(cells, store, open, b, n, offsets, enterable);
            nodes = store.nodes();
        }
        const int32_t nu = cells.u(nodes[n], n), nv = cells.v(nodes[n], n);
        for (size_t k = firstMove; k < pathMoves.size(); ++k) {
            const Move& m = pathMoves[k];
            const int32_t u = nu + m.du, v = nv + m.dv;
            if (u < b.uLo || u >= b.uHi || v < b.vLo || v >= b.vHi) continue;
            int32_t c = cells.look(nodes[n], k, u, v);
            if (c == kBlocked) continue;
            // Read each time: passing on an improvement may have lowered it.
            const int32_t g = nodes[n].g + m.cost;
            if (c == kUntested) {
                const int32_t toGoal = pathDistance(u - b.gu, v - b.gv);
                if (!enterable(u, v, toGoal)) {
                    cells.block();
                    continue;
                }
                c = store.make(open);
                nodes = store.nodes();
                setNode(nodes[c], g, toGoal, n);
                cells.name(nodes[c], c, u, v);
                open.insert(c);
                nodes[n].state |= 1u << k;
                continue;
            }
            nodes[n].state |= 1u << k;
            if (g < nodes[c].g) {
                const bool wasClosed = nodes[c].state & kClosed;
                lowerNode(cells, nodes, open, c, g, n);
                if (wasClosed) propagatePathImprovement(cells, nodes, open, scratch.stack, c);
            }
        }
    }
    return reached >= 0 ? reached : best;
}

// Runs the search in the cells that suit the box, fills the path and gives back
// the number of nodes made.
template <class Cells>
int32_t searchInto(Cells& cells, Scratch& scratch, const SearchBox& b, const WalkMap& walk, const CellKeySet& occupied,
                   int32_t toX, int32_t toY, std::vector<Cell>& path) {
    const int32_t end = runSearch(cells, scratch, b, walk, occupied, toX, toY);
    const PathNode* nodes = scratch.store.nodes();
    for (int32_t i = end; i >= 0 && nodes[i].parent >= 0; i = nodes[i].parent) {
        const int32_t u = cells.u(nodes[i], i), v = cells.v(nodes[i], i);
        path.push_back({(u + v) / 2, (v - u) / 2});
    }
    std::reverse(path.begin(), path.end());
    const int32_t made = scratch.store.count();
    scratch.open.end();
    scratch.store.end();
    if constexpr (std::is_same_v<Cells, HashedCells>) cells.end();
    return made;
}

}  // namespace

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
    SearchBox b;
    b.su = fromX - fromY;
    b.sv = fromX + fromY;
    b.gu = toX - toY;
    b.gv = toX + toY;
    b.uLo = std::min(b.su, b.gu) - kBoxMarginU;
    b.uHi = std::max(b.su, b.gu) + kBoxMarginU;
    b.vLo = std::min(b.sv, b.gv) - kBoxMarginV;
    b.vHi = std::max(b.sv, b.gv) + kBoxMarginV;
    b.straight = pathDistance(b.su - b.gu, b.sv - b.gv);

    prefetchWalkRows(walk, fromX, fromY, toX, toY, b.straight);
    Scratch& scratch = threadScratch();
    const int32_t made = GridCells::fits(b)
                             ? searchInto(scratch.grid, scratch, b, walk, occupied, toX, toY, path)
                             : searchInto(scratch.hashed, scratch, b, walk, occupied, toX, toY, path);
    pathFinderMaxNodes = std::max(pathFinderMaxNodes, static_cast<int>(made));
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
