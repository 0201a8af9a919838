// The map-travel right panel's plain rules: the geometry readers, projection, zoom and centre, glide and
// fade, the mark under a tap, the drop cells and the region title.

#include "travel/MapTravel.h"
#include "travel/MapTravelView.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// Origin and box zero, scale 16: a cell (cx, cy) lands at ((cx - cy) * 2, cx + cy).
MapInfo mtvPlainInfo(int32_t tile, int32_t cols, int32_t rows) {
    // Scale, box and origin keep MapInfo's own defaults. A test that needs other geometry sets
    // those fields after the call.
    MapInfo m;
    m.loaded = true;
    m.tile = tile;
    m.cols = cols;
    m.rows = rows;
    return m;
}

// The area starts as the single cell (x, y), so the marker and the area's box fall on one point. A
// test that needs a wide area must set areaX1 to areaY2 itself, since changing x or y later leaves
// them behind.
Ground mtvGround(uint32_t id, int32_t map, int32_t x, int32_t y, bool boss = false) {
    Ground g;
    g.id = id;
    g.mapId = map;
    g.x = g.areaX1 = g.areaX2 = x;
    g.y = g.areaY1 = g.areaY2 = y;
    g.boss = boss;
    return g;
}

}  // namespace

TEST(MapTravelViewRules, LayoutAtWidth1280) {
    // The left edge comes from centring: (1280 - 940) / 2 = 170. The panel starts 354 right of
    // that, at 524, and the view is the panel less 10 on each side: 564 - 20 = 544 and 404 - 20 =
    // 384.
    const MapTravelViewRects r = mapTravelViewRects(1280);  // w 940, x0 170
    EXPECT_EQ(r.panel, (Rect{524, 96, 564, 404}));
    EXPECT_EQ(r.view, (Rect{534, 106, 544, 384}));
    EXPECT_EQ(r.title, (Rect{548, 114, 516, 24}));
    EXPECT_EQ(r.toggle, (Rect{924, 114, 144, 46}));
    EXPECT_EQ(r.dropList, (Rect{550, 172, 512, 308}));
    // The bar lies inside the list, not beside it: both end at x 1062, and the bar is 2 shorter at
    // the top and at the bottom.
    EXPECT_EQ(r.dropBar, (Rect{1057, 174, 5, 304}));
    EXPECT_TRUE(r.mapArea.contains(524, 96));
    // The area is half open. 524 + 564 = 1088 is the first x outside and 96 + 404 = 500 the first
    // y outside, so the last pixel taken is (1087, 499).
    EXPECT_TRUE(r.mapArea.contains(1087, 499));
    EXPECT_FALSE(r.mapArea.contains(1088, 200));
    EXPECT_FALSE(r.mapArea.contains(600, 500));
    // A narrow screen keeps the title at least 160 wide.
    EXPECT_EQ(mapTravelViewRects(500).title.w, 160);
}

