// The map-travel right panel drawn headless: glide and fade on the driven clock, the marks and the tap
// that picks one, the drop view's cells and its two-phase press.

#include "tests/assets/picture_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/support/Harness.h"
#include "tests/ui/window_support.h"
#include "travel/MapTravelView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace kovrane::test {
namespace {

// The area is one cell, which keeps the zoom at its floor of 0.75 in these tests. The level
// decides which band a tap on the mark opens.
Ground mtvsGround(uint32_t id, int32_t map, int32_t x, int32_t y, int32_t level) {
    Ground g;
    g.id = id;
    g.mapId = map;
    g.x = g.areaX1 = g.areaX2 = x;
    g.y = g.areaY1 = g.areaY2 = y;
    g.level = level;
    g.name = "터" + std::to_string(id);
    return g;
}

// Compares each colour channel on its own and ignores alpha. The tolerance absorbs JPEG loss and
// the rounding of blends.
bool mtvsNear(uint32_t argb, int r, int g, int b, int tolerance = 8) {
    return std::abs(static_cast<int>((argb >> 16) & 0xFF) - r) <= tolerance &&
           std::abs(static_cast<int>((argb >> 8) & 0xFF) - g) <= tolerance &&
           std::abs(static_cast<int>(argb & 0xFF) - b) <= tolerance;
}


}  // namespace

// Maps 7 and 8, 1024 x 1024 minimap pixels each (origin and box 0, scale 16: a cell (cx, cy) lands at
// ((cx - cy) * 2, cx + cy)). Ground 5 and 6 on map 7, ground 9 on map 8. Screen 1136 wide: the view is
// 462, 106, 544 x 384, its centre (734, 298).
struct MapTravelViewsDraw : WindowFixture {
    DrivenClock clock;
    PictureContent content;
    std::unique_ptr<HeadlessSdl> sdl = std::make_unique<HeadlessSdl>(1136, 640);

    void SetUp() override {
        WindowFixture::SetUp();
        // An even, nonzero start: a stamp taken now is 10001, one ahead of the clock, and cannot
        // be mistaken for 0, which means that nothing is running.
        clock.advanceMs(10000);
        for (int map : {7, 8}) {
            // An ASSERT inside writeFile only leaves writeFile. The wrapper makes the failure end
            // SetUp as well.
            ASSERT_NO_FATAL_FAILURE(writeFile(content.prepare(mapInfoName(map)), R"({"tile": 256, "cols": 4, "rows": 4, "box": [0, 0, 0, 0]})"));
            ASSERT_NO_FATAL_FAILURE(writeFile(content.prepare(mapWorldName(map)), R"({"ox": 0, "oy": 0})"));
        }
        // Only map 8 gets tiles, all white, so a fade from black can be measured on it. Map 7 has
        // geometry but no picture and stays black, which makes the red mark easy to find.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                ASSERT_NO_FATAL_FAILURE(
                    content.jpg("minimap/MAP0008/t_" + std::to_string(c) + "_" + std::to_string(r) + ".jpg", 256, 256,
                                [](int, int) { return 0xFFFFFFFFu; }));
        ASSERT_NO_FATAL_FAILURE(content.png("ui_cut/map_mark_grey.png", 12, 12, [](int, int) { return 0xFFFF0000u; }));
        MapTravelState& m = mt();
        // Levels 5 and 25 put grounds 5 and 6 in bands 0 and 2, so taking the mark of ground 6
        // must open another band.
        m.grounds = {mtvsGround(5, 7, 300, 200, 5), mtvsGround(6, 7, 310, 202, 25), mtvsGround(9, 8, 60, 40, 5)};
        m.grounds[0].monsters = {GroundMonster{"늑대", "狼", 4}};
        m.selectedGround = 5;
        g->world.map.mapId = 7;
    }
    MapTravelState& mt() { return g->travel.mapTravel; }
    // The flag stands for the window's first frame after opening; the tests pass it by hand
    // because the window itself is not drawn here.
    void draw(bool justOpened = false) {
        drawWindowsOn(*g, sdl->renderer);
        startWindowFrame(*g, sdl->renderer);
        g->drawMapTravelViews(justOpened);
    }
    static void writeFile(const std::string& path, const std::string& text) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
};

