// A whole world frame with the daily window open (arg 0 the check-in tab with 28 days of one to three rewards, arg 1
// the tasks tab with ten tasks and five boxes, one of them pulsing), against the same world frame with the window
// closed, interleaved frame by frame in one process on the software renderer at 1136 x 640 with the generated
// content. "ratio" is open over closed.

#include "bench/BenchSetup.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kovrane;

void fillDaily(DailyState& d, int32_t tab) {
    d.loaded = true;
    d.tab = tab;
    d.dayKey = 1;
    d.secondsToReset = 40000;
    d.stampsTaken = 9;
    d.stampReady = true;
    d.round = 2;
    for (int32_t day = 0; day < 28; ++day) {
        std::vector<DailyReward> list{{1, 901, 1 + day % 4}};
        if (day % 2) list.push_back({3, 0, 1500 * day});
        if (day % 3 == 0) list.push_back({2, 0, 2});
        d.dayRewards.push_back(list);
    }
    for (int32_t i = 0; i < 10; ++i)
        d.tasks.push_back({i % 3, "오늘의 할 일 " + std::to_string(i + 1) + " · 몬스터 잡기", i, 10, 10, i < 3});
    d.points = 45;
    d.pointsMax = 100;
    for (int32_t i = 0; i < 5; ++i)
        d.boxes.push_back({20 * (i + 1), i < 2 ? 2 : i == 2 ? 1 : 0, {{3, 0, 1000 * (i + 1)}, {1, 903, 2}}});
}

void BM_DailyWindowFrame(benchmark::State& state) {
    static bench::HeadlessScreen sdl(1136, 640);
    static const std::string content = bench::generatedContent("kovrane-bench-daily");
    if (!bench::contentReady(state, content)) return;
    bench::ContentFolders folders(content);
    Game game;
    bench::startWorldScreen(game, sdl, content);
    bench::linkUpSendingNowhere(game);
    DailyState& d = game.travel.daily;
    fillDaily(d, static_cast<int32_t>(state.range(0)));
    d.requested = true;
    game.travel.dailyAutoOpenedKey = d.dayKey;

    // Pictures and texts made before timing.
    d.open = true;
    for (int i = 0; i < 60; ++i) bench::frameTicks(game, sdl);

    bench::timeWindowFrames(state, game, sdl, [&](bool open) { d.open = open; });
    bench::stopWorldScreen(game);
}
BENCHMARK(BM_DailyWindowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
