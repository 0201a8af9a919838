#include "core/Game.h"
#include "hud/HudPieceRects.h"
#include "hud/Minimap.h"
#include "tests/hud/hud_support.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "tests/world/FakeContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// The minimap: what info.json counts as a description, the tiles a view meets, the description asked again
// while it is on its way, and the tap that opens and closes the overview map.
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

}  // namespace
}  // namespace kovrane::test
