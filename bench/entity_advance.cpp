// Game::advanceEntity over 2,000 entities (the crowd mode's maximum) per frame:
// 1,000 monsters interpolating along 12-point paths and 1,000 other players
// stepping cell by cell. "frame_share" is the part of a 16.7 ms frame one pass
// takes. The anchor in the same run copies the newest point of every path,
// the least a frame could do with the same entities.

#include "core/Game.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

namespace {

std::unique_ptr<kovrane::Game> crowd(int count) {
    using namespace kovrane;
    auto g = std::make_unique<Game>();
    g->screen = 3;
    g->ownId = 1;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-200, 200), step(-0.3f, 0.3f);
    for (int i = 0; i < count; ++i) {
        Entity& e = g->entities[i + 2];
        e.id = static_cast<uint32_t>(i + 2);
        e.kind = i % 2 ? KindMonster : KindPlayer;
        e.action = ActWalk;
        float x = pos(rng), y = pos(rng);
        for (int p = 0; p < 12; ++p) {
            x += step(rng);
            y += step(rng);
            e.path.push_back({p * 100.0f, x, y, static_cast<uint8_t>(p % 8), i % 3 ? ActWalk : ActRun});
        }
        e.drawnX = e.path[6].x;
        e.drawnY = e.path[6].y;
    }
    return g;
}

void BM_AdvanceEntities(benchmark::State& state) {
    auto g = crowd(static_cast<int>(state.range(0)));
    float clockMs = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        g->playbackClockMs = 300 + clockMs;
        clockMs = clockMs > 700 ? 0 : clockMs + 16.7f;
        for (auto& [id, e] : g->entities) g->advanceEntity(e, 0.0167f);
        benchmark::DoNotOptimize(g->entities.begin()->second.drawnX);
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["frame_share"] = ms / static_cast<double>(state.iterations()) / 16.7;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceEntities)->Arg(2000);

void BM_AnchorCopyNewestPoint(benchmark::State& state) {
    auto g = crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (auto& [id, e] : g->entities) {
            e.drawnX = e.path.back().x;
            e.drawnY = e.path.back().y;
        }
        benchmark::DoNotOptimize(g->entities.begin()->second.drawnX);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnchorCopyNewestPoint)->Arg(2000);

}  // namespace