TEST(MapTravelViewRules, ReadsInfoAndWorldOrStaysUnloaded) {
    // The last two box numbers reach none of the fields checked below. The scale is given here, so
    // the default of 16 plays no part.
    const auto info = nlohmann::json::parse(R"({"tile": 256, "cols": 4, "rows": 3, "scale": 8, "box": [32, 64, 9, 9]})");
    const auto world = nlohmann::json::parse(R"({"ox": 1.5, "oy": -2})");
    const MapInfo m = readMapInfo(info, world);
    EXPECT_TRUE(m.loaded);
    EXPECT_EQ(m.tile, 256);
    EXPECT_EQ(m.cols, 4);
    EXPECT_EQ(m.rows, 3);
    EXPECT_FLOAT_EQ(m.scale, 8);
    EXPECT_FLOAT_EQ(m.boxX, 32);
    EXPECT_FLOAT_EQ(m.boxY, 64);
    EXPECT_FLOAT_EQ(m.originX, 1.5f);
    EXPECT_FLOAT_EQ(m.originY, -2);

    // The scale is expected on refused input too, because a refusal does not reset it: it stays 16
    // when the file names none and takes the file's value when it does.
    struct Case {
        const char* info;
        const char* world;
        bool loaded;
        float scale;
    };
    // The first row is a good pair without a scale. Each later row spoils one thing in it: a field
    // left out, a wrong type, a short box, a zero, or a document that is not an object. None of
    // these may throw; the reader answers with loaded false.
    const Case cases[] = {
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": [0, 0, 1, 1]})", R"({"ox": 0, "oy": 0})", true, 16},
        {R"({"cols": 4, "rows": 3, "box": [0, 0, 1, 1]})", R"({"ox": 0, "oy": 0})", false, 16},
        {R"({"tile": 256, "cols": 4, "rows": 3})", R"({"ox": 0, "oy": 0})", false, 16},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": [0, 0, 1]})", R"({"ox": 0, "oy": 0})", false, 16},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": ["0", 0, 1, 1]})", R"({"ox": 0, "oy": 0})", false, 16},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": {"a": 0}})", R"({"ox": 0, "oy": 0})", false, 16},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": [0, 0, 1, 1]})", R"({"ox": 0})", false, 16},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": [0, 0, 1, 1]})", R"({"ox": "0", "oy": 0})", false, 16},
        {R"({"tile": 256, "cols": 4, "rows": 3, "box": [0, 0, 1, 1]})", R"([1, 2])", false, 16},
        {R"({"tile": 256, "rows": 3, "box": [0, 0, 1, 1]})", R"({"ox": 0, "oy": 0})", false, 16},
        {R"({"tile": "256", "cols": 4, "rows": 3, "box": [0, 0, 1, 1]})", R"({"ox": 0, "oy": 0})", false, 16},
        {R"({"tile": 256, "cols": 4, "rows": 0, "box": [0, 0, 1, 1]})", R"({"ox": 0, "oy": 0})", false, 16},
        {R"({"tile": 256, "cols": 4, "rows": 3, "scale": 0, "box": [0, 0, 1, 1]})", R"({"ox": 0, "oy": 0})", false, 0},
        {R"([256, 4, 3])", R"({"ox": 0, "oy": 0})", false, 16},
        {"null", R"({"ox": 0, "oy": 0})", false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info) + " / " + c.world);
        const MapInfo got = readMapInfo(nlohmann::json::parse(c.info), nlohmann::json::parse(c.world));
        EXPECT_EQ(got.loaded, c.loaded);
        EXPECT_FLOAT_EQ(got.scale, c.scale);
    }
}

TEST(MapTravelViewRules, ProjectsCellsAndWorldPositions) {
    // Scale, box and origin all differ from the plain values, so a term left out of the projection
    // or given the wrong sign shows in the result.
    MapInfo m = mtvPlainInfo(256, 4, 4);
    m.scale = 8;
    m.boxX = 32;
    m.boxY = 64;
    m.originX = 1;
    m.originY = 2;
    const MapPoint cell = projectCell(m, 10, 2);
    // The numbers fit x = ((cx - cy) * 32 - originX * 64 - boxX) / scale = (256 - 64 - 32) / 8 =
    // 20, and y = ((cx + cy) * 16 + originY * 64 - boxY) / scale = (192 + 128 - 64) / 8 = 32.
    EXPECT_FLOAT_EQ(cell.x, 20);
    EXPECT_FLOAT_EQ(cell.y, 32);
    const MapPoint own = projectWorld(m, 5, 1);
    // World units count 64 each and y runs the other way: x = ((5 - 1) * 64 - 32) / 8 = 28, y =
    // ((2 - 1) * 64 - 64) / 8 = 0.
    EXPECT_FLOAT_EQ(own.x, 28);
    EXPECT_FLOAT_EQ(own.y, 0);
    MapView v;
    v.zoom = 2;
    v.centreX = 100;
    v.centreY = 50;
    v.screenX = 300;
    v.screenY = 200;
    const MapPoint s = toScreen(v, MapPoint{140, 30});
    // Zoom is map pixels per screen pixel, so it divides: 300 + (140 - 100) / 2 = 320 and 200 +
    // (30 - 50) / 2 = 190. A larger zoom shows more of the map.
    EXPECT_FLOAT_EQ(s.x, 320);
    EXPECT_FLOAT_EQ(s.y, 190);
}

