// The resize hitch of the HUD scale: the frame render's scale steps (base-scale fit, automatic UI
// scale with its up to about a hundred layout checks, the UI scale) and the frame's box list, in
// the first frame after a window size change, against the same frame again with nothing changed,
// interleaved in the same run. Windows 640x360 to 3840x2160 in both orientations, with the
// default and a published layout; p50 and max in microseconds.

#include "core/Game.h"
#include "bench/Figures.h"
#include "hud/HudCheck.h"
#include "hud/HudLayout.h"
#include "hud/HudScale.h"
#include "hud/HudSolverMath.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace kovrane;

struct ResizeWindow {
    int32_t w, h;
};
constexpr ResizeWindow resizeWindows[] = {{640, 360},   {800, 480},   {1024, 768},  {1280, 720}, {1280, 800},
                                          {1920, 1080}, {2560, 1080}, {2560, 1440}, {3840, 2160}};

// What the frame render does to the scale before the HUD is drawn, then the HUD's boxes.
int64_t resizeFrame(Game& g, ResizeWindow win) {
    ScreenMetrics::height = 640;
    ScreenMetrics::width = std::max(960, static_cast<int32_t>(std::lround(win.w * 640.0 / win.h)));
    ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
    pcLayout = 0;
    HudLayout::setProfile(win.h > win.w ? 1 : 0);
    const float wanted = (win.w >= win.h && win.w < 1280) ? 1.44f : 1.32f;
    hud::baseScale = hud::fitBaseScale(wanted, 1.32f);
    g.autoUiScale();
    setUiScale(std::clamp(1.0f, g.uiFactorMin, g.uiFactorMax) * hud::baseScale);
    UiScaleScope units;
    return static_cast<int64_t>(hud::collectBoxes().size());
}

void publishResizeLayout() {
    for (int32_t profile = 0; profile < 2; ++profile) {
        HudLayout::placement(profile, HudLayout::pieceIndex("attack")) = {true, 2, 2, -30, -40, 1.1f, false};
        HudLayout::placement(profile, HudLayout::pieceIndex("plate")) = {true, 0, 0, 120, 10, 1.2f, false};
        HudLayout::placement(profile, HudLayout::pieceIndex("bag")) = {false, 0, 0, 0, 0, 1.0f, true};
    }
}

void BM_HudResizeHitch(benchmark::State& state) {
    hud::resetLayoutState();
    hud::resetSolvers();
    if (state.range(0) != 0) publishResizeLayout();
    auto g = std::make_unique<Game>();
    std::vector<double> resized, unchanged;
    int64_t sink = 0;
    for (auto _ : state) {
        for (const ResizeWindow base : resizeWindows)
            for (const bool portrait : {false, true}) {
                const ResizeWindow win = portrait ? ResizeWindow{base.h, base.w} : base;
                sink += resizeFrame(*g, ResizeWindow{3000, 1000});  // the size before: no window of the sweep
                const auto t0 = std::chrono::steady_clock::now();
                sink += resizeFrame(*g, win);
                const auto t1 = std::chrono::steady_clock::now();
                sink += resizeFrame(*g, win);
                const auto t2 = std::chrono::steady_clock::now();
                resized.push_back(bench::micros(t1 - t0));
                unchanged.push_back(bench::micros(t2 - t1));
            }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["resize_p50_us"] = bench::percentile(resized, 0.5);
    state.counters["resize_max_us"] = bench::percentile(resized, 1.0);
    state.counters["same_p50_us"] = bench::percentile(unchanged, 0.5);
    state.counters["same_max_us"] = bench::percentile(unchanged, 1.0);
    state.counters["resize_over_same"] =
        bench::percentile(resized, 0.5) / std::max(bench::percentile(unchanged, 0.5), 1e-3);
    hud::resetLayoutState();
    hud::resetSolvers();
}
BENCHMARK(BM_HudResizeHitch)->ArgNames({"published"})->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
