// The chat log's frame cost: 300 mixed Korean and Chinese lines, half of them translated, in the open chat log
// on the world screen, three frames interleaved in one run:
//   warm   - every line's rows cached from the frame before; the HUD chat box on a tab that lists nothing;
//   rewrap - the same frame with every line's rows cache dropped first, so every listed line is wrapped again
//            (the text layer's width cache still warm);
//   cold   - the rewrap frame with the text layer's width cache emptied too: every wrap measures afresh;
//   hud    - the warm frame with the HUD chat box on the log's own tab: it asks the newest lines at its width
//            and size, the log at its own, and each view's request re-wraps what the other cached.
// Reported: ms per whole frame (median and 99th percentile) and of the chat log's own draw (its window scope),
// and the ratios rewrap / warm, cold / warm and hud / warm.

#include "bench/BenchSetup.h"
#include "bench/Figures.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "hud/HudChatRects.h"
#include "ui/WindowManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kovrane;

// Speakers with their channel tags, Korean and Chinese words, some long enough for two rows.
void fillChatLog(Game& game) {
    const char* const senders[] = {"[버디] 하늘", "[军团] 云海", "[외침] 바람", "[呐喊] 星辰", "별빛", "[队伍] 明月"};
    const int32_t channels[] = {1, 2, 3, 3, 0, 1};
    const char* const korean[] = {
        "오늘 저녁에 요새전 같이 가실 분 있나요? 물약은 넉넉히 챙겨 오세요",
        "던전 입구에서 기다릴게요",
        "길드 창고에 강화석 넣어 뒀어요. 필요하면 꺼내 쓰세요. 대신 다음 주까지 채워 주세요",
    };
    const char* const chinese[] = {
        "今晚有人一起去要塞战吗？记得多带些药水，我们在城门口集合",
        "副本门口等你",
        "军团仓库里放了强化石，需要的话自己拿，下周之前补上就行，谢谢大家的配合",
    };
    for (int32_t i = 0; i < 300; ++i) {
        const int32_t s = i % 6;
        const bool zh = i % 2 == 1;
        const std::string text = zh ? chinese[i % 3] : korean[i % 3];
        // Half translated: the translation shown, the author's words as the source.
        const std::string source = i % 4 < 2 ? (zh ? korean[i % 3] : chinese[i % 3]) : "";
        game.addChatLine(senders[s], text, 0, source);
        game.social.chatLog.back().channel = channels[s];
        if (i % 10 == 0) game.social.chatLog.back().showSource = 1;  // a few opened: their report links show
    }
    for (int32_t i = 0; i < 20; ++i) game.addChatLine("", "[알림] 공지 " + std::to_string(i), 1, "");
}

