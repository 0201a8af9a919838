// Simplified -> Traditional conversion of about 3 MB of generated Simplified
// text, as one piece and as 10,000 distinct lines through the cached display
// path (with 0 and 2,000 protected names), against OpenCC's s2t converter on
// the same text where libopencc is there.

#include "assets/Traditional.h"

#include <benchmark/benchmark.h>

#ifdef KOVRANE_HAVE_OPENCC
#include <opencc/opencc.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kovrane;

// Writes one byte for ASCII and three for anything else, so a code point must be below 0x80 or in
// U+0800 to U+FFFF. For example 0x662F gives E6 98 AF: 0xE0 | 6, 0x80 | 0x18, 0x80 | 0x2F.
void appendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Deterministic game-like text: table characters, characters without a row,
// the phrases, punctuation, digits and Latin words.
std::vector<std::string> makeLines(size_t count, size_t charsPerLine) {
    static const uint32_t plain[] = {0x662F, 0x7684, 0x4E86, 0x4F60, 0x6211, 0x4ED6, 0x5728, 0x6709,
                                     0x4EBA, 0x5927, 0x5C0F, 0x4E0A, 0x4E0B, 0x4E2D, 0x540E, 0x91CC};
    // The draws below use % 16 for plain and % 5 for marks, so those numbers must change with the
    // lengths of these arrays.
    static const uint32_t marks[] = {0xFF0C, 0x3002, 0xFF01, 0xFF1F, 0x3001};
    uint32_t seed = 12345;
    // The seed is fixed, so each run converts the same text. The shift drops the low 8 bits, which
    // repeat with short periods in a generator that wraps at a power of two.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    std::vector<std::string> lines;
    lines.reserve(count);
    for (size_t l = 0; l < count; ++l) {
        std::string s;
        for (size_t c = 0; c < charsPerLine; ++c) {
            // One roll picks the kind of piece: 55% table characters, 25% plain ones, 5% phrases,
            // 8% marks, 4% numbers and 3% " HP ". A roll of 82, for instance, adds a phrase.
            uint32_t r = next() % 100;
            if (r < 55)
                appendUtf8(s, traditionalChars[next() % traditionalCharCount].simplified);
            else if (r < 80)
                appendUtf8(s, plain[next() % 16]);
            else if (r < 85)
                s += traditionalPhrases[next() % traditionalPhrases.size()].simplified;
            else if (r < 93)
                appendUtf8(s, marks[next() % 5]);
            else if (r < 97)
                s += std::to_string(next() % 1000);
            else
                s += " HP ";
        }
        s += std::to_string(l);  // every line distinct
        lines.push_back(std::move(s));
    }
    return lines;
}

const std::vector<std::string>& lines() {
    // Built on the first call and then shared, so the benchmarks here all convert the same lines.
    static const std::vector<std::string> l = makeLines(10000, 100);
    return l;
}

// Joins the lines with a newline after each, so this text is 10,000 bytes longer than the sum of
// the lines.
const std::string& wholeText() {
    static const std::string all = [] {
        std::string s;
        for (const std::string& l : lines()) s += l + "\n";
        return s;
    }();
    return all;
}

// Calls the piece converter directly, without a TraditionalState, so neither the cache nor
// protected names take part. The result string is made and freed inside the loop and counts in the
// time.
void BM_TraditionalWhole(benchmark::State& state) {
    const std::string& text = wholeText();
    for (auto _ : state) {
        std::string out = toTraditionalPiece(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TraditionalWhole)->Unit(benchmark::kMillisecond);

// Every line converted once (cache misses), with protected names to skip.
void BM_TraditionalLines(benchmark::State& state) {
    TraditionalState st;
    st.traditionalOn = 1;
    for (int64_t i = 0; i < state.range(0); ++i) protectName(st, "玩家" + std::to_string(i));
    std::string scratch;
    size_t bytes = 0;
    // Besides counting the bytes, this first walk makes sure the lines are built before the timed
    // loop starts.
    for (const std::string& l : lines()) bytes += l.size();
    for (auto _ : state) {
        for (const std::string& l : lines()) {
            // Emptied before every line: the second and later passes meet the same lines again and
            // would otherwise find them cached. The clearing is part of the measured time.
            st.traditionalCache.clear();
            benchmark::DoNotOptimize(toTraditional(st, l, scratch).data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_TraditionalLines)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

// A line drawn every frame: the byte scan and one cache lookup.
void BM_TraditionalCachedLine(benchmark::State& state) {
    TraditionalState st;
    st.traditionalOn = 1;
    std::string scratch;
    const std::string& line = lines()[0];
    // Fills the cache before timing, so the loop measures the lookup and not the first conversion.
    toTraditional(st, line, scratch);
    for (auto _ : state) benchmark::DoNotOptimize(toTraditional(st, line, scratch).data());
}
BENCHMARK(BM_TraditionalCachedLine);

#ifdef KOVRANE_HAVE_OPENCC
// Holds the converter for one benchmark and closes it on every way out, including the early return
// after a failed open.
struct OpenCC {
    opencc_t od = opencc_open("s2t.json");
    ~OpenCC() {
        if (ok()) opencc_close(od);
    }
    // opencc_open reports failure with the handle value -1, not null, so a null check would miss
    // it.
    bool ok() const { return od != reinterpret_cast<opencc_t>(-1); }
};

void BM_OpenCCWhole(benchmark::State& state) {
    OpenCC cc;
    if (!cc.ok()) {
        state.SkipWithError("opencc_open(s2t.json) failed");
        return;
    }
    const std::string& text = wholeText();
    for (auto _ : state) {
        // The library allocates each result and the caller has to release it with its own free
        // function; both are inside the timing.
        char* out = opencc_convert_utf8(cc.od, text.data(), text.size());
        benchmark::DoNotOptimize(out);
        opencc_convert_utf8_free(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_OpenCCWhole)->Unit(benchmark::kMillisecond);

// One library call per line with a converter opened once, over the same lines and byte count as
// BM_TraditionalLines, so the two throughputs can be compared.
void BM_OpenCCLines(benchmark::State& state) {
    OpenCC cc;
    if (!cc.ok()) {
        state.SkipWithError("opencc_open(s2t.json) failed");
        return;
    }
    size_t bytes = 0;
    for (const std::string& l : lines()) bytes += l.size();
    for (auto _ : state) {
        for (const std::string& l : lines()) {
            char* out = opencc_convert_utf8(cc.od, l.data(), l.size());
            benchmark::DoNotOptimize(out);
            opencc_convert_utf8_free(out);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_OpenCCLines)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
