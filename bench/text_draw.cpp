// Text drawing: a cached draw (the same string every frame), a miss (a new
// string each time: glyph runs, texture, cache entry) and a measure hit, beside
// the plain yardstick of rendering the string with SDL_ttf and making and
// drawing a texture every frame. Headless software renderer; the system fonts.
// Every draw is flushed, so the copy itself is counted, not only its queueing.

#include "assets/Assets.h"
#include "assets/Text.h"
#include "bench/HeadlessScreen.h"
#include "content/Module.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace kovrane;

const std::string kLine = "\xEC\xBA\x90\xEB\xA6\xAD\xED\x84\xB0 Level 42 HP 1234/5678";  // 캐릭터 ...

bench::HeadlessScreen& screen() {
    static bench::HeadlessScreen s(640, 360);
    return s;
}

void BM_DrawTextCached(benchmark::State& state) {
    Assets assets;
    assets.renderer = screen().renderer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(assets.drawText(kLine, 10, 10, 0xFFFFFFFFu, 18));
        SDL_RenderFlush(assets.renderer);
    }
    assets.dropTextTextures();
}
BENCHMARK(BM_DrawTextCached);

void BM_DrawTextMiss(benchmark::State& state) {
    Assets assets;
    assets.renderer = screen().renderer;
    int64_t n = 0;
    for (auto _ : state) {
        std::string text = kLine + std::to_string(n++);
        benchmark::DoNotOptimize(assets.drawText(text, 10, 10, 0xFFFFFFFFu, 18));
        SDL_RenderFlush(assets.renderer);
        if (assets.textTextures.size() > 600) assets.dropTextTextures();
    }
    assets.dropTextTextures();
}
BENCHMARK(BM_DrawTextMiss);

void BM_StyledTextCached(benchmark::State& state) {
    Assets assets;
    assets.renderer = screen().renderer;
    TextStyle style;
    style.size = 18;
    style.outlineWidth = 2;
    style.gradient = 1;
    style.gradientBottom = {255, 160, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(assets.drawStyledText(kLine, 10, 10, style));
        SDL_RenderFlush(assets.renderer);
    }
    assets.dropTextTextures();
}
BENCHMARK(BM_StyledTextCached);

void BM_MeasureTextCached(benchmark::State& state) {
    Assets assets;
    assets.renderer = screen().renderer;
    for (auto _ : state) benchmark::DoNotOptimize(assets.measureText(kLine, 18));
}
BENCHMARK(BM_MeasureTextCached);

// The yardstick: what drawing the string costs without a cache.
void BM_PlainTtfEveryFrame(benchmark::State& state) {
    SDL_Renderer* r = screen().renderer;
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", 18);
    if (!font) {
        state.SkipWithError("no system font");
        return;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);  // as the client opens its fonts
    for (auto _ : state) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, kLine.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_Rect dst{10, 10, s->w, s->h};
        SDL_RenderCopy(r, t, nullptr, &dst);
        SDL_RenderFlush(r);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }
    TTF_CloseFont(font);
}
BENCHMARK(BM_PlainTtfEveryFrame);

}  // namespace