void BM_ChatLogFrame(benchmark::State& state) {
    static bench::HeadlessScreen sdl(1136, 640);
    static const std::string content = bench::generatedContent("kovrane-bench-chat-log");
    if (!bench::contentReady(state, content)) return;
    bench::ContentFolders folders(content);
    Game game;
    bench::startWorldScreen(game, sdl, content);
    fillChatLog(game);
    game.social.chatLogOpen = true;
    game.social.chatLogTab = 0;
    game.social.chatLogScroll = 0;
    game.hud.lastChatTabTap = 1e9f;  // the HUD chat stays in use
    const bool savedFolded = hud::chatFolded;
    hud::chatFolded = false;  // the unfolded box: its newest rows, not the strip's one line

    // The chat log's own draw: the time inside its window scope.
    uint64_t scopeStart = 0, scopeTicks = 0;
    int32_t hudLines = 0;  // lines the HUD chat box asked last, at its size 13, before the log's draw
    game.ui.presentScopeHook = [&](int32_t id, bool begin) {
        if (id != windowid::chatLog) return;
        if (begin) {
            hudLines = 0;
            for (const ChatLine& l : game.social.chatLog) hudLines += l.rowsWidthKey % 100 == 13;
        }
        if (begin) scopeStart = clock::counter();
        else scopeTicks += clock::counter() - scopeStart;
    };
    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    enum Kind { warm, rewrap, cold, hud };
    int32_t hudFrameLines = 0;
    auto timedFrame = [&](Kind kind, std::vector<double>& frameMs, std::vector<double>& logMs) {
        game.hud.chatTab = kind == hud ? 0 : 4;  // 4: whispers, of which the log holds none
        if (kind == cold) game.assets.textWidths.clear();
        if (kind == rewrap || kind == cold)
            for (const ChatLine& l : game.social.chatLog) l.rowsWidthKey = 0;
        scopeTicks = 0;
        frameMs.push_back(static_cast<double>(bench::frameTicks(game, sdl)) / perMs);
        logMs.push_back(static_cast<double>(scopeTicks) / perMs);
        if (kind == hud) hudFrameLines = hudLines;
    };
    std::vector<double> warmMs, rewrapMs, coldMs, hudMs, warmLog, rewrapLog, coldLog, hudLog, scratch, scratchLog;
    for (int i = 0; i < 20; ++i) timedFrame(static_cast<Kind>(i % 4), scratch, scratchLog);
    for (auto _ : state) {
        for (int32_t f = 0; f < 100; ++f) {
            // A warm frame follows a warm one, so that it finds its own rows cached.
            timedFrame(warm, scratch, scratchLog);
            timedFrame(warm, warmMs, warmLog);
            timedFrame(rewrap, rewrapMs, rewrapLog);
            timedFrame(warm, scratch, scratchLog);
            timedFrame(cold, coldMs, coldLog);
            timedFrame(warm, scratch, scratchLog);
            timedFrame(hud, hudMs, hudLog);
        }
    }
    bench::stopWorldScreen(game);
    game.ui.presentScopeHook = nullptr;
    hud::chatFolded = savedFolded;
    if (warmMs.empty()) return;
    const double warmMed = bench::percentile(warmMs, 0.5), rewrapMed = bench::percentile(rewrapMs, 0.5),
                 hudMed = bench::percentile(hudMs, 0.5);
    const double coldMed = bench::percentile(coldMs, 0.5), coldLogMed = bench::percentile(coldLog, 0.5);
    const double warmLogMed = bench::percentile(warmLog, 0.5), rewrapLogMed = bench::percentile(rewrapLog, 0.5),
                 hudLogMed = bench::percentile(hudLog, 0.5);
    state.counters["warm_ms"] = warmMed;
    state.counters["warm_p99_ms"] = bench::percentile(warmMs, 0.99);
    state.counters["rewrap_ms"] = rewrapMed;
    state.counters["rewrap_p99_ms"] = bench::percentile(rewrapMs, 0.99);
    state.counters["cold_ms"] = coldMed;
    state.counters["log_cold_ms"] = coldLogMed;
    state.counters["cold_ratio"] = warmMed > 0 ? coldMed / warmMed : 0.0;
    state.counters["log_cold_ratio"] = warmLogMed > 0 ? coldLogMed / warmLogMed : 0.0;
    state.counters["hud_ms"] = hudMed;
    state.counters["hud_p99_ms"] = bench::percentile(hudMs, 0.99);
    state.counters["log_warm_ms"] = warmLogMed;
    state.counters["log_rewrap_ms"] = rewrapLogMed;
    state.counters["log_hud_ms"] = hudLogMed;
    state.counters["rewrap_ratio"] = warmMed > 0 ? rewrapMed / warmMed : 0.0;
    state.counters["hud_ratio"] = warmMed > 0 ? hudMed / warmMed : 0.0;
    state.counters["log_rewrap_ratio"] = warmLogMed > 0 ? rewrapLogMed / warmLogMed : 0.0;
    state.counters["log_hud_ratio"] = warmLogMed > 0 ? hudLogMed / warmLogMed : 0.0;
    state.counters["hud_lines"] = hudFrameLines;
    state.SetLabel(sdl.name);
}
BENCHMARK(BM_ChatLogFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
