// One auto-hunt decision with 200 monsters in view: the first four candidates walled
// off (four path searches and four attack-spot searches that fail), against the same
// scene with every monster reachable (four path searches that succeed), in one run.
// The "ratio" counter is the walled scene's time over the open scene's.

#include "core/Game.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace kovrane {
namespace {

constexpr int32_t side = 128, own = 64;

void wallAround(WalkMap& w, int32_t x, int32_t y) {
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const uint64_t i = static_cast<uint64_t>(y + dy) * side + (x + dx);
            w.bits[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
        }
}

std::unique_ptr<Game> scene(bool walled) {
    auto g = std::make_unique<Game>();
    g->screen = 3;
    g->ownId = 1;
    g->hp = g->maxHp = 100;
    g->now = 100;
    WalkMap& w = g->world.map.walk;
    w.width = w.height = side;
    w.bits.assign(walkBitBytes(side, side), 0xFF);
    Entity& self = g->entities[1];
    self.id = 1;
    self.kind = KindPlayer;
    self.hp = self.maxHp = 100;
    self.cellX = self.cellY = own;
    g->control.motion.initialised = 1;
    g->control.motion.x = g->control.motion.y = own;
    // The four nearest on the axes, 4 cells out; the other 196 on rings 6..12 cells out.
    const int32_t near[4][2] = {{4, 0}, {0, 4}, {-4, 0}, {0, -4}};
    int32_t id = 100;
    auto put = [&](int32_t x, int32_t y) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id++);
        e.kind = KindMonster;
        e.hp = e.maxHp = 50;
        e.cellX = static_cast<float>(x);
        e.cellY = static_cast<float>(y);
    };
    for (const auto& d : near) {
        put(own + d[0], own + d[1]);
        if (walled) wallAround(w, own + d[0], own + d[1]);
    }
    for (int32_t ring = 6; id < 300; ++ring)
        for (int32_t k = 0; k < 8 * ring && id < 300; k += 2) {
            const int32_t s = k / (2 * ring), t = k % (2 * ring) - ring;
            const int32_t x = s == 0 ? t : s == 1 ? ring : s == 2 ? -t : -ring;
            const int32_t y = s == 0 ? -ring : s == 1 ? t : s == 2 ? ring : -t;
            put(own + x, own + y);
        }
    AutoHunt& h = g->control.autoHunt;
    h.running = true;
    h.centreX = h.centreY = own;
    g->options.autoRange = 12;
    return g;
}

double thinkMs(Game& g) {
    AutoHunt& h = g.control.autoHunt;
    h.ignoreUntil.clear();
    h.targetId = 0;
    g.resetIntent();
    const auto t0 = std::chrono::steady_clock::now();
    g.huntThink();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The two scenes alternate decision by decision (A, B, A, B), so load changes reach both alike.
void BM_HuntThinkFirstFourWalledOff(benchmark::State& state) {
    auto open = scene(false), walled = scene(true);
    double openSum = 0, walledSum = 0;
    int64_t n = 0;
    for (auto _ : state) {
        openSum += thinkMs(*open);
        walledSum += thinkMs(*walled);
        ++n;
        benchmark::DoNotOptimize(open->control.autoHunt.targetId);
    }
    state.counters["open_ms"] = openSum / static_cast<double>(n);
    state.counters["walled_ms"] = walledSum / static_cast<double>(n);
    if (openSum > 0) state.counters["ratio"] = walledSum / openSum;
    // Every walled decision skips the four and chooses none of the rest in the same decision;
    // every open one chooses a monster.
    if (walled->control.autoHunt.ignoreUntil.size() != 4 || walled->control.autoHunt.targetId != 0)
        state.SkipWithError("the walled scene did not work through exactly four candidates");
    if (open->control.autoHunt.targetId == 0) state.SkipWithError("the open scene chose no monster");
}
BENCHMARK(BM_HuntThinkFirstFourWalledOff);

}  // namespace
}  // namespace kovrane
