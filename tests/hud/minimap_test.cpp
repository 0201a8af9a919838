#include "core/Game.h"
#include "hud/HudPieceRects.h"
#include "hud/Minimap.h"
#include "tests/assets/picture_fixture.h"
#include "tests/hud/hud_support.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "tests/world/FakeContent.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <nlohmann/json.hpp>

// The minimap: what info.json counts as a description, the tiles a view meets, the description asked again
// while it is on its way, the tap that opens and closes the overview map, and the drawn view.
namespace kovrane::test {
namespace {

TEST(MinimapInfoFile, OnlyAWholeDescriptionIsValid) {
    struct Case {
        const char* json;
        bool valid;
    } cases[] = {
        {R"({"tile": 256, "cols": 4, "rows": 3, "scale": 8, "box": [10, 20, 0, 0]})", true},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": [0, 0, 1, 1]})", true},  // scale 16 when absent
        {R"({"tile": 0, "cols": 4, "rows": 3, "box": [0, 0, 1, 1]})", false},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": [0, 0, 1]})", false},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": [0, 0, 1, 1, 1]})", false},
        {R"({"tile": 256, "cols": 4, "rows": 3})", false},
        {R"({"tile": 256, "rows": 3, "box": [0, 0, 1, 1]})", false},           // no cols
        {R"({"tile": 256, "cols": 0, "rows": 3, "box": [0, 0, 1, 1]})", false},
        {R"({"tile": 256, "cols": 4, "rows": -1, "box": [0, 0, 1, 1]})", false},
        {R"({"tile": 256, "cols": 4, "rows": 3, "scale": 0, "box": [0, 0, 1, 1]})", false},
        {R"({"tile": "256", "cols": 4, "rows": 3, "box": [0, 0, 1, 1]})", false},  // wrong member types
        {R"({"tile": 256, "cols": 4, "rows": 3, "scale": "8", "box": [0, 0, 1, 1]})", false},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": ["a", 0, 1, 1]})", false},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": {"x": 0}})", false},
        {R"({"tile": 2.5, "cols": 4, "rows": 3, "box": [0, 0, 1, 1]})", false},
        {R"([256, 4, 3])", false},
        {R"(null)", false},
    };
    for (const Case& c : cases) {
        MinimapInfo info;
        hud::readMinimapInfo(nlohmann::json::parse(c.json), info);
        EXPECT_EQ(info.valid != 0, c.valid) << c.json;
    }
    MinimapInfo info;
    hud::readMinimapInfo(nlohmann::json::parse(cases[0].json), info);
    EXPECT_EQ(info.tile, 256);
    EXPECT_EQ(info.cols, 4);
    EXPECT_EQ(info.rows, 3);
    EXPECT_FLOAT_EQ(info.scale, 8);
    EXPECT_FLOAT_EQ(info.boxX, 10);
    EXPECT_FLOAT_EQ(info.boxY, 20);
    hud::readMinimapInfo(nlohmann::json::parse(cases[1].json), info);
    EXPECT_FLOAT_EQ(info.scale, 16);
}

