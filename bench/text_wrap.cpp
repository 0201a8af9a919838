// wrapText over 2 KB of mixed Korean and Latin text: a miss (a fresh cache key
// each time: fitting, break rules, measuring) and a hit (the same key, as a
// window that wraps the same text every frame). Widths come from a per-character
// table standing in for the text drawer's cached widths.

#include "assets/TextFit.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kovrane;

int32_t tableWidth(const std::string& s) {
    int32_t w = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            w += c == ' ' ? 4 : 8;
            ++i;
        } else {
            w += 15;
            i += c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        }
    }
    return w;
}

const std::string& mixedText() {
    static const std::string text = [] {
        const char* words[] = {"몬스터를", "처치하고", "HP", "포션을", "획득했습니다.", "Level", "up!",
                               "경험치", "+120", "파티원과", "함께", "dungeon에", "입장합니다,", "확인"};
        std::string s;
        uint32_t seed = 7;
        while (s.size() < 2048) {
            seed = seed * 1103515245u + 12345u;
            s += words[(seed >> 8) % 14];
            s += ((seed >> 20) % 23 == 0) ? "\n" : " ";
        }
        return s;
    }();
    return text;
}

void BM_WrapMixedMiss(benchmark::State& state) {
    const std::string& text = mixedText();
    int64_t fontState = 1;
    size_t lines = 0;
    for (auto _ : state) {
        auto out = wrapText(text, static_cast<int32_t>(state.range(0)), 16, ++fontState, tableWidth);
        lines = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WrapMixedMiss)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_WrapMixedHit(benchmark::State& state) {
    const std::string& text = mixedText();
    wrapText(text, 300, 16, -1, tableWidth);
    for (auto _ : state) {
        auto out = wrapText(text, 300, 16, -1, tableWidth);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WrapMixedHit)->Unit(benchmark::kMicrosecond);

}  // namespace
