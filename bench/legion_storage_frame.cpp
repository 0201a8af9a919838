// One frame of the legion storage window (56 storage items, 30 bag items: 48 storage cells and 24 bag cells on
// show, the next rows visited and clipped) against the bank window over the same items, interleaved frame by frame
// in one process on the software renderer at 1136 x 640 with the generated kit. The bank is the anchor: the same
// toolkit, the same two scrolling grids of slots, a money line and a picked item. "ratio" is legion over bank.
// "ms_world_frame" is a whole world frame with no window open; the same whole frame with the storage open over it,
// interleaved, gives "fps_with_storage" against "fps_without_storage" and the window's "storage_frame_share".

#include "bench/BenchSetup.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "ui/Scopes.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace kovrane;

std::string legionBenchContent() {
    static std::string folder = [] {
        std::string dir = bench::generatedContent("kovrane-bench-legion-storage");
        if (!dir.empty()) bench::writeItemPictures(dir);
        return dir;
    }();
    return folder;
}

ItemRecord legionBenchItem(int32_t c) {
    ItemRecord r;
    r.itemId = 1000 + c % 24;
    r.count = 1 + c % 7 * 14;
    r.durability = (c * 37) % 101;
    r.grade = c % 5 == 0 ? 1 + c % 4 : 0;
    return r;
}

// One window drawn on a cleared screen and flushed, in clock ticks.
template <typename Draw>
uint64_t windowTicks(Game& game, SDL_Renderer* renderer, Draw draw) {
    const uint64_t start = clock::counter();
    game.assets.pump(3.0);
    game.ui.tapBoxes.clear();
    game.ui.frameGrids.clear();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    {
        UiScaleScope units;
        draw();
    }
    SDL_RenderFlush(renderer);
    return clock::counter() - start;
}

void BM_LegionStorageFrame(benchmark::State& state) {
    static bench::HeadlessScreen sdl(1136, 640);
    const std::string content = legionBenchContent();
    if (!bench::contentReady(state, content)) return;
    bench::ContentFolders folders(content);
    Game game;
    bench::startWorldScreen(game, sdl, content);
    for (int32_t id = 0; id < 24; ++id) {
        ItemInfo& info = game.data.items[1000 + id];
        info.sid = 1000 + id;
        info.pic = 100 + id;
        info.name = info.nameZh = "아이템" + std::to_string(id);
        info.maxDurability = id % 3 == 0 ? 0 : 100;
        info.wear = id % 3 == 0 ? 0 : 3;
    }
    // The same items on both sides: 56 in the storage (and in the bank), 30 in the bag.
    LegionStorage& s = game.trade.legionStorage;
    s.rank = 2;
    s.funds = 12345678;
    s.legionName = "Ravens";
    s.size = StorageSize{60, 60, -1, false};
    game.items.bankSize = s.size;
    for (int32_t c = 0; c < 56; ++c) s.cells[static_cast<size_t>(c)] = game.items.warehouse[static_cast<size_t>(c)] =
                                         legionBenchItem(c);
    game.items.bagRows = 5;
    for (int32_t c = 0; c < 30; ++c) game.items.bag[static_cast<size_t>(c)] = legionBenchItem(c + 7);
    game.items.money = 9876543;
    game.items.bankMoney = 12345678;
    s.selection = 3;                    // a picked stack with its amount row
    game.items.bankSelection = 100003;  // the bank's pick of its cell 3
    game.items.quantity = 5;

    auto legion = [&] {
        s.open = true;
        game.items.bankWindow.open = false;
        game.drawLegionStorageWindow();
    };
    auto bank = [&] {
        s.open = false;
        game.items.bankWindow.open = true;
        game.drawBank();
    };
    // Pictures and texts made before timing.
    for (int i = 0; i < 60; ++i) {
        windowTicks(game, sdl.renderer, legion);
        windowTicks(game, sdl.renderer, bank);
    }
    uint64_t legionTotal = 0, bankTotal = 0, worldTotal = 0, withTotal = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        legionTotal += windowTicks(game, sdl.renderer, legion);
        bankTotal += windowTicks(game, sdl.renderer, bank);
        game.items.bankWindow.open = false;
        s.open = false;
        worldTotal += bench::frameTicks(game, sdl);
        s.open = true;  // the same whole frame with the storage open over it
        withTotal += bench::frameTicks(game, sdl);
        ++frames;
    }
    s.open = false;
    const double perSecond = static_cast<double>(clock::frequency());
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    const double legionMs = 1000.0 * static_cast<double>(legionTotal) / perSecond / n;
    const double worldMs = 1000.0 * static_cast<double>(worldTotal) / perSecond / n;
    state.counters["ms_legion"] = legionMs;
    state.counters["ms_bank"] = 1000.0 * static_cast<double>(bankTotal) / perSecond / n;
    state.counters["ratio"] = bankTotal ? static_cast<double>(legionTotal) / static_cast<double>(bankTotal) : 0.0;
    state.counters["ms_world_frame"] = worldMs;
    state.counters["legion_share"] = legionMs + worldMs > 0 ? legionMs / (legionMs + worldMs) : 0.0;
    const double withMs = 1000.0 * static_cast<double>(withTotal) / perSecond / n;
    state.counters["fps_without_storage"] = worldMs > 0 ? 1000.0 / worldMs : 0.0;
    state.counters["fps_with_storage"] = withMs > 0 ? 1000.0 / withMs : 0.0;
    // The window's share of the whole frame it is drawn in.
    state.counters["storage_frame_share"] = withMs > 0 ? (withMs - worldMs) / withMs : 0.0;
    bench::stopWorldScreen(game);
}
BENCHMARK(BM_LegionStorageFrame)->Unit(benchmark::kMillisecond);

}  // namespace