TEST(MinimapView, TilesAreClampedToTheGridAndALargerZoomSeesMore) {
    int32_t first = 0, last = 0;
    hud::minimapTileSpan(300, 100, 256, 4, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    hud::minimapTileSpan(-50, 100, 256, 4, first, last);  // at a map corner: only the tiles that exist
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    hud::minimapTileSpan(1100, 200, 256, 4, first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 3);
    hud::minimapTileSpan(-900, 100, 256, 4, first, last);
    EXPECT_GT(first, last) << "wholly outside: none";

    EXPECT_FLOAT_EQ(hud::minimapZoomFactor(0), 1.05f);
    EXPECT_FLOAT_EQ(hud::minimapZoomFactor(2), 1.35f);
    EXPECT_FLOAT_EQ(hud::minimapZoomFactor(7), 1.05f);
    // The same view, 100 units wide, spans more minimap pixels at zoom 2.
    int32_t f0 = 0, l0 = 0, f2 = 0, l2 = 0;
    hud::minimapTileSpan(512, 100 * hud::minimapZoomFactor(0) / 2, 10, 1000, f0, l0);
    hud::minimapTileSpan(512, 100 * hud::minimapZoomFactor(2) / 2, 10, 1000, f2, l2);
    EXPECT_GT(l2 - f2, l0 - f0);
    EXPECT_EQ(hud::minimapTileName(7, 3, 4), "minimap/MAP0007/t_3_4.jpg");
    EXPECT_EQ(hud::minimapInfoName(12), "minimap/MAP0012/info.json");
}

struct Minimap : ::testing::Test {
    FakeContent content;
    std::unique_ptr<Game> g = worldGame();
    void SetUp() override {
        g->world.map.mapId = 7;
        g->world.map.loaded = true;
    }
};

TEST_F(Minimap, TheDescriptionIsAskedAgainWhileOnItsWayAndReadOncePerMap) {
    content.write("minimap/MAP0007/info.json", R"({"tile": 128, "cols": 2, "rows": 2, "box": [0, 0, 256, 256]})");
    content.coming.insert("minimap/MAP0007/info.json");
    EXPECT_EQ(g->minimapInfo(), nullptr);
    EXPECT_EQ(g->minimapInfo(), nullptr);
    EXPECT_EQ(content.asked.size(), 2u) << "asked again every frame";
    content.coming.clear();
    const MinimapInfo* info = g->minimapInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->tile, 128);

    // A broken file for another map: no description until the map changes, and not read again.
    content.write("minimap/MAP0008/info.json", R"({"tile": 0, "cols": 2, "rows": 2, "box": [0, 0, 1, 1]})");
    g->world.map.mapId = 8;
    EXPECT_EQ(g->minimapInfo(), nullptr);
    content.write("minimap/MAP0008/info.json", R"({"tile": 64, "cols": 2, "rows": 2, "box": [0, 0, 1, 1]})");
    EXPECT_EQ(g->minimapInfo(), nullptr) << "read once per map";
    g->world.map.mapId = 7;
    EXPECT_NE(g->minimapInfo(), nullptr);
    g->world.map.mapId = 9;  // no file at all
    EXPECT_EQ(g->minimapInfo(), nullptr);
}

TEST_F(Minimap, ATapTogglesTheOverviewMapAndClosesTheOthersWhenItOpens) {
    MetricsGuard guard;
    hud::resetLayoutState();
    HudGeometryTest::phone();
    const Rect r = hud::minimapRect();
    const Point inside{r.x + r.w / 2, r.y + r.h / 2};
    g->items.inventoryWindow.open = g->travel.menuWindow.open = true;
    EXPECT_TRUE(g->tapMinimap(inside));
    EXPECT_TRUE(g->travel.mapWindow.open);
    EXPECT_FALSE(g->items.inventoryWindow.open || g->travel.menuWindow.open);
    g->items.inventoryWindow.open = true;
    EXPECT_TRUE(g->tapMinimap(inside));
    EXPECT_FALSE(g->travel.mapWindow.open);
    EXPECT_TRUE(g->items.inventoryWindow.open) << "closing the map leaves the others";
    EXPECT_FALSE(g->tapMinimap(Point{r.x + r.w, r.y}));
    EXPECT_FALSE(g->travel.mapWindow.open);
    hud::resetLayoutState();
}

// The drawn minimap on a grey screen at UI scale 1, without a kit: R = (20, 24, 104, 104), the view
// V = (30, 34, 84, 84) with its centre at (72, 76); the own character at (1, -1) on a map whose origin is
// (0, 0). Pictures are put into the texture cache as solid colours.
struct MinimapPixels : ::testing::Test {
    MetricsGuard guard;
    HeadlessSdl sdl{240, 160};
    FakeContent content{false};
    std::string savedFolder = phone::module().contentFolder;
    std::unique_ptr<Game> g = worldGame();

