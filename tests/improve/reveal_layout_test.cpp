// The reveal's plain rules: card rects, the single card's height, the turned test, shakes, stat rows and lines,
// the counting value and the impact flash.

#include "improve/ImproveWindows.h"
#include "improve/RevealConfig.h"
#include "improve/RevealLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kovrane {
namespace {

// Up to five cards stand in a row, with a gap of 14. For ten cards a row is 5 x 128 + 4 x 14 = 696
// wide, so it starts at 568 - 348 = 220. An odd count puts the extra card in the upper row: five
// cards split into three and two, and the two rows are centred separately. One card or none takes
// the large form, whose width is five sevenths of its height, cut to a whole number: 200 gives
// 142.
TEST(RevealCardRect, TwoRowsOrOneLargeCard) {
    struct Case {
        int32_t i, n, singleHeight;
        Rect want;
    };
    // cx 568, the centre of a 1136-wide view with 48-unit insets.
    const Case cases[] = {
        {0, 10, 336, {220, 74, 128, 178}},  {4, 10, 336, {788, 74, 128, 178}}, {5, 10, 336, {220, 276, 128, 178}},
        {9, 10, 336, {788, 276, 128, 178}}, {0, 5, 336, {362, 74, 128, 178}},  {2, 5, 336, {646, 74, 128, 178}},
        {3, 5, 336, {433, 276, 128, 178}},  {4, 5, 336, {575, 276, 128, 178}}, {0, 2, 336, {504, 74, 128, 178}},
        {1, 2, 336, {504, 276, 128, 178}},  {0, 1, 336, {448, 120, 240, 336}}, {0, 1, 200, {497, 188, 142, 200}},
        {0, 1, 201, {497, 187, 143, 201}},  {0, 0, 260, {476, 158, 185, 260}},
    };
    // An odd height shows the rounding: 201 gives y (576 - 201) / 2 = 187, while 200 gives 188.
    for (const Case& c : cases)
        EXPECT_EQ(revealCardRect(c.i, c.n, 568, c.singleHeight), c.want)
            << c.i << " of " << c.n << " h " << c.singleHeight;
}

// The height is the picture's height times the second argument, divided by the UI scale, then held
// between 200 and 336.
TEST(RevealCardRect, TheSingleCardHeightFollowsTheBackPictureAndTheUiScale) {
    EXPECT_EQ(revealSingleCardHeight(0, 1.6f, 1), 336) << "no picture: 356 x 1.6, clamped";
    EXPECT_EQ(revealSingleCardHeight(150, 1.6f, 1), 240);
    EXPECT_EQ(revealSingleCardHeight(150, 1.6f, 1.5f), 200) << "160 is raised to 200";
    EXPECT_EQ(revealSingleCardHeight(130, 1.6f, 1), 208);
    EXPECT_EQ(revealSingleCardHeight(130, 1.6f, 0.01f), 336) << "the scale counts as at least 0.1";
    // The product is about 4.3e10, more than an int32_t holds, so the clamp has to come before the
    // conversion to an integer.
    EXPECT_EQ(revealSingleCardHeight(1 << 30, 4, 0.1f), 336) << "no overflow";
    EXPECT_EQ(revealSingleCardHeight(210, 1.6f, 1), 336);
    // 209 x 1.6 = 334.4, and the fraction is dropped.
    EXPECT_EQ(revealSingleCardHeight(209, 1.6f, 1), 334);
}

TEST(RevealTurned, EveryCardFaceUpItsFlipOverAndNoShow) {
    RevealConfig c;  // flip 0.36 s
    GachaState g;
    // An empty hand has no unturned card, yet it must not count as turned.
    EXPECT_FALSE(revealCardsAllTurned(g, c, 10)) << "no card";
    g.revealCards.resize(3);
    for (RevealCard& card : g.revealCards) card.revealedAt = 9;
    EXPECT_TRUE(revealCardsAllTurned(g, c, 10));
    // A negative time marks a card still face down. It needs its own check, because 10 - (-1) = 11
    // s would otherwise pass for a flip finished long ago.
    g.revealCards[1].revealedAt = -1;
    EXPECT_FALSE(revealCardsAllTurned(g, c, 10)) << "one face down";
    g.revealCards[1].revealedAt = 9.7f;
    EXPECT_FALSE(revealCardsAllTurned(g, c, 10)) << "turned 0.3 s ago";
    g.revealCards[1].revealedAt = 9.6f;
    EXPECT_TRUE(revealCardsAllTurned(g, c, 10)) << "0.4 s ago";
    // Index 0 is a valid show, so testing the index for non-zero would miss the first card.
    g.showIndex = 0;
    EXPECT_FALSE(revealCardsAllTurned(g, c, 10)) << "a single show runs";
}

TEST(RevealShake, DecaysAndStopsAtItsEnd) {
    float x = 0, y = 0;
    addShake(x, y, 0, 0.35f, 9);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 5.4f) << "cos 0 x 9 x 0.6";
    // The offset is added to what x and y already hold, so these three calls must leave the 5.4 as
    // it was. A zero duration has to return early, since the decay divides by it.
    addShake(x, y, -0.01f, 0.35f, 9);
    addShake(x, y, 0.35f, 0.35f, 9);
    addShake(x, y, 0, 0, 9);
    EXPECT_FLOAT_EQ(y, 5.4f) << "before the start, at its end and without a duration nothing moves";
    float hx = 0, hy = 0;
    // The strength falls with the square of the time left: 14 x 0.5 x 0.5 = 3.5.
    addShake(hx, hy, 0.25f, 0.5f, 14);  // k = 0.5: a quarter of the amplitude
    EXPECT_NEAR(hx, std::sin(95 * 0.25f) * 3.5f, 1e-4);
    EXPECT_NEAR(hy, std::cos(70 * 0.25f) * 3.5f * 0.6f, 1e-4);
}

