// The path finder on the largest walk grid the map format allows (8192 x 8192)
// with scattered rocks and long walls with gaps, beside a textbook A* (binary
// heap, octile estimate, whole grid) on the same grid and endpoints.
//
// Counters of the path finder: reached = share of searches that end on the goal
// (the search box, the ellipse and the slack of 8 stop the others, by design);
// optimal = share of those whose cost equals the textbook's optimum.
// BM_FindPathVsTextbook times both on the pairs both solve, interleaved batch by
// batch in one run: speed = textbook time / path finder time.

#include "control/PathFinder.h"
#include "control/PathStats.h"
#include "tests/control/ReferenceAStar.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdint>
#include <map>
#include <vector>

namespace kovrane {
namespace {

constexpr int32_t kSide = WalkMap::maxSide;

struct Rng {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
    int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }
};

void block(WalkMap& m, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return;
    uint64_t i = static_cast<uint64_t>(y) * static_cast<uint64_t>(m.width) + static_cast<uint64_t>(x);
    m.bits[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
}

const WalkMap& bigMap() {
    static const WalkMap map = [] {
        WalkMap m;
        m.width = m.height = kSide;
        m.bits.assign(walkBitBytes(kSide, kSide), 0xFF);
        Rng rng;
        // Rocks of 1..5 x 1..5 cells over about 12 % of the ground.
        for (int64_t n = 0; n < int64_t{kSide} * kSide / 75; ++n) {
            int32_t x = rng.below(kSide), y = rng.below(kSide), w = 1 + rng.below(5), h = 1 + rng.below(5);
            for (int32_t dy = 0; dy < h; ++dy)
                for (int32_t dx = 0; dx < w; ++dx) block(m, x + dx, y + dy);
        }
        // Walls of 10..60 cells with a gap of 2 somewhere along them.
        for (int32_t n = 0; n < 60000; ++n) {
            int32_t x = rng.below(kSide), y = rng.below(kSide), len = 10 + rng.below(51), gap = rng.below(len - 2);
            bool across = rng.next() & 1;
            for (int32_t k = 0; k < len; ++k)
                if (k != gap && k != gap + 1) block(m, across ? x + k : x, across ? y : y + k);
        }
        return m;
    }();
    return map;
}

struct Pair {
    Cell from, to;
    int32_t best;  // the textbook's optimal cost
};

struct PairSet {
    std::vector<Pair> pairs;
    double reached = 0, optimal = 0, nodes = 0;
};

// Endpoints a fixed number of cells apart (the larger of |dx|, |dy|), both walkable
// and connected; the same list for both finders.
const PairSet& pairsAt(int32_t distance) {
    static std::map<int32_t, PairSet> sets;
    auto found = sets.find(distance);
    if (found != sets.end()) return found->second;
    const WalkMap& m = bigMap();
    PairSet set;
    Rng rng;
    rng.s += static_cast<uint64_t>(distance) * 7919;
    while (set.pairs.size() < 256) {
        Cell a{200 + rng.below(kSide - 400), 200 + rng.below(kSide - 400)};
        int32_t side = rng.below(4), along = rng.below(2 * distance + 1) - distance;
        Cell b = a;
        if (side == 0) b = {a.x + distance, a.y + along};
        if (side == 1) b = {a.x - distance, a.y + along};
        if (side == 2) b = {a.x + along, a.y + distance};
        if (side == 3) b = {a.x + along, a.y - distance};
        if (!m.isWalkable(a.x, a.y) || !m.isWalkable(b.x, b.y)) continue;
        int32_t best = reference::aStar(m, a, b);
        if (best < 0) continue;
        set.pairs.push_back({a, b, best});
    }
    int reached = 0, optimal = 0;
    double nodes = 0;
    std::vector<Cell> path;
    for (const Pair& p : set.pairs) {
        pathFinderMaxNodes = 0;
        findPath(m, {}, p.from.x, p.from.y, p.to.x, p.to.y, path);
        nodes += pathFinderMaxNodes;
        if (path.empty() || !(path.back() == p.to)) continue;
        ++reached;
        optimal += reference::pathCost(p.from, path) == p.best;
    }
    set.reached = static_cast<double>(reached) / static_cast<double>(set.pairs.size());
    set.optimal = reached ? static_cast<double>(optimal) / reached : 0;
    set.nodes = nodes / static_cast<double>(set.pairs.size());
    return sets.emplace(distance, std::move(set)).first->second;
}

void BM_FindPath(benchmark::State& state) {
    const WalkMap& m = bigMap();
    const PairSet& set = pairsAt(static_cast<int32_t>(state.range(0)));
    const CellKeySet none;
    std::vector<Cell> path;
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = set.pairs[i++ % set.pairs.size()];
        benchmark::DoNotOptimize(findPath(m, none, p.from.x, p.from.y, p.to.x, p.to.y, path));
    }
    pathFinderMs = 0;
    pathFinderMaxNodes = 0;
    state.counters["paths_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["reached"] = set.reached;
    state.counters["optimal"] = set.optimal;
    state.counters["nodes"] = set.nodes;
}
BENCHMARK(BM_FindPath)->Arg(10)->Arg(30)->Arg(60);

void BM_TextbookAStar(benchmark::State& state) {
    const WalkMap& m = bigMap();
    const PairSet& set = pairsAt(static_cast<int32_t>(state.range(0)));
    std::vector<Cell> path;
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = set.pairs[i++ % set.pairs.size()];
        benchmark::DoNotOptimize(reference::aStar(m, p.from, p.to, &path));
    }
    state.counters["paths_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextbookAStar)->Arg(10)->Arg(30)->Arg(60);

void BM_FindPathVsTextbook(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const WalkMap& m = bigMap();
    const PairSet& set = pairsAt(static_cast<int32_t>(state.range(0)));
    const CellKeySet none;
    std::vector<Cell> path;
    std::vector<Pair> both;  // the pairs the path finder reaches too
    for (const Pair& p : set.pairs) {
        findPath(m, none, p.from.x, p.from.y, p.to.x, p.to.y, path);
        if (!path.empty() && path.back() == p.to) both.push_back(p);
    }
    if (both.empty()) {
        state.SkipWithError("no pair that both solve");
        return;
    }
    constexpr size_t batch = 16;
    double finderNs = 0, textbookNs = 0;
    size_t i = 0;
    for (auto _ : state) {
        const size_t first = i;
        auto t0 = Clock::now();
        for (size_t k = 0; k < batch; ++k) {
            const Pair& p = both[(first + k) % both.size()];
            benchmark::DoNotOptimize(findPath(m, none, p.from.x, p.from.y, p.to.x, p.to.y, path));
        }
        auto t1 = Clock::now();
        for (size_t k = 0; k < batch; ++k) {
            const Pair& p = both[(first + k) % both.size()];
            benchmark::DoNotOptimize(reference::aStar(m, p.from, p.to, &path));
        }
        auto t2 = Clock::now();
        i += batch;
        finderNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        textbookNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    pathFinderMs = 0;
    pathFinderMaxNodes = 0;
    const double paths = static_cast<double>(state.iterations()) * batch;
    state.counters["finder_us"] = finderNs / paths / 1000.0;
    state.counters["textbook_us"] = textbookNs / paths / 1000.0;
    state.counters["speed"] = finderNs > 0 ? textbookNs / finderNs : 0;
    state.counters["both_solve"] = static_cast<double>(both.size()) / static_cast<double>(set.pairs.size());
    state.counters["reached"] = set.reached;
    state.counters["optimal"] = set.optimal;
    state.counters["nodes"] = set.nodes;
}
BENCHMARK(BM_FindPathVsTextbook)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

// The reachability test at its largest distance (30 diamond units).
void BM_IsReachableWithinBox(benchmark::State& state) {
    const WalkMap& m = bigMap();
    Rng rng;
    std::vector<Pair> pairs;
    while (pairs.size() < 256) {
        Cell a{200 + rng.below(kSide - 400), 200 + rng.below(kSide - 400)};
        Cell b{a.x + 15, a.y + rng.below(31) - 15};  // u, v within 30
        if (m.isWalkable(a.x, a.y)) pairs.push_back({a, b, 0});
    }
    size_t i = 0, yes = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ % pairs.size()];
        bool r = isReachableWithinBox(m, p.from.x, p.from.y, p.to.x, p.to.y);
        yes += r;
        benchmark::DoNotOptimize(r);
    }
    state.counters["tests_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["reachable"] = static_cast<double>(yes) / static_cast<double>(std::max<size_t>(1, state.iterations()));
}
BENCHMARK(BM_IsReachableWithinBox);

}  // namespace
}  // namespace kovrane
