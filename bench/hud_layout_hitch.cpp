// The HUD layout hitch: every rect function and solver of the HUD geometry laid out once with
// cold caches just after a metrics change (the first frame after a resize or rotation), against
// the same pass again with warm caches at the same metrics, interleaved in the same run.
// Windows 640x360 to 3840x2160 in both orientations, touch and pc, default and a published
// layout; the counters are p50 and max in microseconds. The aim: cold within one 16.7 ms
// frame, warm in microseconds.

#include "hud/HudBanner.h"
#include "bench/Figures.h"
#include "hud/HudBuffRows.h"
#include "hud/HudChatRects.h"
#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "hud/HudPkNear.h"
#include "hud/HudRects.h"
#include "hud/HudSolverMath.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace kovrane;

struct Window {
    int32_t w, h;
};
constexpr Window windows[] = {{640, 360},   {800, 480},   {1024, 768},  {1280, 720},  {1280, 800},
                              {1920, 1080}, {2560, 1080}, {2560, 1440}, {3840, 2160}};

// Sums the rects so that nothing is optimised away.
struct Sink {
    int64_t sum = 0;
    void operator()(const Rect& r) { sum += r.x + 3 * r.y + 5 * r.w + 7 * r.h; }
    void operator()(int64_t v) { sum += v; }
};

// Everything the HUD frame, its taps and the layout check ask of the geometry in one frame.
int64_t layOutEverything() {
    Sink s;
    s(hud::minimapRect());
    s(hud::plateRect());
    s(hud::pkRect());
    s(hud::stickRect());
    s(hud::bagRect());
    s(hud::mailButtonRect());
    for (int32_t i = 0; i < 6; ++i) s(hud::quickSlotRect(i));
    for (int32_t i = 0; i < 4; ++i) s(hud::quickMenuSlotRect(i));
    for (int32_t i = 0; i <= 6; ++i) s(hud::menuRowRect(i));
    for (int32_t i = 0; i < 8; ++i) s(hud::partyRowRect(i));
    s(hud::attackRect());
    s(hud::spareRect());
    s(hud::lockRect());
    s(hud::talkButtonRect());
    for (int32_t i = 0; i < 5; ++i) s(hud::skillButtonRect(i));
    for (int32_t i = 1; i <= 3; ++i) s(hud::sysButtonRect(i));
    s(hud::useAttackCluster());

    for (int32_t i = 0; i <= 6; ++i) s(hud::menuButtonRect(i));
    for (int32_t i = 0; i < 6; ++i) s(hud::menuSlotRect(i));
    s(hud::dailyRect());
    for (int32_t i = 0; i < 4; ++i) s(hud::quickMenuButtonRect(i));

    s(hud::bannerRect());
    s(hud::bannerBottom());
    s(hud::noticeRect(200));
    s(hud::tickerRect());

    s(hud::chatStripRect());
    s(hud::chatBoxRect());
    s(hud::chatFoldRect());
    s(hud::chatHistoryRect());
    s(hud::chatTextRect());
    s(hud::chatButtonRect());
    s(hud::chatSideRect());

    for (int32_t i = 0; i < 12; ++i) s(hud::buffChipPlacedRect(i));
    s(hud::buffChipCount());
    for (int32_t i = 0; i < 9; ++i) s(hud::buffListCellRect(i, 9));

    s(hud::pkNearRect());
    return s.sum;
}

// The frame render's metrics for a window: a logical view 640 high, the touch layouts' UI scale
// (1.44 below 1280 wide in landscape, else 1.32) or the pc layout's factor 1.
void setWindow(Window win, bool pc) {
    ScreenMetrics::height = 640;
    ScreenMetrics::width = std::max(960, static_cast<int32_t>(std::lround(win.w * 640.0 / win.h)));
    ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
    pcLayout = pc ? 1 : 0;
    HudLayout::setProfile(pc ? 2 : (win.h > win.w ? 1 : 0));
    ScreenMetrics::uiScale = pc ? 1.0f : ((win.w >= win.h && win.w < 1280) ? 1.44f : 1.32f);
}

// A published layout: pieces moved, scaled and removed in every profile.
void publishLayout() {
    const auto put = [](int32_t profile, const char* id, HudPlacement p) {
        HudLayout::placement(profile, HudLayout::pieceIndex(id)) = p;
    };
    for (int32_t profile = 0; profile < 3; ++profile) {
        put(profile, "attack", {true, 2, 2, -30, -40, 1.1f, false});
        put(profile, "plate", {true, 0, 0, 120, 10, 1.2f, false});
        put(profile, "minimap", {true, 2, 0, -200, 60, 0.9f, false});
        put(profile, "qslots", {true, 1, 2, 0, -10, 1.0f, false});
        put(profile, "bag", {false, 0, 0, 0, 0, 1.0f, true});
        put(profile, "skill2", {true, 2, 2, -300, -60, 1.0f, false});
    }
}

void BM_HudLayoutHitch(benchmark::State& state) {
    const bool pc = state.range(0) != 0;
    const bool published = state.range(1) != 0;
    hud::resetLayoutState();
    hud::resetSolvers();
    if (published) publishLayout();
    std::vector<double> cold, warm;
    int64_t sink = 0;
    for (auto _ : state) {
        for (const Window base : windows)
            for (const bool portrait : {false, true}) {
                const Window win = portrait ? Window{base.h, base.w} : base;
                // The frame before the resize: the caches hold another screen (3000 x 1000 is
                // 1920 x 640 logical, a width no window of the sweep has).
                setWindow(Window{3000, 1000}, pc);
                {
                    UiScaleScope units;
                    sink += layOutEverything();
                }
                setWindow(win, pc);
                UiScaleScope units;
                const auto t0 = std::chrono::steady_clock::now();
                sink += layOutEverything();
                const auto t1 = std::chrono::steady_clock::now();
                sink += layOutEverything();
                const auto t2 = std::chrono::steady_clock::now();
                cold.push_back(bench::micros(t1 - t0));
                warm.push_back(bench::micros(t2 - t1));
            }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["cold_p50_us"] = bench::percentile(cold, 0.5);
    state.counters["cold_max_us"] = bench::percentile(cold, 1.0);
    state.counters["warm_p50_us"] = bench::percentile(warm, 0.5);
    state.counters["warm_max_us"] = bench::percentile(warm, 1.0);
    state.counters["cold_over_warm"] = bench::percentile(cold, 0.5) / std::max(bench::percentile(warm, 0.5), 1e-3);
    hud::resetLayoutState();
    hud::resetSolvers();
}
BENCHMARK(BM_HudLayoutHitch)
    ->ArgNames({"pc", "published"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
