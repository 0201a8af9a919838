// The frame loop's own cost with nothing drawn: one update and one frame-clock
// step per iteration, beside the bare SDL event poll as the anchor.

#include "core/FrameClock.h"
#include "core/Game.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_EmptyFrame(benchmark::State& state) {
    kovrane::Game game;
    kovrane::StepClock clock;
    for (auto _ : state) {
        float step = clock.advance(1.0f / 60.0f);
        game.update(step);
        game.assets.pump(3.0);
        benchmark::DoNotOptimize(game.now);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrame);

void BM_EventPollAnchor(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    for (auto _ : state) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    state.counters["polls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EventPollAnchor);

}  // namespace
