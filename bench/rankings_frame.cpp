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
    bench::linkUpSendingNowhere(game);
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

    bench::timeWindowFrames(state, game, sdl, [&](bool open) { t.rankingsOpen = open ? 1 : 0; });
    state.counters["rows"] = static_cast<double>(t.rankingsRows.size());
    bench::stopWorldScreen(game);
}
BENCHMARK(BM_RankingsWindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