TEST(MapTravelViewRules, ZoomClamps) {
    const Rect view{0, 0, 500, 384};
    // A tiny area on a 2048 x 2048 map: the floor of 0.75.
    Ground small = mtvGround(1, 7, 500, 500);
    EXPECT_FLOAT_EQ(mapViewFor(mtvPlainInfo(256, 8, 8), &small, 0, 0, view).zoom, 0.75f);
    // The same on a 200 x 150 map (under half the view both ways): 0.5.
    EXPECT_FLOAT_EQ(mapViewFor(mtvPlainInfo(50, 4, 3), &small, 0, 0, view).zoom, 0.5f);
    // A wide area: box 600 x 300 over 0.6 of the view.
    Ground wide = mtvGround(2, 7, 150, 0);
    // 300 cells along x project to 600 x 300 map pixels. The width asks for 600 / (0.6 * 500) = 2
    // and the height for 300 / (0.6 * 384) = 1.3; the larger wins, so the whole box fits.
    wide.areaX1 = 0;
    wide.areaX2 = 300;
    wide.areaY1 = wide.areaY2 = 0;
    EXPECT_FLOAT_EQ(mapViewFor(mtvPlainInfo(256, 16, 16), &wide, 0, 0, view).zoom, 2.0f);
    // Capped where the whole map fits: 1024 x 1024 in 500 x 384 is 1024 / 384.
    wide.areaX2 = 1000;
    // The box is now 2000 wide and would ask for 2000 / 300 = 6.7. The cap takes the larger of
    // 1024 / 500 and 1024 / 384, the zoom at which both sides of the map are in view.
    EXPECT_FLOAT_EQ(mapViewFor(mtvPlainInfo(256, 4, 4), &wide, 0, 0, view).zoom, 1024.0f / 384.0f);
}

TEST(MapTravelViewRules, CentreStaysOnTheMapOrInItsMiddle) {
    const Rect view{10, 20, 500, 384};
    Ground wide = mtvGround(2, 7, 150, 0);
    wide.areaX1 = 0;
    wide.areaX2 = 300;
    // Box 0..600 x 0..300 at zoom 2: the view spans 1000 x 768 map pixels, kept off the map's edge.
    const MapView v = mapViewFor(mtvPlainInfo(256, 16, 16), &wide, 0, 0, view);
    // The box's middle is (300, 150), but half the view's span is 500 x 384 map pixels. Both
    // coordinates are raised to that, or the view would show space beyond the left and top edges.
    EXPECT_FLOAT_EQ(v.centreX, 500);
    EXPECT_FLOAT_EQ(v.centreY, 384);
    // The view's middle on screen includes its offset: 10 + 500 / 2 and 20 + 384 / 2. The min and
    // max fields below keep the area's box, untouched by the shift of the centre.
    EXPECT_FLOAT_EQ(v.screenX, 260);
    EXPECT_FLOAT_EQ(v.screenY, 212);
    EXPECT_FLOAT_EQ(v.minX, 0);
    EXPECT_FLOAT_EQ(v.maxX, 600);
    EXPECT_FLOAT_EQ(v.maxY, 300);
    // A map smaller than the view: its middle.
    Ground small = mtvGround(1, 7, 10, 0);
    // At zoom 0.5 the view spans 250 x 192 map pixels over a map of 200 x 150, so no centre keeps
    // it inside. The ground at (20, 10) then has no pull.
    const MapView m = mapViewFor(mtvPlainInfo(50, 4, 3), &small, 0, 0, view);
    EXPECT_FLOAT_EQ(m.centreX, 100);
    EXPECT_FLOAT_EQ(m.centreY, 75);
}

