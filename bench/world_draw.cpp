// One frame of the map's part of the world draw list: World::draw over a dense
// map (16 x 16 chunks, 300 objects per chunk, a fifth of them animated, every
// picture made) followed by the sort, beside the anchor of pushing and sorting the
// same number of items without the map logic.

#include "assets/Assets.h"
#include "world/ContentFiles.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

namespace kovrane {
namespace {

struct DenseMap {
    Assets assets;
    World world;
    WorldPictures pictures;
    worldfiles::ContentSource nothing;
    std::unordered_map<std::string, WorldPicture> made;
    char handle = 0;

    DenseMap() {
        nothing.exists = [](const std::string&) { return false; };
        nothing.available = [](const std::string&) { return false; };
        nothing.resolvePath = [](const std::string&) { return std::string(); };
        nothing.prefetchFiles = [](const std::vector<std::string>&) {};
        worldfiles::useContentSource(&nothing);
        world.load(assets, 1);  // an empty folder: then filled by hand
        world.loaded = true;
        world.cols = world.rows = 16;
        world.chunkPx = 1024;
        world.chunkUnits = 16;
        for (int32_t s = 0; s < 10; ++s) {
            SpriteDef d;
            d.l = -32;
            d.t = -90;
            d.w = 64;
            d.h = 96;
            d.shadow = s == 9;
            if (s < 2) {
                d.frames = 4;
                d.fps = 6;
                d.seq = {0, 1, 2, 3};
            }
            world.sprites.push_back(d);
        }
        uint32_t r = 12345;
        for (int32_t c = 0; c < 16; ++c)
            for (int32_t row = 0; row < 16; ++row) {
                auto& list = world.chunkObjects[chunkKey(c, row)];
                for (int32_t i = 0; i < 300; ++i) {
                    r = r * 1103515245u + 12345u;
                    list.push_back({static_cast<int32_t>(r % 10), c * 1024 + static_cast<int32_t>((r >> 8) % 1024),
                                    row * 1024 + static_cast<int32_t>((r >> 18) % 1024)});
                }
            }
        auto lookup = [this](const std::string& n) -> std::optional<WorldPicture> {
            auto it = made.find(n);
            if (it == made.end()) it = made.emplace(n, WorldPicture{reinterpret_cast<SDL_Texture*>(&handle), 64, 96}).first;
            return it->second;
        };
        pictures.textureNoWait = lookup;
        pictures.textureNotUrgent = lookup;
        pictures.isKnownMissing = [](const std::string&) { return false; };
        pictures.queueDecode = [](const std::string&) {};
        pictures.prefetchObjectPicture = [](const std::string&) {};
    }
    ~DenseMap() { worldfiles::useContentSource(nullptr); }
};

WorldView viewAt(float clock) {
    WorldView v;
    v.cameraX = 8 * 16 + 3;  // inside chunk (8, 8): a 960 x 640 view touches 2 x 2 chunks
    v.cameraY = -(8 * 16 + 5);
    v.halfW = 7.5f;
    v.halfH = 5;
    v.ownX = v.cameraX;
    v.ownY = v.cameraY;
    v.clock = clock;
    return v;
}

void BM_WorldDrawAndSort(benchmark::State& state) {
    DenseMap map;
    std::vector<DrawItem> items;
    float clock = 0;
    for (auto _ : state) {
        items.clear();
        map.world.draw(map.assets, map.pictures, viewAt(clock), items);
        sortDrawItems(items);
        clock += 1.0f / 60;
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorldDrawAndSort);

// The anchor: the same items pushed from a ready list and sorted.
void BM_PushAndSortOnly(benchmark::State& state) {
    DenseMap map;
    std::vector<DrawItem> ready;
    map.world.draw(map.assets, map.pictures, viewAt(0), ready);
    std::vector<DrawItem> items;
    for (auto _ : state) {
        items.clear();
        for (const DrawItem& d : ready) items.push_back(d);
        sortDrawItems(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PushAndSortOnly);

}  // namespace
}  // namespace kovrane
