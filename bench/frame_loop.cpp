// One turn of the frame loop before the world: events, clock step, update, pump
// and the render of the login screen on the software renderer, without vsync.
// The anchor is the bare clear-and-present of the same renderer in the same run.

#include "bench/HeadlessScreen.h"
#include "core/FrameClock.h"
#include "core/Game.h"
#include "core/Jitter.h"
#include "platform/Random.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// A client on the login screen, drawing into a hidden 960 x 640 window.
struct LoginScreen {
    kovrane::bench::HeadlessScreen sdl{960, 640};
    kovrane::Game game;
    LoginScreen() {
        game.window = sdl.window;
        game.renderer = sdl.renderer;
        game.windowW = 960;
        game.windowH = 640;
    }
    ~LoginScreen() {  // the window and renderer are the screen's to destroy
        game.window = nullptr;
        game.renderer = nullptr;
    }
};

void BM_LoopFrame(benchmark::State& state) {
    LoginScreen screen;
    kovrane::Game& game = screen.game;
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
}
BENCHMARK(BM_LoopFrame)->Unit(benchmark::kMicrosecond);

// A turn of the loop on the login screen when nothing changed: the frame is recorded, compared with
// the last present's record and left out. The anchor, in the same batches, draws and presents the
// same frame as every turn did before frames were left out; speed = drawn time / left-out time.
// The frame right after a present is drawn as it is recorded, so the idle frame timed is the next.
void BM_IdleFrameAgainstDrawn(benchmark::State& state) {
    LoginScreen screen;
    kovrane::Game& game = screen.game;
    game.render();  // the present the idle frames compare with
    double drawnS = 0, idleS = 0;
    int64_t leftOut = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        game.render();
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(game.renderIfChanged());
        auto t2 = std::chrono::steady_clock::now();
        const bool drawn = game.renderIfChanged();
        auto t3 = std::chrono::steady_clock::now();
        if (!drawn) ++leftOut;
        drawnS += std::chrono::duration<double>(t1 - t0).count();
        const double idle = std::chrono::duration<double>(t3 - t2).count();
        idleS += idle;
        state.SetIterationTime(idle);
    }
    state.counters["speed"] = idleS > 0 ? drawnS / idleS : 0;
    state.counters["drawn_us"] = drawnS / static_cast<double>(state.iterations()) * 1e6;
    state.counters["left_out"] = static_cast<double>(leftOut) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleFrameAgainstDrawn)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What the run's frame shift costs a drawn frame: the login screen drawn into the oversize target and
// copied to the window, against the same screen drawn straight to the window (no shift), interleaved.
// speed = straight time / shifted time (below 1: the shift's extra full-screen pass).
void BM_FrameShiftAgainstStraight(benchmark::State& state) {
    LoginScreen screen;
    kovrane::Game& game = screen.game;
    auto jitter = [](uint8_t x) {
        kovrane::setRandomSource([x](void* out, size_t n) {
            std::memset(out, 7, n);
            static_cast<uint8_t*>(out)[0] = x;  // offset x % 5 - 2; the y offset 7 % 5 - 2 = 0
            return true;
        });
        kovrane::remakeJitterTable();
    };
    double shiftedS = 0, straightS = 0;
    for (auto _ : state) {
        jitter(2);
        auto t0 = std::chrono::steady_clock::now();
        game.render();
        auto t1 = std::chrono::steady_clock::now();
        jitter(4);
        auto t2 = std::chrono::steady_clock::now();
        game.render();
        auto t3 = std::chrono::steady_clock::now();
        straightS += std::chrono::duration<double>(t1 - t0).count();
        const double shifted = std::chrono::duration<double>(t3 - t2).count();
        shiftedS += shifted;
        state.SetIterationTime(shifted);
    }
    state.counters["speed"] = shiftedS > 0 ? straightS / shiftedS : 0;
    state.counters["straight_us"] = straightS / static_cast<double>(state.iterations()) * 1e6;
    kovrane::setRandomSource({});
    kovrane::remakeJitterTable();
}
BENCHMARK(BM_FrameShiftAgainstStraight)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