TEST(MapTravelViewRules, MarkerKeeps72PixelsFromTheBottom) {
    MapInfo m = mtvPlainInfo(256, 16, 16);
    m.originX = -200;  // cells land at ((cx - cy) * 2 + 800, cx + cy + 400)
    m.originY = 100;
    Ground g = mtvGround(3, 7, 100, 100);  // marker (800, 600)
    g.areaX1 = 0;
    g.areaX2 = 100;
    g.areaY1 = 0;
    g.areaY2 = 100;  // box 600..1000 x 400..600
    const Rect view{0, 0, 500, 200};
    const MapView v = mapViewFor(m, &g, 0, 0, view);
    const MapPoint marker = toScreen(v, projectCell(m, 100, 100));
    // The box gives zoom 200 / (0.6 * 200) = 5 / 3. Centred on its middle, y 500, the marker would
    // sit at 100 + 100 / (5 / 3) = 160, lower than 128 allows, so the centre moves down until it
    // is at 128. The zoom is not exact in binary, hence the tolerance.
    EXPECT_NEAR(marker.y, 200 - 72, 0.01);
    EXPECT_NEAR(marker.x, 250, 0.01);
    // Without a ground the own position is the box, with no edge rule.
    const MapView own = mapViewFor(m, nullptr, 0, 0, view);
    EXPECT_FLOAT_EQ(own.zoom, 0.75f);
    EXPECT_FLOAT_EQ(own.centreX, 800);
    EXPECT_FLOAT_EQ(own.centreY, 400);
}

TEST(MapTravelViewRules, GlideEasesOutAndFadeRunsFrom255) {
    const std::array<float, 3> from{1, 100, 200}, to{2, 300, 0};
    // The two ends must match exactly, not nearly, so a finished glide rests on the target itself.
    EXPECT_EQ(glideStep(from, to, 0), from);
    const auto half = glideStep(from, to, 0.5f);  // eased 0.875 of the way
    EXPECT_FLOAT_EQ(half[0], 1.875f);
    EXPECT_FLOAT_EQ(half[1], 275);
    EXPECT_FLOAT_EQ(half[2], 25);
    EXPECT_EQ(glideStep(from, to, 1), to);

    EXPECT_EQ(fadeAlpha(0), 255);
    // 255 * (1 - 90 / 180) = 127.5, rounded to 128. At 180 ms the answer is -1, not 0, which tells
    // the caller that the fade is over.
    EXPECT_EQ(fadeAlpha(90), 128);
    EXPECT_EQ(fadeAlpha(179), 1);
    EXPECT_EQ(fadeAlpha(180), -1);

    // Stamps carry bit 0: one taken on an even tick is 1 ms ahead and counts as no time at all.
    EXPECT_EQ(sinceStamp(10000, 10001), 0u);
    EXPECT_EQ(sinceStamp(10001, 10001), 0u);
    EXPECT_EQ(sinceStamp(10251, 10001), 250u);
    EXPECT_EQ(sinceStamp(5, 0xFFFFFFF1u), 20u);  // across the ticks' wrap
}