TEST(RevealStatRows, WidthsSplitIntoTwoRowsWhenTheSafeWidthIsShort) {
    // Neighbours are 34 apart: 100 + 50 + 70 + 2 x 34 = 288. The end index is exclusive, so 2 to 2
    // is an empty range and gives 0, not a negative gap.
    EXPECT_EQ(rowWidth({100, 50, 70}, 0, 3), 288);
    EXPECT_EQ(rowWidth({100, 50, 70}, 1, 3), 154);
    EXPECT_EQ(rowWidth({100, 50, 70}, 0, 1), 100);
    EXPECT_EQ(rowWidth({100, 50, 70}, 2, 2), 0);
    const std::vector<int32_t> five(5, 200);  // 1000 + 4 x 34 = 1136
    RevealStatRows rows = splitRevealStatRows(five, 1176);
    EXPECT_FALSE(rows.twoRows) << "1136 fits 1176 - 40";
    EXPECT_EQ(rows.firstRowEnd, 5u);
    // One unit less leaves 1135 for a row of 1136, which forces the split.
    rows = splitRevealStatRows(five, 1175);
    EXPECT_TRUE(rows.twoRows);
    EXPECT_EQ(rows.firstRowEnd, 3u) << "three and two";
    rows = splitRevealStatRows({2000}, 600);
    EXPECT_FALSE(rows.twoRows) << "one line never makes a second row";
}

TEST(RevealStatRows, LinesAndTheirCountedValues) {
    EXPECT_EQ(revealStatLine(StatBonus{104, 5}, 5, false), "받는 데미지 감소 +5%");
    EXPECT_EQ(revealStatLine(StatBonus{33, 120}, 120, false), "HP +120");
    EXPECT_EQ(revealStatLine(StatBonus{1, -3}, -3, true), "力量 +-3");
    // The text shows the counted value passed in, here 2, and not the bonus's own 7. That lets the
    // number run up while the bonus stays unchanged.
    EXPECT_EQ(revealStatLine(StatBonus{105, 7}, 2, true), "追加伤害 +2%");
    EXPECT_EQ(revealCountedValue(100, 0), 0);
    // Half of the 0.35 s has passed, and the count slows towards its end: 1 - 0.5 cubed = 0.875 of
    // the value.
    EXPECT_EQ(revealCountedValue(100, 0.175f), 88) << "87.5 rounds away from zero";
    EXPECT_EQ(revealCountedValue(5, 0.175f), 4);
    EXPECT_EQ(revealCountedValue(100, 0.35f), 100);
    // Past the end the value stays at its target, and a negative one counts the same way.
    EXPECT_EQ(revealCountedValue(-40, 2), -40);
}

TEST(RevealFlash, ColourMovesFiveSixthsToWhiteAndAlphaStartsAtLeastAt250) {
    // Red sits in the lowest byte. Green goes from 196 to 196 + 59 x 5 / 6 = 245 with the fraction
    // dropped. The mask leaves the top byte out of the comparison.
    EXPECT_EQ(revealFlashColour(packTextColor(255, 196, 70)) & 0xFFFFFFu, 255u | 245u << 8 | 224u << 16);
    EXPECT_EQ(revealFlashColour(packTextColor(190, 90, 255)) & 0xFFFFFFu, 244u | 227u << 8 | 255u << 16);
    EXPECT_EQ(revealFlashAlpha(235, 0), 250);
    EXPECT_EQ(revealFlashAlpha(0, 0), 250);
    EXPECT_EQ(revealFlashAlpha(255, 0), 255);
    // The fade is quadratic: 250 x 0.5 x 0.5 = 62.5, cut to 62.
    EXPECT_EQ(revealFlashAlpha(250, 0.5f), 62);
    EXPECT_EQ(revealFlashAlpha(250, 1), 0);
}

TEST(RevealSparks, TheHashIsFixedAndInsideZeroToOne) {
    for (int32_t j = 0; j < 80; ++j) {
        const float h = revealSparkHash(j, 156.466f);
        EXPECT_GE(h, 0);
        EXPECT_LT(h, 1);
        // Exact equality is intended: the same index and seed must give the same value again, so
        // no random state may enter the hash.
        EXPECT_EQ(h, revealSparkHash(j, 156.466f));
    }
    EXPECT_NE(revealSparkHash(1, 156.466f), revealSparkHash(2, 156.466f));
}

}  // namespace
}  // namespace kovrane