    void SetUp() override {
        phone::module().contentFolder = content.dir.path;
        ScreenMetrics::width = 240, ScreenMetrics::height = 160;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 20;
        ScreenMetrics::uiScale = 1;
        pcLayout = 0;
        HudLayout::setProfile(0);
        g->renderer = sdl.renderer;
        g->assets.renderer = sdl.renderer;
        g->world.map.mapId = 7;
        g->world.map.loaded = true;
        g->ownId = 1;
        put(1, KindPlayer, 0, 0).direction = 3;
    }
    void TearDown() override {
        g->renderer = nullptr;
        phone::module().contentFolder = savedFolder;
    }
    // An entity at an offset from the own character, in cells.
    Entity& put(int32_t id, uint8_t kind, float dx, float dy, uint32_t hp = 10) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = kind;
        e.hp = hp;
        e.drawnX = 1 + dx;
        e.drawnY = -1 + dy;
        return e;
    }
    void picture(const std::string& name, int w, int h, const PixelFn& fill) {
        ASSERT_NE(g->assets.put(name, g->assets.makePicture(makeSurface(w, h, fill)), 1), nullptr);
    }
    void solid(const std::string& name, int w, int h, uint32_t argb) {
        picture(name, w, h, [argb](int, int) { return argb; });
    }
    void draw() {
        ++g->assets.frame;
        SDL_SetRenderDrawColor(sdl.renderer, 60, 60, 60, 255);
        SDL_RenderClear(sdl.renderer);
        g->drawMinimap();
    }
    uint32_t rgb(int x, int y) const { return sdl.pixel(x, y) & 0xFFFFFFu; }
    struct Probe {
        int x, y;
        uint32_t rgb;
        const char* what;
    };
    void expectPixels(std::initializer_list<Probe> probes) const {
        for (const Probe& p : probes) EXPECT_EQ(rgb(p.x, p.y), p.rgb) << p.what;
    }
};

constexpr uint32_t minimapGrey = 0x3C3C3C, minimapBlack = 0;

// Tiles of 32 pixels at scale 16 around the player (4, 4): tile (c, r) lies at
// ((32 c - 4) / u + 72, (32 r - 4) / u + 76), u = 1.05 at zoom 0 and 1.35 at zoom 2.
TEST_F(MinimapPixels, TheBlackViewShowsTheLoadedTilesAroundThePlayerClippedToIt) {
    ASSERT_EQ(hud::minimapRect(), (Rect{20, 24, 104, 104}));
    content.write("minimap/MAP0007/info.json", R"({"tile": 32, "cols": 2, "rows": 2, "scale": 16, "box": [0, 0, 9, 9]})");
    ASSERT_NO_FATAL_FAILURE(solid("minimap/MAP0007/t_0_0.jpg", 32, 32, 0xFFFFFF00u));
    ASSERT_NO_FATAL_FAILURE(solid("minimap/MAP0007/t_1_0.jpg", 32, 32, 0xFF00FFFFu));
    ASSERT_NO_FATAL_FAILURE(solid("minimap/MAP0007/t_0_1.jpg", 32, 32, 0xFFFF00FFu));  // t_1_1 is not loaded yet
    draw();
    expectPixels({
        {80, 85, 0xFFFF00, "tile (0, 0) from 68.2"},
        {66, 85, minimapBlack, "left of it: no tile there"},
        {105, 85, 0x00FFFF, "tile (1, 0) from 98.7"},
        {80, 110, 0xFF00FF, "tile (0, 1)"},
        {105, 110, minimapBlack, "tile (1, 1) not loaded"},
        {40, 44, minimapBlack, "the view's corner"},
        {116, 85, minimapGrey, "tile (1, 0) cut at the view's right edge, 114"},
        {80, 120, minimapGrey, "tile (0, 1) cut at the view's bottom edge, 118"},
        {25, 30, minimapGrey, "between R and V: no panel picture"},
    });

    g->options.zoom = 2;  // tile (1, 0) now from 92.7
    draw();
    EXPECT_EQ(rgb(95, 85), 0x00FFFFu);
    EXPECT_EQ(rgb(90, 85), 0xFFFF00u);
}

