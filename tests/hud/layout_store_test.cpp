#include "hud/HudLayout.h"
#include "tests/hud/hud_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

using LayoutStore = HudGeometryTest;

constexpr int32_t plate = static_cast<int32_t>(HudPiece::plate);
constexpr int32_t qslots = static_cast<int32_t>(HudPiece::qslots);
const Rect hidden{-10000, -10000, 0, 0};

TEST_F(LayoutStore, PlacesAWholePieceByItsAnchorsOffsetsAndSize) {
    phone();  // SL 37, TI 7, SR 825, SB 474
    struct Case {
        HudPlacement p;
        Rect def;
        Rect want;
    };
    const Case cases[] = {
        // not moved: the default as it is
        {HudPlacement{}, {5, 6, 100, 100}, {5, 6, 100, 100}},
        // bottom-right anchors: the default position plays no part, only its size
        {moved(2, 2, -10, -20, 1.5f), {5, 6, 100, 100}, {825 - 150 - 10, 474 - 150 - 20, 150, 150}},
        {moved(2, 2, -10, -20, 1.5f), {600, 300, 100, 100}, {825 - 150 - 10, 474 - 150 - 20, 150, 150}},
        // top-left anchors: offsets from the safe-left edge and the top inset
        {moved(0, 0, 3.4f, 2.6f, 1), {0, 0, 40, 40}, {40, 10, 40, 40}},
        // an unknown anchor counts as right / bottom
        {moved(7, -1, 0, 0, 1), {0, 0, 40, 20}, {785, 454, 40, 20}},
        // centre: 862 / 2 - 101 / 2 = 380.5 rounds away from zero; 485 / 2 - 31 / 2 = 227
        {moved(1, 1, 0, 0, 1.01f), {0, 0, 100, 31}, {381, 227, 101, 31}},
        // a negative half rounds away from zero too: 37 - 40.5 = -3.5 -> -4
        {moved(0, 0, -40.5f, 0, 1), {0, 0, 10, 10}, {-4, 7, 10, 10}},
    };
    for (const Case& c : cases) {
        HudLayout::placement(0, plate) = c.p;
        EXPECT_EQ(HudLayout::place(plate, c.def), c.want) << c.def;
    }
}

TEST_F(LayoutStore, CentreAnchorUsesTheScreenWidthAndRoundsHalvesUp) {
    metrics(960, 640, 48, 1.0f);
    HudLayout::placement(0, plate) = moved(1, 0, 0, 0, 1.01f);
    // 960 / 2 - 101 / 2 = 429.5 -> 430, whatever the safe insets
    EXPECT_EQ(HudLayout::place(plate, {0, 0, 100, 100}).x, 430);
}

TEST_F(LayoutStore, GonePieceIsHiddenWholeAndByPartUnlessADefaultIsComputed) {
    phone();
    HudPlacement p = moved(0, 0, 10, 10, 2);
    p.gone = true;
    HudLayout::placement(0, qslots) = p;
    const Rect piece{296, 426, 40, 40}, part{342, 426, 40, 40};
    EXPECT_EQ(HudLayout::place(qslots, piece), hidden);
    EXPECT_EQ(HudLayout::placeInside(qslots, part, piece), hidden);
    {
        HudLayout::DefaultsScope defaults;
        EXPECT_EQ(HudLayout::place(qslots, piece), piece);
        EXPECT_EQ(HudLayout::placeInside(qslots, part, piece), part);
    }
    EXPECT_EQ(HudLayout::defaultsDepth, 0);
    // A default that throws still lowers the counter, so later pieces are placed again.
    EXPECT_THROW(hud::defaultOf([]() -> Rect { throw 1; }), int);
    EXPECT_EQ(HudLayout::defaultsDepth, 0);
    EXPECT_EQ(HudLayout::place(qslots, piece), hidden);
    // Another profile's placement is not in force.
    HudLayout::setProfile(1);
    EXPECT_EQ(HudLayout::place(qslots, piece), piece);
}

