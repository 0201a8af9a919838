// A frame of the login screen's widgets (panel, title texts, two text fields and
// two buttons) and of the server select screen on the software renderer, with the
// text cache warm after the first frame. The system fonts; the built-in kit.

#include "bench/HeadlessScreen.h"
#include "core/Game.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kovrane;

void loginFrames(benchmark::State& state, int32_t screenNumber) {
    static bench::HeadlessScreen sdl(1200, 700);
    Game game;
    game.window = sdl.window;
    game.renderer = sdl.renderer;
    game.assets.renderer = sdl.renderer;
    game.windowW = 1200;
    game.windowH = 700;
    game.screen = screenNumber;
    if (screenNumber == 4) game.initServerSelect();
    game.ui.kit.load(game.assets, sdl.renderer);
    game.render();  // warms the text cache
    for (auto _ : state) {
        game.assets.pump(3.0);
        game.render();
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["tap_boxes"] = static_cast<double>(game.ui.lastTapBoxes.size());
    game.destroyFrameTarget();
    game.assets.dropTextTextures();
    game.window = nullptr;
    game.renderer = nullptr;
}

void BM_LoginScreenFrame(benchmark::State& state) { loginFrames(state, 0); }
BENCHMARK(BM_LoginScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_ServerSelectFrame(benchmark::State& state) { loginFrames(state, 4); }
BENCHMARK(BM_ServerSelectFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
