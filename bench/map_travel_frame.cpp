// A whole world frame with the map-travel window open over a list of 300 grounds (all bands, boss band
// first and open, the selected ground on the generated map 1 so the map view draws its minimap tiles, marks
// and pin), against the same world frame with the window closed, interleaved frame by frame in one process
// on the software renderer at 1136 x 640 with the generated content. "ratio" is open over closed.

#include "bench/BenchSetup.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "travel/MapTravel.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kovrane;

std::vector<Ground> mapTravelFrameGrounds() {
    std::vector<Ground> grounds;
    for (int32_t i = 0; i < 300; ++i) {
        Ground g;
        g.id = static_cast<uint32_t>(i + 1);
        g.mapId = 1;
        g.x = g.areaX1 = 40 + (i * 37) % 200;
        g.y = g.areaY1 = 20 + (i * 53) % 100;
        g.areaX2 = g.x + 6;
        g.areaY2 = g.y + 6;
        g.level = 1 + (i * 7) % 120;
        g.minLevel = g.level;
        g.maxLevel = g.level + 4;
        g.fare = 100 * (i % 50);
        g.name = "사냥터 " + std::to_string(i);
        g.nameZh = "猎场 " + std::to_string(i);
        g.monsters = {GroundMonster{"늑대", "狼", g.level}, GroundMonster{"곰", "熊", g.level + 2}};
        g.boss = i % 20 == 0;
        g.bossAlive = g.boss ? i % 3 : 0;
        g.respawnSeconds = g.boss ? 600 + i : -1;
        grounds.push_back(std::move(g));
    }
    return grounds;
}

void BM_MapTravelWindowFrame(benchmark::State& state) {
    static bench::HeadlessScreen sdl(1136, 640);
    static const std::string content = bench::generatedContent("kovrane-bench-map-travel");
    if (!bench::contentReady(state, content)) return;
    bench::ContentFolders folders(content);
    Game game;
    bench::startWorldScreen(game, sdl, content);
    bench::linkUpSendingNowhere(game);
    game.world.map.mapId = 1;
    game.items.level = 45;
    game.items.money = 5000;
    MapTravelState& m = game.travel.mapTravel;
    m.grounds = mapTravelFrameGrounds();
    sortGrounds(m.grounds);
    m.listKnown = true;
    m.listAt = m.listAskedAt = clock::ticks();
    m.selectedGround = 61;  // a level-band ground on map 1
    m.openBands = {bossBand, levelBand(45)};
    m.autoOpened = true;

    // Pictures, tiles and texts made before timing.
    game.travel.mapWindow.open = true;
    for (int i = 0; i < 60; ++i) bench::frameTicks(game, sdl);
    // Drawn in the last pass: the window showed its list (it asks afresh only when it was not).
    const bool drawn = m.lastDrawnPass >= game.ui.presentFrame - 1 && m.listKnown;

    bench::timeWindowFrames(state, game, sdl, [&](bool open) { game.travel.mapWindow.open = open; });
    if (!drawn) state.SkipWithError("the map-travel window did not show its list");
    state.counters["grounds"] = static_cast<double>(m.grounds.size());
    bench::stopWorldScreen(game);
}
BENCHMARK(BM_MapTravelWindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
