// The gacha reveal's frame cost: a 10-card draw opened with open all, whose last card is a myth that plays its
// single show with 80 converging sparks (and 120 falling sparkles), stepped at 60 Hz for 15 s, against the same
// frame with the gacha window and no reveal, interleaved frame by frame in the same run. Reported: ms per frame,
// the maximum and the 99th percentile of each, and the ratios of reveal to plain.
//
// The gacha window draws the reveal at its end while cards wait, so both frames carry the same world, HUD and
// window pass.

#include "bench/BenchSetup.h"
#include "bench/Figures.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "ui/Scopes.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace kovrane;

void BM_GachaRevealFrame(benchmark::State& state) {
    static bench::HeadlessScreen sdl(1136, 640);
    static const std::string content = bench::generatedContent("kovrane-bench-gacha-reveal");
    if (!bench::contentReady(state, content)) return;
    bench::ContentFolders folders(content);
    Game game;
    bench::startWorldScreen(game, sdl, content);
    GachaState& g = game.improve.gacha;
    g.gradeCount = 6;
    g.open = true;
    g.tickets = 30;
    const int32_t grades[10] = {1, 2, 3, 1, 4, 2, 1, 3, 2, 6};
    for (int32_t i = 0; i < 10; ++i) {
        TransformKind k;
        k.id = 500 + i;
        k.look = -1;
        k.grade = grades[i];
        k.owned = 1;
        k.nameKo = "변신 " + std::to_string(i);
        k.nameZh = "变身 " + std::to_string(i);
        k.stats = {{33, 120 + i}, {1, 5}, {102, 3}, {104, 5}, {28, 40}};
        g.catalogue.push_back(k);
    }
    game.revealConfig();
    game.improve.revealTuning.sparks = 80;

    // The plain frame holds no cards, so the gacha window draws no reveal.
    std::vector<RevealCard> held;
    auto deal = [&](float at) {
        g.revealCards.clear();
        for (int32_t i = 0; i < 10; ++i) {
            RevealCard card;
            card.id = 500 + i;
            card.grade = grades[i];
            card.isNew = i % 3 == 0;
            g.revealCards.push_back(card);
        }
        g.revealStartedAt = at;
        g.openAll = false;
        g.showIndex = -1;
        g.flashAt = g.heroShakeAt = g.burstAt = -100;
        g.burstCard = -1;
    };

    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    auto timedFrame = [&](bool reveal) {
        if (!reveal) std::swap(held, g.revealCards);
        const double ms = static_cast<double>(bench::frameTicks(game, sdl)) / perMs;
        if (!reveal) std::swap(held, g.revealCards);
        return ms;
    };
    constexpr int32_t frames = 60 * 15;
    constexpr float step = 1.0f / 60;
    std::vector<double> revealMs, plainMs;
    int32_t showFrames = 0;
    for (int warm = 0; warm < 30; ++warm) timedFrame(warm % 2 == 0);
    for (auto _ : state) {
        const float start = game.now;
        deal(start);
        for (int32_t f = 0; f < frames; ++f) {
            game.now = start + static_cast<float>(f) * step;
            if (f == 42) game.onRevealClick((safeLeftEdge() + safeRightEdge()) / 2, 580);  // open all once landed
            revealMs.push_back(timedFrame(true));
            if (g.showIndex >= 0) ++showFrames;
            plainMs.push_back(timedFrame(false));
        }
        game.now = start + 20;
    }
    bench::stopWorldScreen(game);
    if (revealMs.empty()) return;
    double revealMax = 0, plainMax = 0;
    for (double v : revealMs) revealMax = std::max(revealMax, v);
    for (double v : plainMs) plainMax = std::max(plainMax, v);
    const double revealP99 = bench::percentile(revealMs, 0.99), plainP99 = bench::percentile(plainMs, 0.99);
    state.counters["reveal_max_ms"] = revealMax;
    state.counters["reveal_p99_ms"] = revealP99;
    state.counters["plain_max_ms"] = plainMax;
    state.counters["plain_p99_ms"] = plainP99;
    state.counters["p99_ratio"] = plainP99 > 0 ? revealP99 / plainP99 : 0.0;
    state.SetLabel(sdl.name);
    state.counters["show_frames"] = static_cast<double>(showFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GachaRevealFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
