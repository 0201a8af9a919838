// The looks' per-frame work for a crowded view: the layer items of 300 players
// with 10 parts each (every picture made, as in a steady frame), and the warm-up
// requests of 500 monsters and 24 players in one direction, whose queue must stay
// bounded however often they are asked.

#include "assets/Assets.h"
#include "world/DrawList.h"
#include "world/Looks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kovrane {
namespace {

const std::vector<std::string> kParts = {"000", "401", "502", "203", "801", "905", "712", "100", "300", "600"};

struct Crowd {
    Assets assets;
    Looks looks;
    char handle = 0;

    Crowd() {
        PlayerLookDef def;
        def.pivotX = 64;
        def.pivotY = 112;
        def.w = def.h = 128;
        def.loaded = true;
        for (const char* a : {"idle", "walk", "run", "attack", "attack2"}) def.actions[a] = PlayerAction{64, 112, 0};
        def.layerCanvas["712/attack"] = PlayerAction{70, 116, 0};
        def.blend.insert("712/attack");
        looks.playerCache[0] = def;
        // Every walk frame of every part made at plain size; no HD pictures.
        for (const std::string& part : kParts)
            for (int f = 0; f < 96; ++f) {
                char name[96];
                std::snprintf(name, sizeof name, "looks/_player/%s/walk/f%03d.png", part.c_str(), f);
                put(name);
                std::snprintf(name, sizeof name, "looks_hd/_player/%s/walk/f%03d.png", part.c_str(), f);
                assets.textures[name] = Picture{};  // known missing
            }
        for (int32_t id = 0; id < 20; ++id) {
            LookDef d;
            d.dir = "m" + std::to_string(id);
            d.pivotX = 32;
            d.pivotY = 60;
            d.w = d.h = 64;
            for (const char* a : {"idle", "walk", "attack", "hit", "dead"}) d.actions[a] = LookAction{64, 8};
            looks.idToDir[id] = d.dir;
            looks.lookCache[id] = {d, true};
            looks.layerCache[id] = LookLayers{true, {{"idle", 64}, {"walk", 64}}, {}};
        }
    }
    void put(const std::string& name) {
        Picture p;
        p.texture = reinterpret_cast<SDL_Texture*>(&handle);  // never drawn or destroyed here
        p.width = p.height = 128;
        assets.textures[name] = p;
    }
};

void BM_PlayerLayerItems(benchmark::State& state) {
    Crowd crowd;
    std::vector<DrawItem> items;
    std::vector<HeldFrame> held(300 * kParts.size());
    int64_t frame = 0;
    for (auto _ : state) {
        items.clear();
        for (int32_t p = 0; p < 300; ++p)
            for (size_t k = 0; k < kParts.size(); ++k) {
                DrawItem item;
                if (crowd.looks.partFrameTexture(crowd.assets, 0, kParts[k], "walk", p & 7, static_cast<int32_t>(frame + p),
                                                 item, false, &held[static_cast<size_t>(p) * kParts.size() + k]))
                    items.push_back(item);
            }
        ++frame;
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_PlayerLayerItems)->Unit(benchmark::kMicrosecond);

void BM_WarmUpFanOut(benchmark::State& state) {
    Crowd crowd;
    int32_t frame = 0;
    for (auto _ : state) {
        for (int32_t m = 0; m < 500; ++m) crowd.looks.warmLookLayers(crowd.assets, m % 20, "walk", (m + frame) & 7, 0, false);
        for (int32_t p = 0; p < 24; ++p) crowd.looks.warmPlayer(crowd.assets, 0, kParts, "walk", (p + frame) & 7, false);
        ++frame;
    }
    std::lock_guard<std::mutex> held(crowd.assets.lock);
    state.counters["queued"] = static_cast<double>(crowd.assets.warmQueue.size());
}
BENCHMARK(BM_WarmUpFanOut)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kovrane
