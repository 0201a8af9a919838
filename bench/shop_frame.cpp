// The shop window with 2,000 goods on a class tab (its list is rebuilt from the item table every frame, one lookup
// per goods id) against the same shop on the all-goods tab (a plain copy of the list), interleaved frame by frame
// in one process on the software renderer at 1136 x 640 with the generated kit. Both frames show a full first page.
// "ratio" compares whole frames, "pass_ratio" the window pass that draws the shop.

#include "bench/BenchSetup.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kovrane;

std::string shopBenchContent() {
    static std::string folder = bench::generatedContent("kovrane-bench-shop");
    return folder;
}

void BM_ShopFrame(benchmark::State& state) {
    static bench::HeadlessScreen sdl(1136, 640);
    const std::string content = shopBenchContent();
    if (!bench::contentReady(state, content)) return;
    const std::string savedContent = phone::module().contentFolder;
    phone::module().contentFolder = content;
    Game game;
    bench::startWorldScreen(game, sdl, content);
    // 2,000 goods of every class mask, equipment among them so the veil is drawn too; every tenth unknown.
    for (int32_t i = 0; i < 2000; ++i) {
        const int32_t id = 20000 + i;
        game.items.shopGoods.push_back(static_cast<uint32_t>(id));
        if (i % 10 == 9) continue;
        ItemInfo& info = game.data.items[id];
        info.sid = id;
        info.name = info.nameZh = "상품" + std::to_string(i);
        info.cls = i % 16;
        info.wear = i % 3 == 0 ? 101 : 1 + i % 8;
        info.level = i % 50;
        info.price = 10 + i;
    }
    game.items.money = 100000;
    game.items.level = 30;
    game.items.shopWindow.open = true;
    auto tab = [&](int32_t t) { game.items.shopTab = t; };
    game.items.shopClassFilter = 5;
    for (int i = 0; i < 60; ++i) {
        tab(i % 2 == 0 ? 1 : 0);
        game.assets.pump(3.0);
        game.render();
    }
    // The drawing sets the class filter of the tab it draws: the last warm frame drew the all-goods tab.
    if (game.items.shopClassFilter != -1 || game.items.shopTab != 0) state.SkipWithError("the shop was not drawn");
    uint64_t classTicks = 0, allTicks = 0, passStart = 0, classPass = 0, allPass = 0;
    int32_t timedTab = 0;
    // The window pass alone (flushed at both ends so its pixels count in it).
    game.ui.presentPassHook = [&](int32_t phase) {
        SDL_RenderFlush(sdl.renderer);
        if (phase == 0) passStart = clock::counter();
        else (timedTab == 1 ? classPass : allPass) += clock::counter() - passStart;
    };
    int64_t frames = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            tab(k == 0 ? 1 : 0);
            timedTab = game.items.shopTab;
            (k == 0 ? classTicks : allTicks) += bench::frameTicks(game, sdl);
        }
        ++frames;
    }
    const double perSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["ms_class_tab"] = 1000.0 * static_cast<double>(classTicks) / perSecond / n;
    state.counters["ms_all_goods_tab"] = 1000.0 * static_cast<double>(allTicks) / perSecond / n;
    state.counters["ratio"] = allTicks ? static_cast<double>(classTicks) / static_cast<double>(allTicks) : 0.0;
    state.counters["ms_pass_class_tab"] = 1000.0 * static_cast<double>(classPass) / perSecond / n;
    state.counters["ms_pass_all_goods_tab"] = 1000.0 * static_cast<double>(allPass) / perSecond / n;
    state.counters["pass_ratio"] = allPass ? static_cast<double>(classPass) / static_cast<double>(allPass) : 0.0;
    game.ui.presentPassHook = nullptr;
    game.destroyFrameTarget();
    game.assets.dropTextTextures();
    game.window = nullptr;
    game.renderer = nullptr;
    phone::module().contentFolder = savedContent;
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMillisecond);

}  // namespace
