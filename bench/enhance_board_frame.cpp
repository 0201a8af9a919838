// The inventory frame with the enhancement board open over a full bag of 600 unsuitable items (armour, while the
// picked stone suits only weapons), so the board's info row scans the whole bag every frame and the bag grid tests
// the pick highlights of its 48 cells, against the plain inventory frame over the same bag, interleaved frame by
// frame in the same run. "ratio" is board frame / plain frame.

#include "bench/BenchSetup.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kovrane;

constexpr int32_t stoneCell = 599;

void BM_EnhanceBoardFrame(benchmark::State& state) {
    static bench::HeadlessScreen sdl(1136, 640);
    static const std::string content = bench::generatedContent("kovrane-bench-enhance-board");
    if (!bench::contentReady(state, content)) return;
    bench::ContentFolders folders(content);
    Game game;
    bench::startWorldScreen(game, sdl, content);
    for (int32_t id = 0; id < 24; ++id) {
        ItemInfo& info = game.data.items[1000 + id];
        info.sid = 1000 + id;
        info.pic = -1;
        info.name = "갑옷" + std::to_string(id);
        info.wear = 2 + id % 4;  // armour: the weapon stone suits none of it
        info.maxDurability = 100;
    }
    ItemInfo& stone = game.data.items[845];
    stone.sid = 845;
    stone.name = "하급 강화석";
    game.items.bagRows = game.items.bagRowLimit = 100;
    for (int32_t c = 0; c < 600; ++c) {
        ItemRecord& r = game.items.bag[static_cast<size_t>(c)];
        r.itemId = 1000 + c % 24;
        r.count = 1;
        r.durability = (c * 37) % 101;
        r.grade = c % 5 == 0 ? 3 : 0;
    }
    game.items.bag[stoneCell] = ItemRecord{845, 5};
    game.items.inventoryWindow.open = true;
    game.improve.enhanceCost = 300;
    auto choose = [&](bool board) {
        game.items.bagToolKind = board ? -1 : 0;
        game.improve.targetUseCell = board ? stoneCell : -1;
        game.improve.targetUseItem = board ? 845 : -1;
    };
    for (int i = 0; i < 60; ++i) {
        choose(i % 2 == 0);
        game.assets.pump(3.0);
        game.render();
    }
    uint64_t boardTicks = 0, plainTicks = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            choose(k == 0);
            (k == 0 ? boardTicks : plainTicks) += bench::frameTicks(game, sdl);
        }
        ++frames;
    }
    const double perSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["ms_board"] = 1000.0 * static_cast<double>(boardTicks) / perSecond / n;
    state.counters["ms_plain"] = 1000.0 * static_cast<double>(plainTicks) / perSecond / n;
    state.counters["ratio"] = plainTicks ? static_cast<double>(boardTicks) / static_cast<double>(plainTicks) : 0.0;
    bench::stopWorldScreen(game);
}
BENCHMARK(BM_EnhanceBoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace
