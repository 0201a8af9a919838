// The support window with 200 long messages (Korean, Chinese and Latin, about 15 rows each) on the software
// renderer at 960 x 640 with the generated kit: frames with the row cache warm against frames that lay out
// every message again (each message's cache emptied before the frame), interleaved frame by frame in one run.
// "ratio" is the laid-out frame over the warm one; "rows_per_message" shows the wrap did real work. Measuring a
// text renders it, so laying out is slow: the cache is what keeps frames after the first cheap.

#include "bench/BenchSetup.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "social/SupportChat.h"
#include "ui/Metrics.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kovrane;

std::string supportBenchContent() {
    static std::string folder = bench::generatedContent("kovrane-bench-support-window");
    return folder;
}

std::string supportBenchText(int32_t i) {
    std::string text;
    for (int k = 0; k < 6; ++k)
        text += "결제한 아이템이 가방에 들어오지 않았어요. 订单号 " + std::to_string(i * 10 + k) +
                " 请帮我查一下，谢谢。 The receipt says paid at 21:04. ";
    return text;
}

// One window drawn on a cleared screen and flushed, in clock ticks.
uint64_t supportWindowTicks(Game& game, SDL_Renderer* renderer) {
    const uint64_t start = clock::counter();
    game.assets.pump(3.0);
    game.ui.tapBoxes.clear();
    game.ui.scrollRegions.clear();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    game.drawSupportWindow();
    SDL_RenderFlush(renderer);
    return clock::counter() - start;
}

void BM_SupportWindowRowCache(benchmark::State& state) {
    static bench::HeadlessScreen sdl(960, 640);
    const std::string content = supportBenchContent();
    if (!bench::contentReady(state, content)) return;
    bench::ContentFolders folders(content);
    Game game;
    bench::startWorldScreen(game, sdl, content);
    ScreenMetrics::width = 960;
    ScreenMetrics::height = 640;
    ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
    game.now = 100;
    game.openSupportWindow();
    SupportChat& c = game.social.supportChat;
    c.pending = false;
    c.loaded = c.agentOnline = true;
    c.token = "0123456789abcdef0123";
    for (int32_t i = 0; i < 200; ++i) {
        SupportMessage m;
        m.id = i + 1;
        m.fromAgent = i % 3 == 0;
        m.time = 1797400000 + i * 60;
        m.text = supportBenchText(i);
        c.messages.push_back(std::move(m));
    }
    c.lastId = 200;
    c.scrollOffset = 2000;  // somewhere in the middle

    auto coldCache = [&c] {
        for (SupportMessage& m : c.messages) m.wrapWidth = -1;
    };
    // Pictures and glyphs made before timing (a laid-out frame takes seconds on a busy machine).
    for (int i = 0; i < 2; ++i) {
        coldCache();
        supportWindowTicks(game, sdl.renderer);
        supportWindowTicks(game, sdl.renderer);
    }
    uint64_t warmTotal = 0, coldTotal = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        warmTotal += supportWindowTicks(game, sdl.renderer);
        coldCache();
        coldTotal += supportWindowTicks(game, sdl.renderer);
        ++frames;
    }
    size_t rows = 0;
    for (const SupportMessage& m : c.messages) rows += m.rows.size();
    if (rows < 200 * 5) state.SkipWithError("the messages did not wrap into rows");
    const double perSecond = static_cast<double>(clock::frequency());
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["ms_warm"] = 1000.0 * static_cast<double>(warmTotal) / perSecond / n;
    state.counters["ms_laid_out"] = 1000.0 * static_cast<double>(coldTotal) / perSecond / n;
    state.counters["ratio"] = warmTotal ? static_cast<double>(coldTotal) / static_cast<double>(warmTotal) : 0.0;
    state.counters["rows_per_message"] = static_cast<double>(rows) / 200.0;
    state.counters["content_height"] = static_cast<double>(c.contentHeight);
    bench::stopWorldScreen(game);
}
BENCHMARK(BM_SupportWindowRowCache)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
