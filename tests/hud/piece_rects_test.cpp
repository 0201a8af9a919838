/*
 * Checks where the HUD's pieces land, as plain rectangles without drawing anything. The results
 * depend on shared state: the screen metrics, the layout switch, the active profile with its
 * placements, and the number of buff rows. Each test therefore sets the screen first, then edits a
 * placement through a reference or changes the profile, and asks for the rectangles again. Default
 * places come first, then moved, scaled and hidden pieces, the PC layout and the growth of small
 * tap areas.
 */
#include "hud/HudRects.h"
#include "tests/hud/hud_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

using PieceRects = HudGeometryTest;

constexpr int32_t rectsPlate = static_cast<int32_t>(HudPiece::plate);
// What a removed piece returns: no size, and far outside any screen. The plate's inner parts
// return the same value when the plate is gone.
const Rect rectsHidden{-10000, -10000, 0, 0};

TEST_F(PieceRects, PhoneScreenGoldenRects) {
    phone();  // TI 7, SB 474, SL 37, SR 825, T 40
    EXPECT_EQ(hud::tapSize(), 40);
    struct Case {
        const char* what;
        Rect got, want;
    };
    // Indexes out of range are pulled to the nearest valid one, as with slot 9 and bar -1. Slots
    // stand 46 apart, so slot 5 is at 296 + 5 * 46 = 526.
    const Case cases[] = {
        {"bag", hud::bagRect(), {749, 7, 36, 36}},
        {"minimap", hud::minimapRect(), {37, 23, 104, 104}},
        {"plate", hud::plateRect(), {147, 21, 186, 72}},
        {"pk", hud::pkRect(), {341, 25, 40, 40}},
        {"slot 0", hud::quickSlotRect(0), {296, 426, 40, 40}},
        {"slot 5", hud::quickSlotRect(5), {526, 426, 40, 40}},
        {"slot 9 is slot 5", hud::quickSlotRect(9), {526, 426, 40, 40}},
        {"stick", hud::stickRect(), {67, 269, 160, 160}},
        {"quick 1", hud::quickMenuSlotRect(1), {787, 119, 38, 38}},
        {"mail", hud::mailButtonRect(), {693, 177, 86, 30}},
        {"menu 6", hud::menuRowRect(6), {789, 7, 36, 36}},
        {"menu 2", hud::menuRowRect(2), {629, 7, 36, 36}},
        {"menu 0", hud::menuRowRect(0), {609, 7, 36, 36}},
        {"menu 1", hud::menuRowRect(1), {589, 7, 36, 36}},
        // below the plate and one chip row: max(7 + 128, 21 + 72 + 46 + 6)
        {"party 0", hud::partyRowRect(0), {37, 145, 124, 28}},
        {"party 2", hud::partyRowRect(2), {37, 205, 124, 28}},
        {"portrait", hud::platePortraitRect(), {153, 26, 44, 44}},
        {"level", hud::plateLevelRect(), {286, 23, 42, 16}},
        {"bar 2", hud::plateBarRect(2), {224, 65, 103, 13}},
        {"bar -1 = 0", hud::plateBarRect(-1), {224, 39, 103, 13}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    // A second row of buff chips pushes the party down by 46: 21 + 72 + 2 * 46 + 6 = 191.
    hud::buffRows = 2;
    EXPECT_EQ(hud::partyRowRect(0).y, 7 + 184);
}

TEST_F(PieceRects, BothTouchProfilesShareTheDefaultsButNotThePlacements) {
    phone();
    HudPlacement& p = HudLayout::placement(0, static_cast<int32_t>(HudPiece::stick));
    p.moved = true;
    p.y = 5;
    const Rect moved = hud::stickRect();
    // The anchor stays at the top left, so the stick lands at 37 + 0 and 7 + 5.
    EXPECT_EQ(moved, (Rect{37, 12, 160, 160}));
    // Profile 1 has no placement of its own yet, so the stick is back at the default although
    // profile 0 still holds the move.
    HudLayout::setProfile(1);
    EXPECT_EQ(hud::stickRect(), (Rect{67, 269, 160, 160}));
}

TEST_F(PieceRects, PlateIsKeptInTheSafeAreaAndThePkButtonBesideItsDefault) {
    phone();
    HudPlacement& p = HudLayout::placement(0, rectsPlate);
    p.moved = true;
    // Anchor 2 measures from the right: 825 - 186 + 200 = 839, which is pulled back to 639.
    p.ax = 2;
    p.x = 200;  // dragged past the right edge
    p.y = 600;  // and below the bottom
    EXPECT_EQ(hud::plateRect(), (Rect{825 - 186, 474 - 72, 186, 72}));
    p.x = -900;
    p.y = -50;
    EXPECT_EQ(hud::plateRect(), (Rect{37, 7, 186, 72}));
    // The plate becomes 930 wide in a safe area of 788. Holding the right edge would put x at 825
    // - 930 = -105, so the left edge must win.
    p.s = 5;  // larger than the safe area: the left and top edges hold
    EXPECT_EQ(hud::plateRect(), (Rect{37, 7, 930, 360}));

    // A moved plate leaves the pk button and party rows where the default plate puts them.
    EXPECT_EQ(hud::pkRect(), (Rect{341, 25, 40, 40}));
    EXPECT_EQ(hud::partyRowRect(0).y, 145);
    // Hiding the plate hides its portrait too, but the pk button follows the default plate and
    // stays.
    p.gone = true;
    EXPECT_EQ(hud::plateRect(), rectsHidden);
    EXPECT_EQ(hud::platePortraitRect(), rectsHidden);
    EXPECT_EQ(hud::pkRect(), (Rect{341, 25, 40, 40}));
}

TEST_F(PieceRects, MultiPartPiecesMoveAsOneBlock) {
    phone();
    HudPlacement& p = HudLayout::placement(0, static_cast<int32_t>(HudPiece::qslots));
    p.moved = true;
    p.ax = 0;
    p.ay = 0;
    // The scale applies to size and spacing alike: 40 becomes 60 and 46 becomes 69, which keeps
    // the gaps in proportion.
    p.s = 1.5f;
    // 46 units apart by default, 69 once placed at 1.5
    EXPECT_EQ(hud::quickSlotRect(0), (Rect{37, 7, 60, 60}));
    EXPECT_EQ(hud::quickSlotRect(1), (Rect{37 + 69, 7, 60, 60}));
    EXPECT_EQ(hud::quickSlotRect(5), (Rect{37 + 345, 7, 60, 60}));
    // The menu row and quick-menu column keep their own origins.
    HudPlacement& q = HudLayout::placement(0, static_cast<int32_t>(HudPiece::quickmenu));
    // The anchors place button 0 by its own 38 by 38 size, and the others follow 54 apart below
    // it.
    q.moved = true;
    q.ax = 2;
    q.ay = 2;
    EXPECT_EQ(hud::quickMenuSlotRect(0), (Rect{825 - 38, 474 - 38, 38, 38}));
    EXPECT_EQ(hud::quickMenuSlotRect(3), (Rect{825 - 38, 474 - 38 + 162, 38, 38}));
    // The mail button rides on quick-menu button 2.
    EXPECT_EQ(hud::mailButtonRect(), (Rect{825 - 38 - 94, 474 - 38 + 108 + 4, 86, 30}));
}

TEST_F(PieceRects, PcLayoutUsesThePcDefaults) {
    metrics(1920, 1080, 48, 1.0f);
    // The layout switch and the profile are separate settings, and this test sets both.
    pcLayout = 1;
    HudLayout::setProfile(2);
    EXPECT_EQ(hud::plateRect(), hud::pcPlateRect());
    EXPECT_EQ(hud::minimapRect(), hud::pcMinimapRect());
    EXPECT_EQ(hud::bagRect(), hud::pcMenuButtonRect(2));
    EXPECT_EQ(hud::pkRect(), (Rect{48 + 349, 12 + 180 + 4, 40, 40}));
    EXPECT_EQ(hud::quickSlotRect(3), hud::pcQuickSlotRect(3));
    EXPECT_EQ(hud::quickMenuSlotRect(1), hud::pcQuickMenuRect(1));
    EXPECT_EQ(hud::menuRowRect(4), hud::pcMenuButtonRect(4));
    EXPECT_EQ(hud::partyRowRect(2), hud::pcPartyRowRect(2));
    // The stick uses the same offsets as on the phone, 30 from the left and 205 above the bottom,
    // measured from this screen's edges.
    EXPECT_EQ(hud::stickRect(), (Rect{78, 1066 - 205, 160, 160}));
}

TEST_F(PieceRects, GrowToTapWidensShortSidesOnlyInTouchLayouts) {
    phone();  // T = 40
    EXPECT_EQ(hud::growToTap({100, 100, 20, 60}), (Rect{90, 100, 40, 60}));
    // The missing 7 units are split around the middle and halved in whole numbers, so x and y move
    // by 3, from 100 to 97.
    EXPECT_EQ(hud::growToTap({100, 100, 33, 33}), (Rect{97, 97, 40, 40}));
    EXPECT_EQ(hud::growToTap({100, 100, 50, 50}), (Rect{100, 100, 50, 50}));
    // In the PC layout the rectangle comes back unchanged, even when it is shorter than the tap
    // size.
    pcLayout = 1;
    EXPECT_EQ(hud::growToTap({100, 100, 20, 20}), (Rect{100, 100, 20, 20}));
}

}  // namespace
}  // namespace kovrane::test
