// The fitted-variant resampler against stb_image_resize on the same pictures: an icon shrunk
// 512 -> 40 and a large picture shrunk 2048 -> 512, both sides alpha-weighted, with clamped edges
// and no colour-space conversion.
//
// Filters: the client's variants use Lanczos-3 (assets/Fit.cpp). stb_image_resize offers box,
// triangle, cubic B-spline, Catmull-Rom and Mitchell, no Lanczos; so the like-for-like yardstick is
// Catmull-Rom on both sides: the client's resampler is fed Catmull-Rom weights built here the way
// lanczosWeights builds its own (radius 2 instead of 3), and stb runs STBIR_FILTER_CATMULLROM.
// `speed` = stb time / our time with that same filter. The client's own Lanczos-3 runs in the same
// batches; `speed_lanczos3` = stb's Catmull-Rom time / our Lanczos-3 time (a wider filter, so more
// work per pixel than the yardstick does).
// Each iteration runs stb, ours with Catmull-Rom and ours with Lanczos-3, interleaved; the reported
// time is ours with Catmull-Rom.

#include "assets/Fit.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

SDL_Surface* noisyPicture(int side) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 rng(side);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < side; ++x) row[x] = rng() | (x + y < side / 8 ? 0u : 0xFF000000u);  // a transparent corner
    }
    return s;
}

// Catmull-Rom (B = 0, C = 1/2), as stb's STBIR_FILTER_CATMULLROM.
double catmullRom(double x) {
    x = std::fabs(x);
    if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

// The weight list of kovrane::lanczosWeights with the Catmull-Rom kernel: source length n, scale c,
// destination length m, clamped edges.
void catmullRomWeights(int n, double c, int m, kovrane::WeightList& out) {
    out.starts.clear();
    out.pairs.clear();
    std::vector<double> acc(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < m; ++i) {
        out.starts.push_back(static_cast<int32_t>(out.pairs.size()));
        const double centre = (i + 0.5) * c;
        const auto lo = static_cast<int64_t>(std::floor(centre - 2 * c));
        const auto hi = static_cast<int64_t>(std::ceil(centre + 2 * c));
        double sum = 0;
        for (int64_t t = lo; t <= hi; ++t) {
            const double w = catmullRom((static_cast<double>(t) + 0.5 - centre) / c);
            acc[static_cast<size_t>(std::clamp<int64_t>(t, 0, n - 1))] += w;
            sum += w;
        }
        for (int64_t j = std::clamp<int64_t>(lo, 0, n - 1); j <= std::clamp<int64_t>(hi, 0, n - 1); ++j) {
            double& a = acc[static_cast<size_t>(j)];
            if (a != 0 && sum != 0) out.pairs.push_back({static_cast<int32_t>(j), static_cast<float>(a / sum)});
            a = 0;
        }
    }
    out.starts.push_back(static_cast<int32_t>(out.pairs.size()));
}

double secondsOf(const std::chrono::steady_clock::time_point& from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_ResampleAgainstStb(benchmark::State& state) {
    const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
    SDL_Surface* src = noisyPicture(from);
    std::vector<unsigned char> out(static_cast<size_t>(to) * to * 4);
    double stbS = 0, catmullS = 0, lanczosS = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int ok = stbir_resize_uint8_generic(static_cast<const unsigned char*>(src->pixels), from, from, src->pitch,
                                            out.data(), to, to, to * 4, 4, 3, 0, STBIR_EDGE_CLAMP,
                                            STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
        stbS += secondsOf(t0);

        // What a decoder does for a scale variant once the source is decoded: weights, then resample.
        auto t1 = std::chrono::steady_clock::now();
        kovrane::WeightList xw, yw;
        catmullRomWeights(from, double(from) / to, to, xw);
        catmullRomWeights(from, double(from) / to, to, yw);
        SDL_Surface* same = kovrane::resampleSurface(src, to, to, xw, yw);
        benchmark::DoNotOptimize(same);
        SDL_FreeSurface(same);
        const double catmull = secondsOf(t1);
        catmullS += catmull;
        state.SetIterationTime(catmull);

        auto t2 = std::chrono::steady_clock::now();
        kovrane::lanczosWeights(from, 0, double(from) / to, to, true, xw);
        kovrane::lanczosWeights(from, 0, double(from) / to, to, true, yw);
        SDL_Surface* own = kovrane::resampleSurface(src, to, to, xw, yw);
        benchmark::DoNotOptimize(own);
        SDL_FreeSurface(own);
        lanczosS += secondsOf(t2);
    }
    // Both sides do the same job: the largest difference of a channel between the two results
    // (colours only where the alpha is at least 16; below it the colour is a division by almost nothing).
    {
        kovrane::WeightList xw, yw;
        catmullRomWeights(from, double(from) / to, to, xw);
        catmullRomWeights(from, double(from) / to, to, yw);
        SDL_Surface* same = kovrane::resampleSurface(src, to, to, xw, yw);
        int worst = 0;
        for (int y = 0; same && y < to; ++y)
            for (int x = 0; x < to; ++x) {
                const auto* a = static_cast<const uint8_t*>(same->pixels) + y * same->pitch + x * 4;
                const uint8_t* b = out.data() + (static_cast<size_t>(y) * to + x) * 4;
                for (int c = 0; c < 4; ++c)
                    if (c == 3 || (a[3] >= 16 && b[3] >= 16)) worst = std::max(worst, std::abs(a[c] - b[c]));
            }
        SDL_FreeSurface(same);
        state.counters["max_channel_diff"] = worst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["speed"] = catmullS > 0 ? stbS / catmullS : 0;
    state.counters["speed_lanczos3"] = lanczosS > 0 ? stbS / lanczosS : 0;
    state.counters["stb_ms"] = stbS / n * 1e3;
    state.counters["lanczos3_ms"] = lanczosS / n * 1e3;
    state.counters["source_MP_per_s"] = catmullS > 0 ? double(from) * from * 1e-6 * n / catmullS : 0;
    SDL_FreeSurface(src);
}
BENCHMARK(BM_ResampleAgainstStb)->Args({512, 40})->Args({2048, 512})->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
