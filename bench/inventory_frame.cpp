// A world frame with the inventory window open over a full bag of 600 cells:
// window frame, the scrolling bag grid, item slots with icons and counts, and the
// durability bars, on the software renderer at 1136 x 640 with the generated kit.
// The inventory window's own drawer belongs to the items subsystem; until it is
// built, the window pass draws the bag here through the same toolkit calls.
// "ui_share" is the part of the frame spent inside the window pass, its drawing included.

#include "bench/BenchSetup.h"
#include "bench/HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "ui/ItemSlots.h"
#include "ui/WindowManager.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace kovrane;

// The generated content (kit and pictures) in a folder of its own, made once per run.
std::string generatedContent() {
    static std::string folder = [] {
        std::string dir = bench::generatedContent("kovrane-bench-inventory");
        if (!dir.empty()) bench::writeItemPictures(dir);
        return dir;
    }();
    return folder;
}

// What the inventory will draw of the bag: frame, grid, slots, counts and bars.
void drawBag(Game& g) {
    const Rect window{rightColumnX() + 20, 20, 400, 600};
    g.drawWindowFrame(window, "가방");
    const int32_t offset = g.beginBagGrid(g.bagCellRect(0), g.bagCellRect(6), g.bagCellRect(41));
    const int32_t first = 6 * static_cast<int32_t>(g.items.bagScroll.scroll / static_cast<float>(g.items.bagScroll.rowHeight));
    for (int32_t v = 0; v < 48; ++v) {
        const int32_t cell = first + v;
        if (cell >= g.items.usableBagCells()) break;
        Rect r = g.bagCellRect(v);
        r.y -= offset;
        if (g.cellClippedOut(r)) continue;
        const ItemRecord& rec = g.items.bag[static_cast<size_t>(cell)];
        g.drawItemSlot(r, rec.itemId, rec.count, cell == g.items.selectedBagCell);
        drawDurabilityBar(g.ui.kit, g.renderer, r, g.data.findItem(rec.itemId), rec);
    }
    g.endBagGrid();
}

void BM_InventoryFrame(benchmark::State& state) {
    static bench::HeadlessScreen sdl(1136, 640);
    const std::string content = generatedContent();
    if (!bench::contentReady(state, content)) return;
    Game game;
    const std::string savedFolder = phone::module().contentFolder;
    phone::module().contentFolder = content;
    bench::startWorldScreen(game, sdl, content);
    for (int32_t id = 0; id < 24; ++id) {
        ItemInfo& info = game.data.items[1000 + id];
        info.sid = 1000 + id;
        info.pic = 100 + id;
        info.name = "아이템" + std::to_string(id);
        info.maxDurability = id % 3 == 0 ? 0 : 100;
        info.wear = id % 3 == 0 ? 0 : 3;
    }
    game.items.bagRows = 100;
    game.items.bagRowLimit = 100;
    for (int32_t c = 0; c < 600; ++c) {
        ItemRecord& r = game.items.bag[static_cast<size_t>(c)];
        r.itemId = 1000 + c % 24;
        r.count = 1 + c % 7 * 14;
        r.durability = (c * 37) % 101;
        r.grade = c % 5 == 0 ? 1 + c % 4 : 0;
    }
    game.items.inventoryWindow.open = true;
    game.ui.windowDrawHook = [&game](const char* drawer) {
        if (std::string(drawer) == "inventory") drawBag(game);
    };
    uint64_t passStart = 0, passTicks = 0;
    // The renderer batches its commands: flushed at both ends, the pass's pixels count in the pass.
    game.ui.presentPassHook = [&](int32_t phase) {
        SDL_RenderFlush(sdl.renderer);
        if (phase == 0) passStart = clock::counter();
        else passTicks += clock::counter() - passStart;
    };
    // Pictures and texts made before timing.
    for (int i = 0; i < 120; ++i) {
        game.assets.pump(3.0);
        game.render();
    }
    game.items.bagScroll.scroll = 60.0f * 40;  // mid-bag, rows 40.. on show
    passTicks = 0;
    const uint64_t start = clock::counter();
    for (auto _ : state) {
        game.assets.pump(3.0);
        game.render();
    }
    const uint64_t total = clock::counter() - start;
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ui_share"] = total ? static_cast<double>(passTicks) / static_cast<double>(total) : 0.0;
    game.ui.windowDrawHook = nullptr;
    game.ui.presentPassHook = nullptr;
    game.destroyFrameTarget();
    game.assets.dropTextTextures();
    game.window = nullptr;
    game.renderer = nullptr;
    phone::module().contentFolder = savedFolder;
}
BENCHMARK(BM_InventoryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