TEST_F(MapTravelViewsDraw, SameMapGlidesOver250Ms) {
    draw();
    // With no earlier ground and map to compare, there is nothing to glide or fade from, so the
    // view is placed at once.
    EXPECT_EQ(mt().viewAnimAt, 0u) << "the first draw only takes the pair";
    EXPECT_EQ(mt().fadeAt, 0u);
    EXPECT_EQ(mt().viewGround, 5);
    EXPECT_EQ(mt().viewMap, 7);
    EXPECT_FLOAT_EQ(mt().viewLast[0], 0.75f);
    // viewLast holds zoom, centre x and centre y. Half the view is 544 * 0.75 / 2 = 204 map
    // pixels, so the ground's x of 200 is raised to 204; its y of 500 is well clear of the edge.
    EXPECT_FLOAT_EQ(mt().viewLast[1], 204);  // ground 5 at (200, 500), kept half a view off the map's edge
    EXPECT_FLOAT_EQ(mt().viewLast[2], 500);

    mt().selectedGround = 6;  // at (216, 512)
    draw();  // on an even tick: the stamp (bit 0 set) is 1 ms ahead, and the glide still starts
    EXPECT_EQ(mt().viewAnimAt, clock.ticks() + 1);
    EXPECT_EQ(mt().fadeAt, 0u);
    EXPECT_FLOAT_EQ(mt().viewLast[1], 204);
    clock.advanceMs(126);  // 125 ms after the stamp: eased 0.875 of the way
    draw();
    // 204 + 0.875 * (216 - 204) = 214.5, and y likewise from 500 to 512 gives 510.5.
    EXPECT_FLOAT_EQ(mt().viewLast[1], 214.5f);
    EXPECT_FLOAT_EQ(mt().viewLast[2], 510.5f);
    // Now 249 ms after the stamp: the glide must still be running. The next millisecond completes
    // the 250 and clears the stamp.
    clock.advanceMs(124);
    draw();
    EXPECT_NE(mt().viewAnimAt, 0u);
    clock.advanceMs(1);
    draw();
    EXPECT_EQ(mt().viewAnimAt, 0u);
    EXPECT_FLOAT_EQ(mt().viewLast[1], 216);
    EXPECT_FLOAT_EQ(mt().viewLast[2], 512);
}

TEST_F(MapTravelViewsDraw, AnotherMapFadesFromBlackOver180Ms) {
    draw();
    mt().selectedGround = 9;
    draw();
    ASSERT_EQ(mt().fadeAt, clock.ticks() + 1) << "an even tick: the stamp is 1 ms ahead";
    EXPECT_EQ(mt().viewAnimAt, 0u);
    // At no elapsed time the black cover has alpha 255 and hides the white tile beneath it
    // completely.
    EXPECT_TRUE(mtvsNear(sdl->pixel(734, 298), 0, 0, 0)) << std::hex << sdl->pixel(734, 298);
    clock.advanceMs(91);  // 90 ms after the stamp: alpha 128 over the white tile
    draw();
    // White under black at alpha 128 leaves 255 - 128 = 127 in each channel.
    EXPECT_TRUE(mtvsNear(sdl->pixel(734, 298), 127, 127, 127, 4)) << std::hex << sdl->pixel(734, 298);
    // 91 + 89 ms less the one the stamp was ahead makes 179, where the alpha is 1 and the stamp
    // must still stand.
    clock.advanceMs(89);
    draw();
    EXPECT_NE(mt().fadeAt, 0u) << "179 ms";
    clock.advanceMs(1);
    draw();
    EXPECT_EQ(mt().fadeAt, 0u);
    EXPECT_TRUE(mtvsNear(sdl->pixel(734, 298), 255, 255, 255)) << std::hex << sdl->pixel(734, 298);
}

TEST_F(MapTravelViewsDraw, TheWindowsFirstFrameNeitherGlidesNorFades) {
    draw();
    mt().selectedGround = 9;
    // Both the ground and the map differ from the last draw, which would start a fade; the flag
    // makes the new pair simply replace the old one.
    draw(true);
    EXPECT_EQ(mt().fadeAt, 0u);
    EXPECT_EQ(mt().viewMap, 8);
    mt().selectedGround = 5;
    draw(true);
    EXPECT_EQ(mt().fadeAt, 0u);
    EXPECT_EQ(mt().viewAnimAt, 0u);
}

TEST_F(MapTravelViewsDraw, MarkSitsOnItsCellAndATapWithin24PixelsTakesIt) {
    draw();
    // Ground 6 at (216, 512): screen ((216 - 204) / 0.75 + 734, (512 - 500) / 0.75 + 298).
    EXPECT_TRUE(mtvsNear(sdl->pixel(750, 314), 255, 0, 0)) << std::hex << sdl->pixel(750, 314);
    // The mark covers x 744 to 755 around 750, so 757 shows the bare map again.
    EXPECT_TRUE(mtvsNear(sdl->pixel(757, 314), 0, 0, 0)) << "12 wide, centred";
    // 774 is exactly 24 from the mark, just too far. The click still returns true, since it landed
    // on the panel, but it changes nothing.
    EXPECT_TRUE(g->onMapTravelViewClick(Point{774, 314}));
    EXPECT_EQ(mt().selectedGround, 5);
    EXPECT_TRUE(mt().openBands.empty());
    EXPECT_TRUE(g->onMapTravelViewClick(Point{773, 314}));
    EXPECT_EQ(mt().selectedGround, 6);
    // Ground 6 is level 25 and so in band 2; opening that band makes the new selection visible in
    // the region list.
    EXPECT_EQ(mt().openBands, (std::vector<int32_t>{2}));
}

