#pragma once
// A hidden window with the software renderer under the dummy video driver (or OpenGL when asked), for
// benchmarks that draw. Fonts come from the system only.

#include "content/Module.h"
#include "core/Clock.h"
#include "core/Game.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace kovrane::bench {

struct HeadlessScreen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string name;  // the renderer's
    // KOVRANE_BENCH_RENDERER=opengl (under an X server, e.g. xvfb-run) takes the OpenGL renderer instead.
    HeadlessScreen(int w, int h) {
        const char* wanted = std::getenv("KOVRANE_BENCH_RENDERER");
        const bool gl = wanted && std::string(wanted) == "opengl";
        if (!gl) ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (!TTF_WasInit()) TTF_Init();
        window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_HIDDEN | (gl ? SDL_WINDOW_OPENGL : 0));
        if (gl) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        renderer = SDL_CreateRenderer(window, -1, gl ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE
                                                     : SDL_RENDERER_SOFTWARE);
        SDL_RendererInfo info{};
        if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) name = info.name;
        phone::module().assetsFolder = "/nonexistent";  // the system fonts only
    }
    ~HeadlessScreen() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;
};

// 24 item pictures of their own (items/pic100.png .. pic123.png) in the content folder, so the cells of a
// window are not all one texture.
inline void writeItemPictures(const std::string& content) {
    const std::filesystem::path items = std::filesystem::path(content) / "items";
    std::filesystem::create_directories(items);
    for (int i = 0; i < 24; ++i) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40 + 8 * i, 200 - 6 * i, 90 + 5 * i, 255));
        IMG_SavePNG(s, (items / ("pic" + std::to_string(100 + i) + ".png")).c_str());
        SDL_FreeSurface(s);
    }
}

// The game on the world screen of this window, at its size, with the pictures and kit of content and
// the world's entry gate already open.
inline void startWorldScreen(Game& game, const HeadlessScreen& sdl, const std::string& content) {
    game.window = sdl.window;
    game.renderer = sdl.renderer;
    SDL_GetWindowSize(sdl.window, &game.windowW, &game.windowH);
    game.screen = 3;
    game.world.worldGate.alpha = 0;
    game.assets.start(sdl.renderer, content);
    game.ui.kit.load(game.assets, sdl.renderer);
}

// The content and asset folders pointed at a generated world for one benchmark run, put back after it.
struct ContentFolders {
    std::string savedContent, savedAssets;
    explicit ContentFolders(const std::string& folder)
        : savedContent(phone::module().contentFolder), savedAssets(phone::module().assetsFolder) {
        phone::module().contentFolder = folder;
        phone::module().assetsFolder = folder;
    }
    ~ContentFolders() {
        phone::module().contentFolder = savedContent;
        phone::module().assetsFolder = savedAssets;
    }
    ContentFolders(const ContentFolders&) = delete;
    ContentFolders& operator=(const ContentFolders&) = delete;
};

// The link counts as up and whatever the game sends goes nowhere: windows that ask the server as they open draw
// without one.
inline void linkUpSendingNowhere(Game& game) {
    game.net.linkHooks.isConnected = [] { return true; };
    game.net.linkHooks.send = [](const Packet&) {};
}

// Lets go of the screen startWorldScreen gave the game; the screen outlives the game.
inline void stopWorldScreen(Game& game) {
    game.ui.windowDrawHook = nullptr;
    game.destroyFrameTarget();
    game.assets.dropTextTextures();
    game.window = nullptr;
    game.renderer = nullptr;
}

// One whole frame (picture pump, render, flush) on the screen, in clock ticks.
inline uint64_t frameTicks(Game& game, const HeadlessScreen& sdl) {
    const uint64_t start = clock::counter();
    game.assets.pump(3.0);
    game.render();
    SDL_RenderFlush(sdl.renderer);
    return clock::counter() - start;
}

// A window's whole frames against the same frames with it shut, interleaved frame by frame: the counters
// ms_window_open, ms_window_closed and their ratio.
inline void timeWindowFrames(benchmark::State& state, Game& game, const HeadlessScreen& sdl,
                             const std::function<void(bool)>& setOpen) {
    uint64_t openTotal = 0, closedTotal = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        setOpen(true);
        openTotal += frameTicks(game, sdl);
        setOpen(false);
        closedTotal += frameTicks(game, sdl);
        ++frames;
    }
    const double perSecond = static_cast<double>(clock::frequency());
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    const double openMs = 1000.0 * static_cast<double>(openTotal) / perSecond / n;
    const double closedMs = 1000.0 * static_cast<double>(closedTotal) / perSecond / n;
    state.counters["ms_window_open"] = openMs;
    state.counters["ms_window_closed"] = closedMs;
    state.counters["ratio"] = closedMs > 0 ? openMs / closedMs : 0.0;
}

}  // namespace kovrane::bench
