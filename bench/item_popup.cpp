// The inventory frame over a full bag of 600 cells with the item detail popup on the longest description
// (overflowing, so its scroll region and bar are drawn too), against the same frame without the popup,
// interleaved frame by frame, Korean and Chinese, with the text cache warm. "text_textures_per_frame" counts
// the text-cache entries made during the timed frames (aim: none once warm).

#include "bench/BenchSetup.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>

namespace {

using namespace kovrane;

std::string popupBenchContent() {
    static std::string folder = bench::generatedContent("kovrane-bench-item-popup");
    return folder;
}

constexpr int32_t longestItem = 1100;
constexpr int32_t popupCell = 14;  // in view on the first page

void BM_ItemPopupFrame(benchmark::State& state) {
    static bench::HeadlessScreen sdl(1136, 640);
    const std::string content = popupBenchContent();
    if (!bench::contentReady(state, content)) return;
    const int32_t language = static_cast<int32_t>(state.range(0));
    bench::ContentFolders folders(content);
    Game game;
    game.language = language;
    game.assets.textLanguage = language;
    bench::startWorldScreen(game, sdl, content);
    for (int32_t id = 0; id < 24; ++id) {
        ItemInfo& info = game.data.items[1000 + id];
        info.sid = 1000 + id;
        info.pic = -1;
        info.name = "아이템" + std::to_string(id);
        info.nameZh = "物品" + std::to_string(id);
        info.wear = 3;
        info.cls = 15;
        info.def = 20 + id;
        info.maxDurability = 100;
        info.text = "짧은 설명";
        info.textZh = "简短说明";
    }
    // The longest description: long paragraphs that overflow the popup.
    ItemInfo& longest = game.data.items[longestItem];
    longest = game.data.items[1000];
    longest.sid = longestItem;
    longest.name = "가장 긴 설명의 갑옷";
    longest.nameZh = "说明最长的铠甲";
    longest.text.clear();
    longest.textZh.clear();
    for (int p = 0; p < 8; ++p) {
        longest.text += "오래된 전장에서 발견된 갑옷으로, 바람과 불의 힘이 깃들어 있어 입는 이를 지켜 준다. ";
        longest.text += "수많은 전사들이 이 갑옷을 두고 다투었다는 이야기가 전해진다.\n";
        longest.textZh += "在古老战场上发现的铠甲，蕴含风与火的力量，守护穿戴者。据说无数战士曾为它而争斗。\n";
    }
    game.items.itemOptions.assign(200, ItemOption{31, 5, 1});
    game.items.bagRows = game.items.bagRowLimit = 100;
    for (int32_t c = 0; c < 600; ++c) {
        ItemRecord& r = game.items.bag[static_cast<size_t>(c)];
        r.itemId = 1000 + c % 24;
        r.count = 1 + c % 7 * 14;
        r.durability = (c * 37) % 101;
        r.grade = c % 5 == 0 ? 3 : 0;
        r.options[0] = 11;
        r.options[5] = 7;
    }
    // The real inventory window; selecting the longest item's cell asks for its popup.
    game.items.bag[popupCell].itemId = longestItem;
    game.items.inventoryWindow.open = true;
    bool popup = false;
    auto choose = [&](bool withPopup) {
        popup = withPopup;
        game.items.selectedBagCell = popup ? popupCell : -1;
    };
    // Warm: pictures, kit and every text of both frames.
    for (int i = 0; i < 120; ++i) {
        choose(i % 2 == 0);
        game.assets.pump(3.0);
        game.render();
    }
    std::unordered_set<std::string> before;
    bool popupDrawn = false;
    const std::string& shownName = language == 1 ? longest.nameZh : longest.name;
    for (const auto& [key, entry] : game.assets.textTextures) {
        before.insert(key);
        popupDrawn = popupDrawn || key.find(shownName) != std::string::npos;
    }
    if (!popupDrawn) state.SkipWithError("the popup was not drawn");  // the loop below then runs no frame

    uint64_t withTicks = 0, withoutTicks = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            choose(k == 0);
            (popup ? withTicks : withoutTicks) += bench::frameTicks(game, sdl);
        }
        ++frames;
    }
    int64_t made = 0;
    for (const auto& [key, entry] : game.assets.textTextures) made += before.count(key) ? 0 : 1;
    const double perSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["ms_with_popup"] = 1000.0 * static_cast<double>(withTicks) / perSecond / n;
    state.counters["ms_without_popup"] = 1000.0 * static_cast<double>(withoutTicks) / perSecond / n;
    state.counters["ratio"] = withoutTicks ? static_cast<double>(withTicks) / static_cast<double>(withoutTicks) : 0.0;
    state.counters["text_textures_per_frame"] = static_cast<double>(made) / (2.0 * n);
    bench::stopWorldScreen(game);
}
BENCHMARK(BM_ItemPopupFrame)->Arg(0)->Arg(1)->ArgNames({"chinese"})->Unit(benchmark::kMillisecond);

}  // namespace