TEST_F(LayoutStore, PartsKeepTheirScaledOffsetFromThePieceOrigin) {
    phone();
    HudLayout::placement(0, qslots) = moved(0, 2, 5, -3, 1.5f);
    const Rect piece{296, 426, 40, 40};
    const Rect whole = HudLayout::place(qslots, piece);
    EXPECT_EQ(whole, (Rect{42, 474 - 60 - 3, 60, 60}));
    // 46 units right of the default left edge: 69 right of the placed edge.
    EXPECT_EQ(HudLayout::placeInside(qslots, {342, 426, 40, 40}, piece), (Rect{whole.x + 69, whole.y, 60, 60}));
    // Above the piece's origin, a part goes above the placed origin too.
    EXPECT_EQ(HudLayout::placeInside(qslots, {296, 416, 21, 10}, piece),
              (Rect{whole.x, whole.y - 15, 32, 15}));
    // A part whose default is hidden is placed by the same rule as every other part.
    EXPECT_EQ(HudLayout::placeInside(qslots, hidden, piece), (Rect{42 - 15444, 411 - 15639, 0, 0}));
    // An unmoved piece's part is its default.
    HudLayout::placement(0, qslots) = HudPlacement{};
    EXPECT_EQ(HudLayout::placeInside(qslots, {342, 426, 40, 40}, piece), (Rect{342, 426, 40, 40}));
}

TEST_F(LayoutStore, PlacementLookupClampsProfilesAndHandsOutASpareForUnknownPieces) {
    EXPECT_EQ(&HudLayout::placement(5, 3), &HudLayout::placement(2, 3));
    EXPECT_EQ(&HudLayout::placement(-4, 3), &HudLayout::placement(0, 3));
    HudPlacement& spare = HudLayout::placement(0, 22);
    spare.gone = true;
    spare.moved = true;
    const HudPlacement& again = HudLayout::placement(1, -1);
    EXPECT_FALSE(again.gone);
    EXPECT_FALSE(again.moved);
    EXPECT_EQ(again.s, 1.0f);
    // An unknown piece is never placed.
    EXPECT_EQ(HudLayout::place(22, {1, 2, 3, 4}), (Rect{1, 2, 3, 4}));

    HudLayout::setProfile(-1);
    EXPECT_EQ(HudLayout::profile(), 0);
    HudLayout::setProfile(9);
    EXPECT_EQ(HudLayout::profile(), 2);
}

TEST_F(LayoutStore, PieceIndexMatchesIdsExactly) {
    for (int32_t i = 0; i < hudPieceCount; ++i) EXPECT_EQ(HudLayout::pieceIndex(hudPieceTable[i].id), i);
    EXPECT_EQ(HudLayout::pieceIndex("pknear"), 21);
    EXPECT_EQ(HudLayout::pieceIndex("Minimap"), -1);
    EXPECT_EQ(HudLayout::pieceIndex("skill"), -1);
    EXPECT_EQ(HudLayout::pieceIndex(""), -1);
}

