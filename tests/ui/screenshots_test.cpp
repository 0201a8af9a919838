// Screens of the window toolkit at 1136 x 640, saved as PNG files for review in the
// build tree's "artefacts" folder: a framed window, a scrolled grid of item cells and
// a scrolling text list. Each is checked on its pixels, on screen and in the file.

#include "core/Entry.h"
#include "tests/assets/picture_fixture.h"
#include "tests/ui/frame_support.h"
#include "trade/StorageSize.h"
#include "ui/ItemGrid.h"
#include "ui/Kit.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t argbOf(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}
constexpr uint32_t kTrack = argbOf(40, 46, 60), kThumb = argbOf(230, 200, 120);
constexpr uint32_t kEdge = argbOf(120, 130, 140), kGold = argbOf(255, 170, 0);
constexpr Rect kWindow{168, 60, 800, 540};

// The cell colour of item cell c: a hue per column, lighter down the rows.
uint32_t cellColour(int32_t c) {
    const uint8_t r = static_cast<uint8_t>(40 + 35 * (c % 6)), g = static_cast<uint8_t>(60 + 8 * (c / 6 % 16));
    return argbOf(r, g, 200);
}

bool near(uint32_t got, uint32_t want, int slack = 3) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > slack)
            return false;
    return true;
}

// The build tree's artefacts folder, beside the program the tests were built with.
fs::path artefactsFolder() { return fs::path(KOVRANE_PROGRAM).parent_path() / "artefacts"; }

struct Screenshots : ::testing::Test {
    HeadlessSdl sdl{1136, 640};
    PictureContent content;
    MetricsGuard metrics;
    ScopedJitter jitter{noJitterBytes()};
    std::unique_ptr<Game> game;
    std::string savedKit = kitName;
    bool savedFit = fitVariantsOn.load();
    DrivenClock clock;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        fitVariantsOn = false;
        if (!TTF_WasInit()) TTF_Init();
        clock.advanceMs(50000);
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        ScreenMetrics::uiScale = 1.0f;
        // A chosen kit with the scroll bar pieces; everything else falls back to the plain looks.
        ASSERT_NO_FATAL_FAILURE(content.png("ui_new/kitA2026/track.png", 8, 8, [](int, int) { return kTrack; }));
        ASSERT_NO_FATAL_FAILURE(content.png("ui_new/kitA2026/thumb.png", 8, 8, [](int, int) { return kThumb; }));
        content.dir.write("ui_new/kitA2026/kit.json",
                          "{\"pieces\": {\"win_scroll_track\": {\"file\": \"track.png\"}, "
                          "\"win_scroll_thumb\": {\"file\": \"thumb.png\"}}}");
        kitName = chosenKitDefault;
        game = std::make_unique<Game>();
        game->screen = 3;
        game->renderer = sdl.renderer;
        game->assets.renderer = sdl.renderer;
        game->assets.syncLoadBudget = ~0ull;
        game->ui.kit.assets = &game->assets;
        game->ui.kit.renderer = sdl.renderer;
        game->ui.kit.load(game->assets, sdl.renderer);
        SDL_SetRenderDrawColor(sdl.renderer, 70, 90, 120, 255);
        SDL_RenderClear(sdl.renderer);
    }
    void TearDown() override {
        game.reset();
        fitVariantsOn = savedFit;
        kitName = savedKit;
    }
    uint32_t px(int x, int y) const { return sdl.pixel(x, y); }

    // Saves the screen and checks that the file holds what the screen shows at the probes.
    void save(const std::string& name, const std::vector<Point>& probes) {
        const fs::path folder = artefactsFolder();
        fs::create_directories(folder);
        const std::string path = (folder / name).string();
        ASSERT_TRUE(sdl.savePng(path)) << path;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, 1136);
        EXPECT_EQ(s->h, 640);
        for (Point p : probes) {
            const uint32_t inFile = static_cast<const uint32_t*>(s->pixels)[p.y * (s->pitch / 4) + p.x];
            EXPECT_EQ(inFile | 0xFF000000u, px(p.x, p.y)) << name << " at " << p.x << "," << p.y;
        }
        SDL_FreeSurface(s);
    }
    // Pixels in rect that differ from colour by more than the slack.
    int countOther(Rect r, uint32_t colour) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += !near(px(x, y), colour, 6);
        return n;
    }
};

TEST_F(Screenshots, FramedWindow) {
    game->drawWindowFrame(kWindow, "창고");
    const uint32_t dimmed = argbOf(70 * 105 / 255, 90 * 105 / 255, 120 * 105 / 255);
    EXPECT_TRUE(near(px(10, 10), dimmed)) << "the backdrop dims the screen at alpha 150";
    EXPECT_EQ(px(kWindow.x, 300), kEdge) << "the panel's edge";
    EXPECT_EQ(px(kWindow.x + kWindow.w - 1, 300), kEdge);
    EXPECT_EQ(px(kWindow.x + kWindow.w / 2 - 90, kWindow.y - 5), kGold) << "the title plate hangs over the top";
    EXPECT_GT(countOther(Rect{kWindow.x + kWindow.w / 2 - 80, kWindow.y - 6, 160, 30}, argbOf(20, 22, 28)), 30)
        << "the title text on its plate";
    save("window_chrome.png", {{10, 10}, {kWindow.x, 300}, {568, 300}, {kWindow.x + kWindow.w / 2 - 90, 55}});
}

