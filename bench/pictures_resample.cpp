// The fitted-variant resampler (Lanczos-3, alpha-weighted) against stb_image_resize
// (Catmull-Rom, alpha-weighted, clamped edges) on the same pictures: an icon
// shrunk 512 -> 40 and a large picture shrunk 2048 -> 512.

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

void BM_LanczosFit(benchmark::State& state) {
    int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
    SDL_Surface* src = noisyPicture(from);
    for (auto _ : state) {
        // What a decoder does for a scale variant once the source is decoded.
        kovrane::WeightList xw, yw;
        kovrane::lanczosWeights(from, 0, double(from) / to, to, true, xw);
        kovrane::lanczosWeights(from, 0, double(from) / to, to, true, yw);
        SDL_Surface* out = kovrane::resampleSurface(src, to, to, xw, yw);
        benchmark::DoNotOptimize(out);
        SDL_FreeSurface(out);
    }
    state.counters["source_MP_per_s"] =
        benchmark::Counter(double(from) * from * 1e-6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    SDL_FreeSurface(src);
}
BENCHMARK(BM_LanczosFit)->Args({512, 40})->Args({2048, 512})->Unit(benchmark::kMillisecond);

void BM_StbResizeAnchor(benchmark::State& state) {
    int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
    SDL_Surface* src = noisyPicture(from);
    std::vector<unsigned char> out(static_cast<size_t>(to) * to * 4);
    for (auto _ : state) {
        int ok = stbir_resize_uint8_generic(static_cast<const unsigned char*>(src->pixels), from, from, src->pitch,
                                            out.data(), to, to, to * 4, 4, 3, 0, STBIR_EDGE_CLAMP,
                                            STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["source_MP_per_s"] =
        benchmark::Counter(double(from) * from * 1e-6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    SDL_FreeSurface(src);
}
BENCHMARK(BM_StbResizeAnchor)->Args({512, 40})->Args({2048, 512})->Unit(benchmark::kMillisecond);

}  // namespace