// Marks 4.2 cells away lie 16 units from the centre (64 / (16 x 1.05) units a cell without a description).
TEST_F(MinimapPixels, MarksForTheOthersInViewAndTheArrowOfTheOwnFacing) {
    ASSERT_NO_FATAL_FAILURE(solid("ui_cut/map_mark_red.png", 8, 8, 0xFFFF0000u));
    ASSERT_NO_FATAL_FAILURE(solid("ui_cut/map_mark_grey.png", 8, 8, 0xFFC8C8C8u));
    ASSERT_NO_FATAL_FAILURE(solid("ui_cut/map_mark_blue.png", 8, 8, 0xFF0000FFu));
    ASSERT_NO_FATAL_FAILURE(solid("ui/cursor/c91.png", 12, 16, 0xFFFF8000u));
    ASSERT_NO_FATAL_FAILURE(picture("ui/cursor/c0.png", 18, 18, [](int, int y) { return y < 9 ? 0xFFFFFFFFu : 0xFF00FF00u; }));
    put(10, KindMonster, 4.2f, 0, 5);
    put(11, KindMonster, -4.2f, 0, 0);  // dead
    put(12, KindMonster, 0, 4.2f, 1);
    put(13, KindNpc, 0, -4.2f).lookId = 4;
    put(14, KindNpc, 8.4f, -4.2f).lookId = 0xFFFFFFFFu;  // no look: the cursor picture
    put(15, KindPlayer, -4.2f, -4.2f);
    put(16, KindItem, -8.4f, 0);
    put(17, KindMonster, -4.2f, 4.2f, 0x80000000u);  // out of HP read as a signed value
    draw();
    expectPixels({
        {88, 76, 0xFF0000, "a monster right of the player"},
        {56, 76, minimapBlack, "a monster at 0 HP"},
        {72, 60, 0xFF0000, "a monster at 1 HP, above"},
        {56, 60, minimapBlack, "a monster at 2^31 HP is out of HP too"},
        {72, 92, 0xC8C8C8, "an NPC below"},
        {104, 92, 0xFF8000, "an NPC without a look"},
        {99, 85, 0xFF8000, "its cursor is 12 x 16"},
        {56, 92, 0x0000FF, "another player"},
        {40, 76, minimapBlack, "a floor item has no mark"},
        {72, 70, 0xFFFFFF, "the arrow at facing 3 is upright"},
        {72, 82, 0x00FF00, ""},
    });

    g->entities[1].direction = 7;  // turned by 180 degrees
    draw();
    EXPECT_EQ(rgb(72, 70), 0x00FF00u);
    EXPECT_EQ(rgb(72, 82), 0xFFFFFFu);
}

TEST_F(MinimapPixels, PlayersMarksLieOverMonstersAndMonstersOverNpcsWhateverTheirIds) {
    ASSERT_NO_FATAL_FAILURE(solid("ui_cut/map_mark_red.png", 8, 8, 0xFFFF0000u));
    ASSERT_NO_FATAL_FAILURE(solid("ui_cut/map_mark_grey.png", 8, 8, 0xFFC8C8C8u));
    ASSERT_NO_FATAL_FAILURE(solid("ui_cut/map_mark_blue.png", 8, 8, 0xFF0000FFu));
    // Right of the player: a player, a monster and an NPC in that id order, on one place.
    put(20, KindPlayer, 4.2f, 0);
    put(21, KindMonster, 4.2f, 0);
    put(22, KindNpc, 4.2f, 0).lookId = 4;
    // Left: the other way round, the NPC first; below: the monster first.
    put(30, KindNpc, -4.2f, 0).lookId = 4;
    put(31, KindMonster, -4.2f, 0);
    put(40, KindMonster, 0, -4.2f);
    put(41, KindNpc, 0, -4.2f).lookId = 4;
    draw();
    expectPixels({
        {88, 76, 0x0000FF, "the player's mark on top"},
        {56, 76, 0xFF0000, "the monster's over the NPC's"},
        {72, 92, 0xFF0000, "the monster's over the NPC's of a higher id"},
    });
}

}  // namespace
}  // namespace kovrane::test
