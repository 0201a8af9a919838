// Buff-chip slots, the chip-count solver and its cache, the overflow list and item icons.

#include "assets/GameData.h"
#include "hud/HudBuffRows.h"
#include "hud/HudChatRects.h"
#include "tests/hud/geometry_fixture.h"

namespace kovrane {
namespace {

using BuffRows = HudGeometry;

TEST_F(BuffRows, PcLayoutCountsFifteenAndLimitsByRows) {
    pc(1920, 1080);
    EXPECT_EQ(hud::buffChipCount(), 15);
    const int32_t limits[][2] = {{0, 5}, {1, 5}, {2, 10}, {3, 15}};
    for (const auto& c : limits) {
        hud::buffRows = c[0];
        EXPECT_EQ(hud::buffChipLimit(), c[1]) << c[0] << " rows";
    }
}

TEST_F(BuffRows, TouchCountIsBetweenOneAndTwelve) {
    // The default party row 0 meets chip slot 0's tap box: one slot, never none.
    EXPECT_EQ(hud::buffChipCount(), 1);
    EXPECT_EQ(hud::buffChipLimit(), 1);

    // The placement is part of the key: the party rows gone, all twelve slots fit.
    gone("party");
    EXPECT_EQ(hud::buffChipCount(), 12);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(hud::buffChipPlacedRect(i), (Rect{147 + 40 * i, 97, 40, 46})) << i;
}

TEST_F(BuffRows, KeyInputsRecomputeTheCount) {
    ASSERT_EQ(hud::buffChipCount(), 1);
    hud::buffRows = 2;  // the party rows start lower: the chip row is free up to the pk button's label
    const int32_t twoRows = hud::buffChipCount();
    EXPECT_GT(twoRows, 1);
    hud::buffRows = 1;
    EXPECT_EQ(hud::buffChipCount(), 1);

    // A screen change with the same everything else.
    touch(1400, 485);
    gone("party");
    EXPECT_EQ(hud::buffChipCount(), 12);
    touch(330, 485);
    EXPECT_LT(hud::buffChipCount(), 12) << "chips past the safe right edge do not fit";
}

TEST_F(BuffRows, ChipsBelowOrAboveAPlateThatCoversTheRow) {
    moveTo("plate", 110, 93);  // (147, 100): over the chip row at 97
    ASSERT_EQ(hud::plateRect(), (Rect{147, 100, 186, 72}));
    EXPECT_EQ(hud::buffChipPlacedRect(0), (Rect{147, 176, 40, 46}));
    EXPECT_EQ(hud::buffChipPlacedRect(3), (Rect{267, 176, 40, 46}));

    // Row and plate low on the screen: below would leave the safe area, so above.
    moveTo("buffs", 110, 373);  // row at (147, 380)
    moveTo("plate", 110, 363);  // (147, 370)
    EXPECT_EQ(hud::buffChipPlacedRect(0), (Rect{147, 320, 40, 46}));

    // A screen too short for above as well: the row stays below.
    touch(862, 140);  // SB 129
    moveTo("buffs", 110, 3);
    moveTo("plate", 110, 3);
    const Rect p = hud::plateRect();
    EXPECT_EQ(hud::buffChipPlacedRect(1).y, p.y + p.h + 4);
}

TEST_F(BuffRows, OverflowListUnderThePlusChip) {
    gone("party");
    moveTo("pk", 315, 93);  // (352, 100): slot 5 meets it, its label clears slot 4
    ASSERT_EQ(hud::buffChipCount(), 5);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(hud::buffListCellRect(i, 9), (Rect{147 + 40 * (i % 5), 157 + 46 * (i / 5), 40, 46})) << i;
    EXPECT_EQ(hud::buffListCellRect(0, 2), (Rect{267, 157, 40, 46}));
    EXPECT_EQ(hud::buffListCellRect(1, 2), (Rect{307, 157, 40, 46})) << "the right column under the +N chip";
}

TEST_F(BuffRows, ItemIconPath) {
    GameData data;
    data.items[7].pic = 1044;
    data.items[8].pic = -1;
    EXPECT_EQ(hud::itemIconPath(data, 7), "items/pic1044.png");
    EXPECT_EQ(hud::itemIconPath(data, 8), "");
    EXPECT_EQ(hud::itemIconPath(data, 9), "");
}

}  // namespace
}  // namespace kovrane
