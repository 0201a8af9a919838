// Combat load on the software renderer: the per-frame cost of the effect layers (both frame collections,
// the push into the world draw list and the top pass), the floating texts against name labels and the
// hit-feel update with a full queue, with 50, 200 and 500 running effects and 100 entities wearing three
// buff loops each. The anchor, in the same run and batches, is the same scene without effects or buffs.
// Counters: effects_frame_us per frame with the load, anchor_frame_us without, ratio their quotient.
// Run: build/bench/kovrane_bench --benchmark_filter=CombatLoad

#include "combat/HitFeel.h"
#include "combat/PsiFx.h"
#include "content/Module.h"
#include "core/Game.h"
#include "platform/Files.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kovrane {
namespace {

using Clock = std::chrono::steady_clock;

void saveFrame(const std::string& path, int size, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    platform::makeDirectories(path.substr(0, path.rfind('/')));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

struct CombatScene {
    std::unique_ptr<Game> g = std::make_unique<Game>();
    std::vector<Rect> labels;

    CombatScene(SDL_Renderer* renderer, bool loaded, int effects) {
        g->renderer = renderer;
        g->assets.renderer = renderer;
        g->assets.syncLoadTicks = 0;
        g->assets.syncLoadBudget = UINT64_MAX / 2;
        g->screen = 3;
        g->now = 10;
        // Four flights, four landings and three buff loops, in eight directions where they fly.
        nlohmann::json defs = nlohmann::json::object();
        for (int d = 0; d < 4; ++d)
            defs[std::to_string(10 + d)] = {{"dirs", 8},
                                            {"acts",
                                             {{"src_up", {0, 1, 2, 3}},
                                              {"fly", {4, 5, 6, 7, 4, 5, 6, 7}},
                                              {"dst_up", {0, 1, 2, 3, 4, 5, 6, 7}},
                                              {"dst_down", {7, 6, 5, 4}}}}};
        for (int b = 0; b < 3; ++b)
            defs[std::to_string(20 + b)] = {{"acts", {{"loop_start", {0, 1, 2}}, {"loop", {3, 4, 5, 6}},
                                                      {"loop_down", {7, 6}}}}};
        g->combat.psiFxTable.defs = readPsiFxDefinitions(defs);
        g->combat.psiFxTable.loaded = true;
        for (int i = 0; i < 100; ++i) {
            Entity& e = g->entities[1000 + i];
            e.id = static_cast<uint32_t>(1000 + i);
            e.kind = i % 3 == 0 ? KindPlayer : KindMonster;
            e.drawnX = static_cast<float>(i % 10) * 1.5f - 7;
            e.drawnY = static_cast<float>(i / 10) * 1.0f - 5;
            e.name = "name" + std::to_string(i);
            if (loaded)
                for (int b = 0; b < 3; ++b) g->combat.buffs[1000 + i][20 + b] = BuffTimes{g->now - b * 0.7f, endlessBuff};
            labels.push_back(Rect{40 + (i % 10) * 90, 30 + (i / 10) * 60, 80, 16});
        }
        g->ownId = 1000;
        // Spread over their lives: some at the source, some flying, some landed.
        for (int n = 0; n < effects; ++n) {
            g->startEffect(10 + n % 4, 1000 + n % 100, 1000 + (n * 7 + 3) % 100, 0);
            if (!g->combat.projectiles.empty()) g->combat.projectiles.back().age = static_cast<float>(n % 10) * 0.06f;
        }
        // 40 texts and 32 queued hits on the own character's fights.
        for (int t = 0; t < 40; ++t) g->addFloatingText(1000 + t, std::to_string(100 + t), 0xFFFFFFFFu, 18);
        for (int q = 0; q < 32; ++q) HitFeel::queueHit(*g, 1000, 1001 + q, 50, 0, 200 + q * 40);
    }

    // The clock stands, so every record, buff loop, text and queued hit stays for the whole run.
    void frame() {
        HitFeel::update(*g, 0.016f);
        std::vector<DrawItem> items;
        g->pushPsionicEffectItems(items);
        g->drawEffectsOnTop();
        g->drawFloatingTexts(labels);
        benchmark::DoNotOptimize(items.data());
    }
};

void BM_CombatLoad(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("combat", 0, 0, 960, 640, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    char folder[] = "/tmp/kovrane-combat-bench-XXXXXX";
    if (!renderer || !::mkdtemp(folder)) {
        state.SkipWithError("no software renderer or temporary folder");
        for (auto _ : state) {
        }
        return;
    }
    const std::string root = folder;
    for (int d : {10, 11, 12, 13, 20, 21, 22})
        for (int f = 0; f < 8; ++f) {
            char name[64];
            std::snprintf(name, sizeof name, "/effects/Effect/eff%03d/f%03d.png", d, f);
            saveFrame(root + name, 48 + f * 4, 0xFF203040u + static_cast<uint32_t>(d * 0x010203));
        }
    const std::string saved = phone::module().contentFolder;
    phone::module().contentFolder = root;
    {
        const int effects = static_cast<int>(state.range(0));
        CombatScene loaded(renderer, true, effects), anchor(renderer, false, 0);
        for (int i = 0; i < 3; ++i) {  // every picture decoded before the measured frames
            loaded.frame();
            anchor.frame();
        }
        double loadedUs = 0, anchorUs = 0;
        int64_t frames = 0;
        for (auto _ : state) {
            auto t0 = Clock::now();
            loaded.frame();
            auto t1 = Clock::now();
            anchor.frame();
            auto t2 = Clock::now();
            loadedUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
            anchorUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
            ++frames;
        }
        state.counters["effects_frame_us"] = loadedUs / static_cast<double>(std::max<int64_t>(frames, 1));
        state.counters["anchor_frame_us"] = anchorUs / static_cast<double>(std::max<int64_t>(frames, 1));
        state.counters["ratio"] = anchorUs > 0 ? loadedUs / anchorUs : 0;
        state.counters["frames_collected"] = static_cast<double>(loaded.g->collectEffectFrames(loaded.g->now).size());
    }
    phone::module().contentFolder = saved;
    std::filesystem::remove_all(root);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_CombatLoad)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kovrane
