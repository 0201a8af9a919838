// The HUD's cost per frame: the in-game UI pass (drawGameUi) with a full HUD, against the same pass
// with an empty HUD, in the same run, on the software renderer at the phone layout (862 x 485 units at
// scale 1.32) with the generated kit. Full: 12 buff chips and an overflow list, six nearby players in
// PK mode, the open chat input over a chat log, a ticker entry, a centre notice and a notice strip.
// Counters: microseconds per frame (with the renderer flushed) and draw calls per frame.

#include "bench/BenchSetup.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/FrameRecord.h"
#include "core/Game.h"
#include "hud/HudLayout.h"
#include "hud/BuffChips.h"
#include "ui/Metrics.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace kovrane;

std::string hudBenchContent() {
    static std::string folder = bench::generatedContent("kovrane-bench-hud");
    return folder;
}

void fillHud(Game& g) {
    g.control.pkMode = true;
    for (int32_t k = 0; k < 12; ++k) g.combat.buffs[g.ownId][40 + k] = BuffTimes{0, g.now + 60 + 10 * k};
    hud::buffOverflow.assign(4, BuffChip{});
    g.hud.buffOverflowOpen = true;
    for (int32_t i = 0; i < 6; ++i) {
        Entity& e = g.entities[100 + i];
        e.id = static_cast<uint32_t>(100 + i);
        e.kind = 0;
        e.hp = e.maxHp = 100;
        e.drawnX = static_cast<float>(i);
        e.drawnY = 2;
        e.name = "플레이어" + std::to_string(i) + "|玩家" + std::to_string(i);
    }
    for (int32_t i = 0; i < 12; ++i) g.addChatLine("이름" + std::to_string(i), "채팅 줄 " + std::to_string(i), 0, "");
    g.screen = 3;  // the chat line opens in the world
    g.openChatInput();
    g.social.chatInput.text = "안녕하세요";
    g.queueTicker("티커 공지: 서버 점검 안내");
    g.hud.centreNotices.push_back(TimedText{"중앙 공지", -1});
    g.noticeText = "알림: 가방이 가득 찼어요";
    g.noticeCentred = true;
    g.hud.quickSlotItems = {1, 2, 3, 4, 5, 6};
    g.control.talkTargetId = 5;
    g.control.targetLocked = true;
}

void hudFrameCost(benchmark::State& state, bool full) {
    static bench::HeadlessScreen sdl(1138, 640);
    const std::string content = hudBenchContent();
    if (!bench::contentReady(state, content)) return;
    Game g;
    g.window = sdl.window;
    g.renderer = sdl.renderer;
    g.screen = 3;
    g.world.worldGate.alpha = 0;
    const std::string savedFolder = phone::module().contentFolder;
    phone::module().contentFolder = content;
    g.assets.start(sdl.renderer, content);
    g.ui.kit.load(g.assets, sdl.renderer);
    g.ownId = 1;
    Entity& own = g.entities[1];
    own.id = 1;
    own.hp = own.maxHp = 100;
    g.hp = g.maxHp = 100;
    g.now = 100;
    if (full) fillHud(g);

    hud::resetLayoutState();
    pcLayout = 0;
    ScreenMetrics::width = 1138;
    ScreenMetrics::height = 640;
    ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
    ScreenMetrics::uiScale = 1.32f;
    g.worldViewport = Rect{0, 0, 1138, 640};
    HudLayout::setProfile(0);

    auto frame = [&] {
        g.ui.tapBoxes.clear();
        SDL_SetRenderDrawColor(sdl.renderer, 40, 60, 80, 255);
        SDL_RenderClear(sdl.renderer);
        g.drawGameUi();
        SDL_RenderFlush(sdl.renderer);
    };
    // Pictures and texts made before timing.
    for (int i = 0; i < 30; ++i) {
        g.assets.pump(3.0);
        frame();
    }
    uint64_t calls = 0, frames = 0, ticks = 0;
    for (auto _ : state) {
        const uint64_t before = frameRecord::drawCalls();
        const uint64_t start = clock::counter();
        frame();
        ticks += clock::counter() - start;
        calls += frameRecord::drawCalls() - before;
        ++frames;
    }
    state.counters["us_per_frame"] = 1e6 * static_cast<double>(ticks) / static_cast<double>(clock::frequency()) /
                                     static_cast<double>(std::max<uint64_t>(frames, 1));
    state.counters["draw_calls"] = static_cast<double>(calls) / static_cast<double>(std::max<uint64_t>(frames, 1));
    hud::buffOverflow.clear();
    hud::resetLayoutState();
    phone::module().contentFolder = savedFolder;
}

void BM_HudFrameEmpty(benchmark::State& state) { hudFrameCost(state, false); }
void BM_HudFrameFull(benchmark::State& state) { hudFrameCost(state, true); }
BENCHMARK(BM_HudFrameEmpty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudFrameFull)->Unit(benchmark::kMicrosecond);

}  // namespace
