// A whole world frame with the rankings window open over 50 rows (the own row at the bottom), against the same
// world frame with no window open, interleaved frame by frame in one process on the software renderer at
// 1136 x 640 with the generated content, the text cache warm. "ratio" is open over closed.

#include "bench/BenchSetup.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kovrane;

void BM_RankingsWindowFrame(benchmark::State& state) {
    static bench::HeadlessScreen sdl(1136, 640);
    static const std::string content = bench::generatedContent("kovrane-bench-rankings");
    if (!bench::contentReady(state, content)) return;
    bench::ContentFolders folders(content);
    Game game;
    bench::startWorldScreen(game, sdl, content);
    game.net.linkHooks.isConnected = [] { return true; };
    game.net.linkHooks.send = [](const Packet&) {};
    TravelState& t = game.travel;
    t.rankingsAvailable = 1;
    game.openRankings();
    for (int32_t i = 1; i <= 50; ++i)
        t.rankingsRows.push_back(RankingRow{i, "랭커" + std::to_string(i), i % 4, 120 - i, 1000000 - 7919 * i});
    t.myRanking = RankingRow{124, "나", 0, 12, 3400};
    t.rankingsTotal = 1234;
    t.rankingsLoading = 0;
    t.rankingsLoaded = 1;

    for (int i = 0; i < 60; ++i) bench::frameTicks(game, sdl);

    uint64_t openTotal = 0, closedTotal = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        t.rankingsOpen = 1;
        openTotal += bench::frameTicks(game, sdl);
        t.rankingsOpen = 0;
        closedTotal += bench::frameTicks(game, sdl);
        ++frames;
    }
    const double perSecond = static_cast<double>(clock::frequency());
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    const double openMs = 1000.0 * static_cast<double>(openTotal) / perSecond / n;
    const double closedMs = 1000.0 * static_cast<double>(closedTotal) / perSecond / n;
    state.counters["ms_window_open"] = openMs;
    state.counters["ms_window_closed"] = closedMs;
    state.counters["ratio"] = closedMs > 0 ? openMs / closedMs : 0.0;
    state.counters["rows"] = static_cast<double>(t.rankingsRows.size());
    bench::stopWorldScreen(game);
}
BENCHMARK(BM_RankingsWindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
