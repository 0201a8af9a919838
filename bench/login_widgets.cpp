// A frame of the login screen's widgets (panel, title texts, two text fields and
// two buttons) and of the server select screen on the software renderer, with the
// text cache warm after the first frame. The system fonts; the built-in kit.

#include "content/Module.h"
#include "core/Game.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace kovrane;

struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Screen() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        TTF_Init();
        window = SDL_CreateWindow("bench", 0, 0, 1200, 700, SDL_WINDOW_HIDDEN);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        phone::module().assetsFolder = "/nonexistent";  // the system fonts only
    }
    ~Screen() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
};

void loginFrames(benchmark::State& state, int32_t screenNumber) {
    static Screen sdl;
    Game game;
    game.window = sdl.window;
    game.renderer = sdl.renderer;
    game.assets.renderer = sdl.renderer;
    game.windowW = 1200;
    game.windowH = 700;
    game.screen = screenNumber;
    if (screenNumber == 4) game.initServerSelect();
    game.kit.load(game.assets, sdl.renderer);
    game.render();  // warms the text cache
    for (auto _ : state) {
        game.assets.pump(3.0);
        game.render();
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["tap_boxes"] = static_cast<double>(game.lastTapBoxes.size());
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
