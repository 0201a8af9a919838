// One turn of the frame loop before the world: events, clock step, update, pump
// and the render of the login screen on the software renderer, without vsync.
// The anchor is the bare clear-and-present of the same renderer in the same run.

#include "bench/HeadlessScreen.h"
#include "core/FrameClock.h"
#include "core/Game.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_LoopFrame(benchmark::State& state) {
    kovrane::bench::HeadlessScreen sdl(960, 640);
    kovrane::Game game;
    game.window = sdl.window;
    game.renderer = sdl.renderer;
    game.windowW = 960;
    game.windowH = 640;
    kovrane::StepClock clock;
    for (auto _ : state) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) game.handleEvent(e);
        game.update(clock.advance(1.0f / 60.0f));
        game.assets.pump(3.0);
        game.render();
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    game.window = nullptr;
    game.renderer = nullptr;
}
BENCHMARK(BM_LoopFrame)->Unit(benchmark::kMicrosecond);

void BM_ClearPresentAnchor(benchmark::State& state) {
    kovrane::bench::HeadlessScreen sdl(960, 640);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        SDL_RenderPresent(sdl.renderer);
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearPresentAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace
