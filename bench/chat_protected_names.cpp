// One chat message handled (Game::onPacket -> Game::onChat) by a game whose Traditional conversion
// protects 2,000 names, against one that protects none, interleaved in one run. Each message comes from
// a speaker not seen before, so its name is added to the list: the case whose cost grows with the list.
// Both games show Traditional Chinese and hold the same 300 converted chat lines in the conversion cache.
//
// The list empties itself when it reaches 2,000 names, so the full game starts each batch of 64 messages
// at 1,936 names and ends it at 2,000; the empty one goes from 0 to 64. Between batches (untimed) both
// drop the batch's names and bubbles again.

#include "core/Game.h"
#include "net/Messages.h"
#include "tests/ui/frame_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kovrane;

constexpr int kChatBatch = 64;
constexpr int kChatFullList = 2000;

std::string chatNumbered(const char* stem, int n) {
    static const char* const digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    std::string s = stem;
    for (int i = 0; i < 4; ++i, n /= 10) s += digits[n % 10];
    return s;
}

// Names of 2 to 6 letters before the number, as players pick them.
std::string chatListName(int i) {
    static const char* const stems[] = {"剑", "刀客", "风行者", "夜之猎手", "天山雪莲花"};
    return chatNumbered(stems[i % 5], i);
}

std::vector<std::vector<uint8_t>> chatSpeakerMessages(int batch) {
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < kChatBatch; ++i) {
        test::MessageWriter m(msg::ChatNotice);
        m.u32(static_cast<uint32_t>(1000 + i)).str(chatNumbered("侠客", batch * kChatBatch + i));
        m.str("今天一起去打怪吧，这里的军团来了").u8(0);
        out.push_back(std::move(m.bytes));
    }
    return out;
}

std::unique_ptr<Game> chatGame(int names) {
    auto g = test::worldGame();
    g->language = 1;
    g->traditional = true;
    g->assets.traditionalState.traditionalOn = 1;
    for (int i = 0; i < names; ++i) g->assets.protectName(chatListName(i));
    std::string scratch;
    for (int i = 0; i < 300; ++i)
        toTraditional(g->assets.traditionalState, "这里的后来者说：头发" + std::to_string(i), scratch);
    return g;
}

// Back to the state before the batch: its names, bubbles and nothing else.
void chatForget(Game& g, const std::vector<std::string>& speakers) {
    TraditionalState& st = g.assets.traditionalState;
    for (const std::string& name : speakers) {
        st.protectedSet.erase(name);
        st.protectedNames.erase(std::remove(st.protectedNames.begin(), st.protectedNames.end(), name),
                                st.protectedNames.end());
    }
    g.social.chatBubbles.clear();
}

double chatBatchMicros(Game& g, const std::vector<std::vector<uint8_t>>& messages) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& m : messages) g.onPacket(m);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_OnChatProtectedNames(benchmark::State& state) {
    auto empty = chatGame(0);
    auto full = chatGame(kChatFullList - kChatBatch);
    const size_t fullBase = full->assets.traditionalState.protectedNames.size();
    std::vector<std::vector<std::vector<uint8_t>>> batches;
    std::vector<std::vector<std::string>> speakers;
    for (int b = 0; b < 16; ++b) {
        batches.push_back(chatSpeakerMessages(b));
        speakers.emplace_back();
        for (int i = 0; i < kChatBatch; ++i) speakers.back().push_back(chatNumbered("侠客", b * kChatBatch + i));
    }
    double emptyMicros = 0, fullMicros = 0;
    int64_t messages = 0;
    size_t b = 0;
    for (auto _ : state) {
        const auto& batch = batches[b % batches.size()];
        // Alternate which game goes first, so neither always meets a warmer cache.
        if (b % 2 == 0) {
            emptyMicros += chatBatchMicros(*empty, batch);
            fullMicros += chatBatchMicros(*full, batch);
        } else {
            fullMicros += chatBatchMicros(*full, batch);
            emptyMicros += chatBatchMicros(*empty, batch);
        }
        if (full->assets.traditionalState.protectedNames.size() != fullBase + kChatBatch) {
            state.SkipWithError("the full list emptied itself: the batch no longer measures 2,000 names");
            return;
        }
        chatForget(*empty, speakers[b % speakers.size()]);
        chatForget(*full, speakers[b % speakers.size()]);
        messages += kChatBatch;
        ++b;
    }
    const double n = static_cast<double>(std::max<int64_t>(messages, 1));
    state.counters["us_per_msg_empty"] = emptyMicros / n;
    state.counters["us_per_msg_2000"] = fullMicros / n;
    state.counters["ratio_2000_to_empty"] = emptyMicros > 0 ? fullMicros / emptyMicros : 0;
}
BENCHMARK(BM_OnChatProtectedNames)->Unit(benchmark::kMicrosecond);

}  // namespace
