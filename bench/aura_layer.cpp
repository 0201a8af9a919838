// Auras on OpenGL: 13 wearers per frame walking (every mask rebuilt), standing (masks kept, only the
// picture repainted) and, as the anchor in the same run and batches, the plain additive pictures of the
// same 13. Each frame queues the auras, renders the sheets, draws the sorted items and waits for the
// GPU (a one-pixel read). Counters: aura_ms is the "[fps]" line's aura field (time in the sheet pass per
// frame), built the masks rebuilt per frame, *_frame_ms the whole frame of each mode.
// Run: xvfb-run -a env SDL_VIDEODRIVER=x11 build/bench/kovrane_bench --benchmark_filter=Aura

#include "content/Module.h"
#include "core/Game.h"
#include "platform/Files.h"
#include "world/DrawList.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kovrane {
namespace {

using Clock = std::chrono::steady_clock;

void savePicture(const std::string& path, int w, int h, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    platform::makeDirectories(path.substr(0, path.rfind('/')));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

void BM_AurasGlWalkingStandingVsPlain(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("aura", 0, 0, 960, 640, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengl") {
        state.SkipWithError("no OpenGL renderer: run under xvfb-run with SDL_VIDEODRIVER=x11");
        for (auto _ : state) {
        }
        return;
    }
    char folder[] = "/tmp/kovrane-aura-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string root = folder;
    for (int n = 0; n < 8; ++n) {
        savePicture(root + "/ui_new/fx/aura_sun/flame-" + std::to_string(n) + ".png", 300, 400, 0xFFFFB300u);
        savePicture(root + "/ui_new/fx/aura_moon/mist-" + std::to_string(n) + ".png", 300, 400, 0xFFB3E5FCu);
        savePicture(root + "/ui_new/fx/aura_sun/fire-" + std::to_string(n) + ".png", 96, 128, 0xFFFFB300u);
        savePicture(root + "/ui_new/fx/aura_moon/moon-" + std::to_string(n) + ".png", 96, 128, 0xFFB3E5FCu);
    }
    phone::module().contentFolder = root;
    {
        auto g = std::make_unique<Game>();
        g->renderer = renderer;
        g->assets.renderer = renderer;
        g->assets.syncLoadTicks = 0;
        g->assets.syncLoadBudget = UINT64_MAX / 2;
        g->screen = 3;

        // Four body layers per wearer, three animation frames of each: 0 standing, 1 and 2 walking.
        std::vector<SDL_Texture*> bodies;
        for (int i = 0; i < 12; ++i) {
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 96);
            std::vector<uint32_t> px(64 * 96, 0xFF808080u + static_cast<uint32_t>(i));
            SDL_UpdateTexture(t, nullptr, px.data(), 64 * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            bodies.push_back(t);
        }
        // One crowd; a settling frame after each walking frame lets the measured standing frame keep its masks.
        constexpr int wearers = 13;
        const auto crowd = [&](uint32_t firstId) {
            std::vector<Entity> list(wearers);
            for (int i = 0; i < wearers; ++i) {
                Entity& e = list[static_cast<size_t>(i)];
                e.id = firstId + static_cast<uint32_t>(i);
                e.kind = KindPlayer;
                e.drawnX = static_cast<float>(i % 5) * 2 - 4;
                e.drawnY = static_cast<float>(i / 5) * 2 - 2;
            }
            return list;
        };
        const std::vector<Entity> wearersList = crowd(100);
        const auto layersOf = [&](int frame) {
            std::vector<DrawItem> layers(4);
            for (int k = 0; k < 4; ++k) {
                DrawItem& l = layers[static_cast<size_t>(k)];
                l.texture = bodies[static_cast<size_t>(k * 3 + frame)];
                l.src[2] = 64, l.src[3] = 96, l.w = 64, l.h = 96, l.pivotX = 32, l.pivotY = 90;
            }
            return layers;
        };
        WorldCamera cam;
        cam.viewW = 960, cam.viewH = 640;
        std::vector<DrawItem> items;
        uint32_t pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        int frameNo = 0;
        const auto frame = [&](bool plain, bool walking) {
            const std::vector<DrawItem> layers = layersOf(walking ? 1 + frameNo++ % 2 : 0);
            g->combat.auraState = plain ? 0 : 1;
            g->now += 0.016f;
            items.clear();
            g->startAuraFrame();
            for (const Entity& e : wearersList)
                g->drawAura(static_cast<int32_t>(e.id), e, e.id % 2 == 1, layers.data(), 4, 0, 255, items);
            g->renderAuraSheets();
            drawSortedItems(renderer, items, cam);
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        };
        for (int i = 0; i < 4; ++i) {  // the sheets are made on the first aura and grow for both crowds
            frame(false, true);
            frame(false, false);
        }
        if (g->combat.auraState != 1) state.SkipWithError("the aura sheets could not be made");

        double walkMs = 0, standMs = 0, plainMs = 0, walkAura = 0, standAura = 0, built = 0, standBuilt = 0;
        int64_t frames = 0;
        for (auto _ : state) {
            g->combat.auraStats = {};
            auto t0 = Clock::now();
            frame(false, true);
            auto t1 = Clock::now();
            walkAura += g->combat.auraStats.sumMs;
            built += g->combat.auraStats.built;
            frame(false, false);  // settles the masks on the standing layers, not measured
            g->combat.auraStats = {};
            const auto t1b = Clock::now();
            frame(false, false);
            auto t2 = Clock::now();
            standAura += g->combat.auraStats.sumMs;
            standBuilt += g->combat.auraStats.built;
            frame(true, false);
            auto t3 = Clock::now();
            walkMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
            standMs += std::chrono::duration<double, std::milli>(t2 - t1b).count();
            plainMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
            ++frames;
            benchmark::DoNotOptimize(pixel);
        }
        const double n = static_cast<double>(std::max<int64_t>(frames, 1));
        state.counters["walk_aura_ms"] = walkAura / n;
        state.counters["stand_aura_ms"] = standAura / n;
        state.counters["walk_built"] = built / n;
        state.counters["stand_built"] = standBuilt / n;
        state.counters["walk_frame_ms"] = walkMs / n;
        state.counters["stand_frame_ms"] = standMs / n;
        state.counters["plain_frame_ms"] = plainMs / n;
        state.counters["walk_vs_plain"] = walkMs / std::max(plainMs, 1e-9);
        state.counters["stand_vs_plain"] = standMs / std::max(plainMs, 1e-9);
        g->destroyAuraSheets();
        for (SDL_Texture* t : bodies) SDL_DestroyTexture(t);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_AurasGlWalkingStandingVsPlain)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace kovrane
