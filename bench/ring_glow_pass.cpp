// The resonance ring's glow pass with six lit slots on a figure of eight part layers: the render-target path
// (the figure's glow cut by the circle in the off-screen row, then added back) against the tinted-circle path,
// interleaved pass by pass in the same run. Software renderer by default (its blend modes refuse the mask, so
// the target path pays the row and still draws circles); KOVRANE_BENCH_RENDERER=opengl under xvfb-run measures
// the masked path. "ratio" is target pass / circle pass; "masked" is 1 when the mask mode held.

#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "improve/ImproveTicks.h"
#include "improve/RingGlow.h"
#include "improve/RuneLayout.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kovrane;

void BM_RingGlowPass(benchmark::State& state) {
    static bench::HeadlessScreen screen(480, 640);
    if (!screen.renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    Game game;
    game.renderer = screen.renderer;
    game.assets.renderer = screen.renderer;
    // Eight opaque part layers, 64 x 128 each, standing on the foot point like a figure's parts.
    std::vector<SDL_Texture*> textures;
    RingFigure figure;
    figure.scale = 2.75f;
    figure.foot = ringFootPoint(33, 4);
    std::vector<uint32_t> pixels(64 * 128, 0xFFC08060u);
    for (int i = 0; i < 8; ++i) {
        SDL_Texture* t = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 128);
        SDL_UpdateTexture(t, nullptr, pixels.data(), 64 * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
        DrawItem layer;
        layer.texture = t;
        layer.src[2] = 64, layer.src[3] = 128, layer.w = 20 + 2 * i, layer.h = 40 + i, layer.pivotX = 10 + i,
        layer.pivotY = 38 + i;
        figure.layers.push_back(layer);
    }
    const uint32_t colours[3] = {packTextColor(255, 70, 60), packTextColor(70, 225, 240), packTextColor(255, 196, 70)};
    std::vector<RingGlow> glows;
    for (int32_t i = 0; i < ringSlotCount; ++i)
        glows.push_back(RingGlow{ringGlowBox(i, false, figure.scale, figure.foot.x, figure.foot.y), colours[i % 3],
                                 static_cast<uint8_t>(30 + 160 * 0.55f)});

    auto pass = [&](bool target) {
        ringGlowTargetOff = !target;
        SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
        SDL_RenderClear(screen.renderer);
        game.drawRingGlows(glows, figure);
        SDL_RenderFlush(screen.renderer);
    };
    for (int i = 0; i < 20; ++i) pass(i % 2 == 0);
    // Whether the mask mode holds on this renderer's glow circle.
    SDL_Texture* circle = softGlowTexture(screen.renderer);
    const SDL_BlendMode mask =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    const bool masked = circle && SDL_SetTextureBlendMode(circle, mask) == 0;
    if (circle) SDL_SetTextureBlendMode(circle, SDL_BLENDMODE_ADD);

    uint64_t targetTicks = 0, circleTicks = 0;
    int64_t passes = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const uint64_t start = clock::counter();
            pass(k == 0);
            (k == 0 ? targetTicks : circleTicks) += clock::counter() - start;
        }
        ++passes;
    }
    ringGlowTargetOff = false;
    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    const double n = static_cast<double>(std::max<int64_t>(passes, 1));
    state.counters["target_ms"] = static_cast<double>(targetTicks) / perMs / n;
    state.counters["circle_ms"] = static_cast<double>(circleTicks) / perMs / n;
    state.counters["ratio"] = circleTicks ? static_cast<double>(targetTicks) / static_cast<double>(circleTicks) : 0;
    state.counters["masked"] = masked ? 1 : 0;
    state.SetLabel(screen.name);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    destroyRuneTextures();
}
BENCHMARK(BM_RingGlowPass)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