TEST_F(Screenshots, ScrolledGridOfCells) {
    game->drawWindowFrame(kWindow, "Bank");
    // The bank's layout: 8 visible rows of 6 cells, 52 wide, 58 and 54 apart, scrolled a row and a half.
    const Rect first{300, 150, 52, 52}, second{300, 204, 52, 52}, last{300 + 58 * 5, 150 + 54 * 7, 52, 52};
    StorageSize size;
    size.openCells = 60;
    size.cellLimit = 1200;
    size.expandPrice = 3000;
    size.expandable = true;
    game->items.slotFlash = ItemsState::SlotFlash{1, 12, clock.ticks()};
    clock.advanceMs(300);
    ItemGrid& grid = game->items.bankGrid;
    grid.scroll = 81;
    ItemGridLayout l;
    game->beginItemGrid(l, grid, size, 48, first, second, last, 6);
    ASSERT_EQ(l.first, 6);
    ASSERT_EQ(l.offset, 27);
    ASSERT_EQ(l.shown, 66) << "60 cells and the expansion row";
    for (int32_t j = 0; j < 54 && l.first + j < l.shown; ++j) {
        const int32_t c = l.first + j;
        const Rect cell{first.x + 58 * (j % 6), first.y + 54 * (j / 6) - l.offset, 52, 52};
        if (game->cellClippedOut(cell)) continue;
        const uint32_t colour = c < l.capacity ? cellColour(c) : argbOf(30, 30, 30);
        SDL_SetRenderDrawColor(sdl.renderer, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, 255);
        SDL_Rect r{cell.x, cell.y, cell.w, cell.h};
        SDL_RenderFillRect(sdl.renderer, &r);
        game->drawSlotFlash(1, c, cell);
    }
    game->endItemGrid(grid, l);

    // Cell 6 (row 1) is cut at the clip's top: its lower half shows.
    EXPECT_EQ(l.clip, (Rect{297, 148, 348, 434}));
    EXPECT_EQ(px(310, 150), cellColour(6));
    EXPECT_FALSE(near(px(310, 147), cellColour(6), 10)) << "above the clip";
    // Cell 20 (row 3, column 2): whole, at y 150 + 54 x 2 - 27.
    EXPECT_EQ(px(300 + 116 + 26, 150 + 108 - 27 + 26), cellColour(20));
    // Cells 12..17 flash blue (alpha 100 after 300 ms): bluer than their own colour.
    const uint32_t flashed = px(300 + 26, 150 + 54 - 27 + 26);
    EXPECT_GT(static_cast<int>(flashed & 0xFF), 200);
    EXPECT_LT(static_cast<int>((flashed >> 16) & 0xFF), 60) << "red pulled toward 90 from 40";
    EXPECT_NE(flashed, cellColour(12));
    // The expansion row (cells 60..65) at row 10 is beyond the view; row 8 (cells 54..59) peeks in.
    EXPECT_EQ(px(310, 581), cellColour(54));
    // Scroll bar {647, 150, 6, 430}: 8 of 11 rows visible, at 81 / 594 of the content.
    const int thumb = static_cast<int>(std::lround(430 * 8.0 / 11.0));
    const double p = (81.0 / 594.0) / (1.0 - 8.0 / 11.0);
    const int top = 150 + static_cast<int>(std::lround((430 - thumb) * p));
    EXPECT_EQ(px(650, top), kThumb);
    EXPECT_EQ(px(650, top - 1), kTrack);
    EXPECT_EQ(px(650, top + thumb - 1), kThumb);
    save("item_grid.png", {{310, 150}, {310, 147}, {650, top}, {326, 203}});
}

TEST_F(Screenshots, ScrollingTextList) {
    game->drawWindowFrame(kWindow, "Log");
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) lines.push_back("Line " + std::to_string(i) + " · 줄 " + std::to_string(i));
    const Rect list{200, 110, 736, 450};
    int offset = 95;
    game->scrollTextList(list, lines, 18, 30, &offset, 0xFFFFFFFFu);
    EXPECT_EQ(offset, 95);
    ASSERT_FALSE(game->ui.scrollRegions.empty());
    EXPECT_EQ(game->ui.scrollRegions.back().maxOffset, 40 * 30 - 434);

    // Text stays inside the clip (y + 4 .. y + h - 4) and fills the lines between.
    const uint32_t panelFill = px(list.x + 300, list.y + 2);
    EXPECT_EQ(countOther(Rect{list.x + 10, list.y, 600, 4}, panelFill), 0) << "above the clip";
    EXPECT_EQ(countOther(Rect{list.x + 10, list.y + list.h - 4, 600, 4}, panelFill), 0) << "below the clip";
    EXPECT_GT(countOther(Rect{list.x + 14, list.y + 100, 300, 200}, panelFill), 500) << "lines of text";
    // Scroll bar {907, 158, 12, 354}: 434 of 1200 visible, at 95 / 1200.
    const int thumb = static_cast<int>(std::lround(354 * 434.0 / 1200.0));
    const double p = (95.0 / 1200.0) / (1.0 - 434.0 / 1200.0);
    const int top = 158 + static_cast<int>(std::lround((354 - thumb) * p));
    EXPECT_EQ(px(912, top), kThumb);
    EXPECT_EQ(px(912, top - 1), kTrack);
    EXPECT_EQ(px(912, 158 + 354 - 1), kTrack);
    save("scroll_list.png", {{912, top}, {list.x + 300, list.y + 2}, {list.x + 20, list.y + 150}});
}

}  // namespace
}  // namespace kovrane::test