TEST_F(LayoutStore, HashSeesProfileAndPlacementsAtTheirResolution) {
    const uint64_t neutral = HudLayout::hash();
    HudLayout::placement(0, plate) = moved(0, 0, 10.0f, 20.0f, 1.0f);
    const uint64_t base = HudLayout::hash();
    EXPECT_NE(base, neutral);

    struct Case {
        HudPlacement p;
        bool same;
    };
    const Case cases[] = {
        {moved(0, 0, 10.04f, 20.0f, 1.0f), true},   // below 0.1 units
        {moved(0, 0, 10.0f, 19.96f, 1.0f), true},
        {moved(0, 0, 10.0f, 20.0f, 1.004f), true},  // below 0.01 of size
        {moved(0, 0, 10.1f, 20.0f, 1.0f), false},
        {moved(0, 0, 10.0f, 20.1f, 1.0f), false},
        {moved(0, 0, 10.0f, 20.0f, 1.01f), false},
        {moved(1, 0, 10.0f, 20.0f, 1.0f), false},
        {moved(0, 2, 10.0f, 20.0f, 1.0f), false},
    };
    for (const Case& c : cases) {
        HudLayout::placement(0, plate) = c.p;
        EXPECT_EQ(HudLayout::hash() == base, c.same) << c.p.x << " " << c.p.y << " " << c.p.s;
    }
    HudLayout::placement(0, plate) = moved(0, 0, 10.0f, 20.0f, 1.0f);
    HudLayout::placement(0, plate).gone = true;
    EXPECT_NE(HudLayout::hash(), base);
    HudLayout::placement(0, plate).gone = false;
    EXPECT_EQ(HudLayout::hash(), base);

    // Another profile's placements leave the current hash alone; a change of profile does not.
    HudLayout::placement(1, plate) = moved(2, 2, 1, 1, 2);
    EXPECT_EQ(HudLayout::hash(), base);
    HudLayout::setProfile(2);
    EXPECT_NE(HudLayout::hash(), neutral);
    HudLayout::setProfile(1);
    const uint64_t p1 = HudLayout::hash();
    EXPECT_NE(p1, base);
}

TEST_F(LayoutStore, HashIsSeededFnvOverTheCurrentProfile) {
    // The value other caches key on: seeded 1469598103934665603 plus the profile, 154 values mixed.
    uint64_t h = 1469598103934665603ull + 1;
    for (int32_t i = 0; i < hudPieceCount; ++i)
        for (int64_t v : {0, 0, 0, 0, 0, 0, 100}) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
    HudLayout::setProfile(1);
    EXPECT_EQ(HudLayout::hash(), h);
}

TEST_F(LayoutStore, PlatePartRectMapsTheDesignBox) {
    struct Case {
        Rect plate;
        Rect design;
        Rect want;
    };
    const Case cases[] = {
        {{10, 20, 186, 72}, {6, 5, 44, 44}, {16, 25, 44, 44}},      // identity at design size
        {{10, 20, 186, 72}, {77, 44, 0, 0}, {87, 64, 1, 1}},        // a size of 0 becomes 1
        {{0, 0, 372, 144}, {77, 18, 103, 13}, {154, 36, 206, 26}},  // twice the size
        {{0, 0, 325, 125}, {139, 2, 42, 16}, {242, 3, 73, 27}},     // truncating products
        {hidden, {6, 5, 44, 44}, hidden},                           // a hidden plate stays hidden
    };
    for (const Case& c : cases)
        EXPECT_EQ(hud::platePartRect(c.plate, c.design.x, c.design.y, c.design.w, c.design.h), c.want)
            << c.plate << " " << c.design;
}

TEST_F(LayoutStore, PkFrameAreaKeepsOnlyAVisibleRectAndItsFloor) {
    hud::setPkFrameArea({100, 40, 200, 50});
    EXPECT_EQ(hud::pkFrameRect, (Rect{100, 40, 200, 50}));
    EXPECT_EQ(hud::pkFrameFloor, 96);
    for (Rect bad : {Rect{100, 40, 0, 50}, Rect{100, 40, 200, 0}, hidden, Rect{5, -9000, 20, 20}}) {
        hud::setPkFrameArea({100, 40, 200, 50});
        hud::setPkFrameArea(bad);
        EXPECT_EQ(hud::pkFrameRect, Rect{}) << bad;
        EXPECT_EQ(hud::pkFrameFloor, 0) << bad;
    }
}

TEST_F(LayoutStore, SafeAreaFollowsTheScale) {
    phone();
    const hud::SafeArea a = hud::safeArea();
    EXPECT_EQ(a.left, 37);
    EXPECT_EQ(a.top, 7);
    EXPECT_EQ(a.right, 825);
    EXPECT_EQ(a.bottom, 474);
    metrics(960, 640, 0, 1.0f);
    EXPECT_EQ(safeBottomEdge(), 626);  // 14 exactly, not 15
    EXPECT_EQ(hud::safeArea().top, 8);
}

}  // namespace
}  // namespace kovrane::test