TEST_F(MapTravelViewsDraw, DropViewAsksLoadsThenFramesRareCellsFirst) {
    // Only the layout width changes; the renderer keeps its 1136 pixels, enough for every pixel
    // read below.
    ScreenMetrics::width = 842;  // w 822, x0 10: the drop list 394 wide, 7 cells a row, at (390, 172)
    mt().dropsAvailable = true;
    draw();
    g->onMapTravelViewClick(Point{10 + 822 - 42, 120});
    EXPECT_FALSE(mt().dropView) << "the toggle's right edge is open";
    // The toggle runs from 646 up to but not including 790, so this is its first pixel and the
    // earlier click was the first one past it.
    ASSERT_TRUE(g->onMapTravelViewClick(Point{10 + 822 - 186, 114}));
    EXPECT_TRUE(mt().dropView);
    const size_t before = link.sent.size();
    draw();
    // The request goes out from the draw, because no drops are stored for the selected ground yet.
    // Until they arrive there are no cells to tap.
    ASSERT_EQ(link.sent.size(), before + 1) << "the drops are asked for";
    EXPECT_TRUE(mt().dropCells.empty());

    GroundDrops drops;
    drops.known = true;
    drops.at = 1;
    // One monster with three rare and five common items makes eight cells, one more than a row of
    // seven holds.
    drops.monsters = {MonsterDrops{{501, 502, 503}, {601, 602, 603, 604, 605}}};
    mt().groundDrops[5] = drops;
    draw();
    ASSERT_EQ(mt().dropCells.size(), 8u);
    EXPECT_EQ(mt().dropCells[6].x, 390 + 6 * 56);
    EXPECT_EQ(mt().dropCells[7].x, 390);
    EXPECT_EQ(mt().dropCells[7].y, 172 + 30 + 56);
    // The key is the monster's index times 1000 plus the cell's index, here 0 * 1000 + 7, and the
    // count runs on from rare to common cells.
    EXPECT_EQ(mt().dropCells[7].key, 7);
    EXPECT_TRUE(mtvsNear(sdl->pixel(390, 202), 232, 184, 74)) << std::hex << sdl->pixel(390, 202);
    EXPECT_TRUE(mtvsNear(sdl->pixel(391, 203), 232, 184, 74)) << "the rare cell's second frame";
    EXPECT_TRUE(mtvsNear(sdl->pixel(390 + 3 * 56, 202), 70, 84, 108)) << "the first common cell";
    EXPECT_TRUE(mtvsNear(sdl->pixel(391 + 3 * 56, 203), 22, 28, 40)) << "a common cell has one frame";
}

TEST_F(MapTravelViewsDraw, TappingTheSelectedDropCellAgainHidesItsTip) {
    ScreenMetrics::width = 842;
    mt().dropsAvailable = true;
    GroundDrops drops;
    drops.known = true;
    drops.monsters = {MonsterDrops{{501}, {601}}};
    mt().groundDrops[5] = drops;
    g->data.items[501] = ItemInfo{};
    g->data.items[601] = ItemInfo{};
    // Set directly, so the toggle plays no part in this test.
    mt().dropView = true;
    draw();
    ASSERT_EQ(mt().dropCells.size(), 2u);
    ASSERT_TRUE(g->onMapTravelViewClick(Point{390 + 56 + 10, 212}));
    EXPECT_TRUE(mt().dropPressed);
    EXPECT_EQ(mt().selectedDropCell, -1) << "selected only at the release";
    // Nothing holds the press, so this draw treats it as released and acts on it. The cell's key
    // is 0 * 1000 + 1, the common item.
    draw();
    EXPECT_EQ(mt().selectedDropCell, 1);
    EXPECT_TRUE(g->ui.itemTip.shown);
    ASSERT_TRUE(g->onMapTravelViewClick(Point{390 + 56 + 10, 212}));
    draw();
    EXPECT_EQ(mt().selectedDropCell, -1);
    EXPECT_FALSE(g->ui.itemTip.shown);
}

}  // namespace kovrane::test
