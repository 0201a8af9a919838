// Game::hitTapBox over 1,000 last-frame tap boxes with blockers: the time of one
// press's hit test. The anchor scans the same boxes once for the last drawn
// rect holding the point, without blockers, grown rects or units.

#include "core/Game.h"
#include "ui/Metrics.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

struct Boxes {
    kovrane::Game game;
    std::vector<kovrane::Point> points;
    explicit Boxes(int count) {
        using namespace kovrane;
        ScreenMetrics::uiScale = 1.44f;
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> x(0, 1200), y(0, 640), size(20, 120);
        for (int i = 0; i < count; ++i) {
            Rect r{x(rng), y(rng), size(rng), size(rng)};
            uint8_t blocker = i % 50 == 49;  // a panel every 50 boxes
            uint8_t units = i % 2;
            Rect hit = blocker ? r : Rect{r.x - 8, r.y - 8, r.w + 16, r.h + 16};
            game.ui.lastTapBoxes.push_back(TapBox{r, hit, units, i % 7 == 0 ? Circular : 0, blocker});
        }
        for (int i = 0; i < 256; ++i) points.push_back({x(rng), y(rng)});
    }
};

void BM_HitTapBox(benchmark::State& state) {
    Boxes b(static_cast<int>(state.range(0)));
    size_t i = 0;
    kovrane::TapBox out;
    for (auto _ : state) {
        bool hit = b.game.hitTapBox(b.points[i++ & 255], out);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTapBox)->Arg(1000);

void BM_AnchorPlainScan(benchmark::State& state) {
    Boxes b(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        kovrane::Point p = b.points[i++ & 255];
        int found = -1;
        for (int k = static_cast<int>(b.game.ui.lastTapBoxes.size()) - 1; k >= 0; --k)
            if (b.game.ui.lastTapBoxes[k].rect.contains(p.x, p.y)) {
                found = k;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_AnchorPlainScan)->Arg(1000);

}  // namespace