TEST(MapTravelViewRules, NearestMarkWithin24Pixels) {
    const MapInfo m = mtvPlainInfo(256, 8, 8);
    MapView v;
    // Centre and screen offset stay zero, so map pixels and tap coordinates are the same in this
    // test.
    v.zoom = 1;
    // Grounds: 0 selected at the tap itself, 1 on another map at the tap, 2 at (0, 20), 3 at (0, 20) too.
    const std::vector<Ground> grounds = {mtvGround(1, 7, 11, 10), mtvGround(2, 8, 11, 11), mtvGround(3, 7, 10, 10),
                                         mtvGround(4, 7, 10, 10)};
    struct Case {
        int32_t x, y, expected;
    };
    // The skipped grounds would otherwise win: a tap at (24, 20) is about 22 from the selected one
    // at (2, 21), and (0, 44) is 22 from the one on map 8 at (0, 22), yet both give -1. Of the two
    // marks at the same spot, the earlier index is returned.
    const Case cases[] = {{23, 20, 2}, {24, 20, -1}, {0, 43, 2}, {0, 44, -1}, {-23, 20, 2}, {0, 20, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(nearestMark(grounds, 0, m, v, c.x, c.y), c.expected);
    }
    // The nearer of two wins over list order.
    std::vector<Ground> two = {mtvGround(1, 7, 50, 50), mtvGround(2, 7, 10, 10), mtvGround(3, 7, 12, 10)};
    EXPECT_EQ(nearestMark(two, 0, m, v, 4, 22), 2);  // ground 3 lands at (4, 22)
    // With no selected ground there is no map to match marks against, so even a direct hit finds
    // nothing.
    EXPECT_EQ(nearestMark(two, -1, m, v, 4, 22), -1);
}

TEST(MapTravelViewRules, DropCellsFillColumnsOf56) {
    // A column takes 56: a cell of 50 and a gap of 6. The seventh needs 7 * 56 + 2 = 394, and a
    // list too narrow for one column still gets one.
    EXPECT_EQ(dropColumns(394), 7);
    EXPECT_EQ(dropColumns(393), 6);
    EXPECT_EQ(dropColumns(10), 1);
    const Rect list{100, 172, 394, 308};
    // The 20 moves cells up and the 30 moves them down: 172 - 20 + 30 = 182. Cell 6 is at 100 + 6
    // * 56 = 436; cell 7 wraps to the first column, 56 lower.
    EXPECT_EQ(dropCellRect(list, 20, 30, 0, 7), (Rect{100, 182, 50, 50}));
    EXPECT_EQ(dropCellRect(list, 20, 30, 6, 7), (Rect{436, 182, 50, 50}));
    EXPECT_EQ(dropCellRect(list, 20, 30, 7, 7), (Rect{100, 238, 50, 50}));
    EXPECT_EQ(dropCellKey(2, 5), 2005);
}

TEST(MapTravelViewRules, StripsALeadingTag) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The tag must start the name and end in a bracket followed by a space. The first such bracket
    // counts, an empty tag is accepted, and without the space the name stays whole.
    const Case cases[] = {{"[보스] 해골왕", "해골왕"}, {"[a] b] c", "b] c"}, {"[] x", "x"},   {"[]", "[]"},
                          {"x [a] b", "x [a] b"},     {"[abc", "[abc"},     {"[a]b", "[a]b"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(stripNamePrefix(c.in), c.out) << c.in;
}

TEST(MapTravelViewRules, RegionTitles) {
    Ground plain = mtvGround(1, 30, 0, 0);
    plain.name = "숲";
    plain.nameZh = "林";
    Ground other = mtvGround(2, 30, 0, 0);
    other.name = "늪";
    Ground boss1 = mtvGround(3, 31, 0, 0, true);
    boss1.name = "[보스] 첫째";
    Ground boss2 = mtvGround(4, 31, 0, 0, true);
    boss2.name = "[보스] 둘째";
    boss2.nameZh = "[首领] 第二";
    // Map 30 has one plain ground here and map 31 two bosses. The later boss gives the title with
    // its tag stripped, while two plain grounds on a map give none and the numbered title is used.
    const std::vector<Ground> one = {plain, boss1, boss2};
    const std::vector<Ground> twoPlain = {plain, other};
    struct Case {
        int32_t map;
        const std::vector<Ground>* grounds;
        bool chinese;
        const char* title;
    };
    const Case cases[] = {
        {1, &one, false, "자멜리아 들판"}, {1, &one, true, "乍莫里原野"}, {26, &one, false, "자멜리아"},
        {26, &one, true, "乍莫里"},        {400, &one, false, "필립포 지역"}, {400, &one, true, "菲利普地区"},
        {56, &one, false, "NEO A.R.K."},   {56, &one, true, "NEO A.R.K."},  {30, &one, false, "숲"},
        {30, &one, true, "林"},            {31, &one, false, "둘째"},       {31, &one, true, "第二"},
        {30, &twoPlain, false, "지역 30"}, {30, &twoPlain, true, "地区 30"}, {99, &one, false, "지역 99"},
    };
    for (const Case& c : cases) EXPECT_EQ(regionTitle(c.map, *c.grounds, c.chinese), c.title) << c.map;
}

}  // namespace kovrane::test
