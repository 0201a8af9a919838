// Where the rune window and the resonance ring put things, as tables of rectangles and figures.

#include "improve/RuneLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// The window where the inventory puts it on a 1136-wide view with a 48-unit safe inset: X = 649.
constexpr Rect runeLayoutWin{649, 4, 439, 632};

// One table row: the rectangle a layout function returned, the one wanted and a label that names
// the row when it fails.
struct RuneRectCase {
    const char* what;
    Rect got, want;
};

// The wanted figures are absolute, so they hold for this window position. Grid cells are 60 apart
// in six columns: cell 23 is row 3, column 5, at 689 + 5 x 60 = 989 and 162 + 3 x 60 = 342. The
// confirm panel is centred on the window: both have their middle at x 868.5.
TEST(RuneWindowLayout, RectanglesOfTheWindow) {
    const Rect w = runeLayoutWin;
    const std::vector<RuneRectCase> cases = {
        {"tab 0", runeTabRect(w, 0), {665, 70, 128, 46}},
        {"tab 1", runeTabRect(w, 1), {801, 70, 128, 46}},
        {"tab 2", runeTabRect(w, 2), {937, 70, 128, 46}},
        {"page back", runePageButtonRect(w, false), {946, 118, 54, 44}},
        {"page on", runePageButtonRect(w, true), {1004, 118, 54, 44}},
        {"cell 0", runeGridCellRect(w, 0), {689, 162, 56, 56}},
        {"cell 7", runeGridCellRect(w, 7), {749, 222, 56, 56}},
        {"cell 23", runeGridCellRect(w, 23), {989, 342, 56, 56}},
        {"detail", runeDetailRect(w), {679, 404, 379, 128}},
        {"identify", runeIdentifyRect(w), {679, 542, 184, 52}},
        {"action", runeActionRect(w), {874, 542, 184, 52}},
        {"pick 2", runePickCellRect(w, 2), {805, 412, 50, 50}},
        {"charm", runeCharmArea(w), {906, 444, 148, 44}},
        {"blessing", runeBlessingArea(w), {906, 488, 148, 44}},
        {"hero type 2", runeHeroTypeRect(w, 2), {933, 454, 114, 52}},
        {"offer 1", runeOfferRect(w, 1), {687, 472, 177, 52}},
        {"rare box", runeBoxButtonRect(w, false), {872, 412, 177, 52}},
        {"hero box", runeBoxButtonRect(w, true), {872, 472, 177, 52}},
        {"confirm panel", runeConfirmPanelRect(w), {683, 182, 371, 212}},
        {"cancel", runeConfirmCancelRect(w), {707, 316, 153, 56}},
        {"confirm", runeConfirmOkRect(w), {876, 316, 153, 56}},
    };
    for (const RuneRectCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The page count rounds up, and an empty bag still has one page. 24 is the grid's six columns by
// four rows, so a change to the grid has to change this figure too.
TEST(RuneWindowLayout, PagesOfTwentyFour) {
    const std::vector<std::pair<size_t, int32_t>> cases = {{0, 1}, {1, 1}, {24, 1}, {25, 2}, {48, 2}, {49, 3}};
    for (const auto& [size, pages] : cases) EXPECT_EQ(runeBagPageCount(size), pages) << size;
}

// Moving the origin from (33, 4) to (0, 0) shifts the head slot by exactly that much and leaves
// its size alone. Slots run from 0 to 5, and an index outside gives an empty rectangle.
TEST(RingLayout, SlotRectanglesAreDesignBoxesMappedAndRounded) {
    // Origin (33, 4), the inventory's plate.
    const std::vector<RuneRectCase> cases = {
        {"head", runeSlotRectAt(0, 33, 4), {70, 100, 86, 84}},
        {"left arm", runeSlotRectAt(1, 33, 4), {59, 220, 80, 80}},
        {"right leg", runeSlotRectAt(5, 33, 4), {343, 333, 86, 86}},
        {"elsewhere", runeSlotRectAt(0, 0, 0), {37, 96, 86, 84}},
        {"no seventh slot", runeSlotRectAt(6, 33, 4), {}},
        {"no slot -1", runeSlotRectAt(-1, 33, 4), {}},
    };
    for (const RuneRectCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // The ring picture's box keeps its fractions, unlike the slot rectangles, hence the float type
    // and the tolerance.
    const RectF ring = ringDesignRect(ringPictureBox(), 33, 4);
    EXPECT_NEAR(ring.x, 139.667f, 0.01f);
    EXPECT_NEAR(ring.y, 380.444f, 0.01f);
    EXPECT_NEAR(ring.w, 224.889f, 0.01f);
    EXPECT_NEAR(ring.h, 61.333f, 0.01f);
    // The foot point is in whole units. The glow tests below pass the same (253, 407) as the spot
    // the figure stands on.
    EXPECT_EQ(ringFootPoint(33, 4), (Point{253, 407})) << "the design point (265, 458)";
}

TEST(RingLayout, GlowBoxesAndSquaresOnTheFigure) {
    // Head on the plain figure at scale 2.75: (-12, -79) .. (12, -58), truncated.
    const Rect head = ringGlowBox(0, false, 2.75f, 253, 407);
    // Position and size are cut separately. The top is 407 - 217.25 = 189.75, cut to 189, and the
    // height is 21 x 2.75 = 57.75, cut to 57. Subtracting two cut edges would give 58.
    EXPECT_EQ(head, (Rect{220, 189, 66, 57}));
    EXPECT_EQ(ringGlowRadius(head), 64) << "ceil(half of the 87.2 diagonal + 20)";
    // The square has twice the radius as its side and is centred on the box: 220 + 33 - 64 = 189
    // and 189 + 28 - 64 = 153.
    EXPECT_EQ(ringGlowSquare(head), (Rect{189, 153, 128, 128}));
    // Right leg on an overlay 100 units high: (0, -0.44) .. (0.24, 0.02).
    EXPECT_EQ(ringGlowBox(5, true, 100, 253, 407), (Rect{253, 363, 24, 46}));
    // Anchors come in two units: figure units for the plain figure, fractions of the picture's
    // height for an overlay. The flag and the scale passed to ringGlowBox must therefore belong
    // together, 2.75 with the one and 100 with the other.
    EXPECT_EQ(ringAnchor(3, false).ty, -60);
    EXPECT_FLOAT_EQ(ringAnchor(3, true).tx, 0.04f);
}

// A cell is a square of twice the glow's radius. The second starts at 128 + 2 = 130, the third at
// 130 + 40 + 2 = 172, and the width ends with the last cell at 172 + 90 = 262, without a trailing
// gap. An empty box still gets a cell, from the fixed 20 in the radius.
TEST(RingLayout, GlowRowCellsLieSideBySideTwoApart) {
    std::vector<RingGlow> glows(3);
    glows[0].box = {0, 0, 66, 57};   // r 64
    glows[1].box = {0, 0, 0, 0};     // r 20
    glows[2].box = {0, 0, 30, 40};   // r 45
    const RingGlowRow row = ringGlowRow(glows);
    // This has to stop the test on a wrong size, because the next lines index the cells.
    ASSERT_EQ(row.cells.size(), 3u);
    EXPECT_EQ(row.cells[0], (Rect{0, 0, 128, 128}));
    EXPECT_EQ(row.cells[1], (Rect{130, 0, 40, 40}));
    EXPECT_EQ(row.cells[2], (Rect{172, 0, 90, 90}));
    EXPECT_EQ(row.width, 262);
    EXPECT_EQ(row.height, 128);
    // No glows must give width 0, not a gap of minus two.
    EXPECT_EQ(ringGlowRow({}).width, 0);
}

TEST(RingLayout, FlickerAndPulse) {
    struct FlickerCase {
        uint32_t seed;
        float now;
        double want;
    };
    const std::vector<FlickerCase> cases = {
        {40503, 0.0f, 0.964301}, {40503, 1.0f, 0.917849}, {121509, 2.5f, 0.816989}, {324024, 0.04f, 0.874839}};
    for (const FlickerCase& c : cases) EXPECT_NEAR(ringFlicker(c.seed, c.now), c.want, 1e-5) << c.seed << " " << c.now;
    // The time is cut to steps of a twelfth: 1.0 x 12 = 12 and 1.08 x 12 = 12.96 both fall in step
    // 12.
    EXPECT_EQ(ringFlicker(40503, 1.0f), ringFlicker(40503, 1.08f)) << "steady within a twelfth of a second";
    EXPECT_NEAR(ringPulse(0, 0.25f), 1.0f, 1e-5);
    // The cut must come before the squaring, since the square of -1 would give a full pulse here.
    EXPECT_EQ(ringPulse(0, 0.75f), 0.0f) << "the negative half is cut";
    // The first argument shifts the phase by 0.17 of a turn per index, so the slots don't pulse
    // together.
    EXPECT_NEAR(ringPulse(1, 0.0f), 0.7679f, 1e-3) << "sin(2 pi 0.17)^2";
}

TEST(RingLayout, EffectListRowsAndFontSize) {
    const Rect ring{33, 4, 439, 632};
    const int32_t c = 4 + 462 + 16 + 2;  // one resonance line
    // Entries fill two columns, so nine need five rows. The room left is shared among the rows and
    // cut: 73 / 5 = 14. The result is held between 14 and 20, and a height under 17 takes the
    // smaller font.
    const RingEffectLayout nine = ringEffectLayout(9, 4, c);
    EXPECT_EQ(nine.lineHeight, 14) << "73 units over five rows";
    EXPECT_EQ(nine.fontSize, 13);
    // Entries run left to right, then down: index 8 is row 4 in the first column, index 1 is row 0
    // in the second.
    EXPECT_EQ(ringEffectEntryPoint(8, ring, c, nine.lineHeight), (Point{67, c + 4 * 14})) << "the fifth row";
    EXPECT_EQ(ringEffectEntryPoint(1, ring, c, nine.lineHeight), (Point{256, c})) << "the second column";
    const RingEffectLayout two = ringEffectLayout(2, 4, c);
    EXPECT_EQ(two.lineHeight, 20);
    EXPECT_EQ(two.fontSize, 14);
    // With no entries there are no rows to divide by, and the largest line height is used.
    EXPECT_EQ(ringEffectLayout(0, 4, c).lineHeight, 20);
    EXPECT_EQ(ringEffectLayout(8, 4, 4 + 462 + 32 + 2).lineHeight, 14) << "57 over four rows is 14";
    EXPECT_EQ(ringEffectLayout(6, 4, 4 + 462 + 2).fontSize, 14) << "89 over three rows clamps to 20";
    EXPECT_EQ(ringEffectLayout(6, 4, 4 + 462 + 32 + 2).lineHeight, 19) << "57 over three rows";
    EXPECT_EQ(ringEffectLayout(8, 4, 4 + 462 + 2 + 16).lineHeight, 18);
    // 57 / 5 = 11 is under the lower bound, so the bound of 14 wins over the fit.
    EXPECT_EQ(ringEffectLayout(10, 4, 4 + 462 + 32 + 2).fontSize, 13) << "57 over five rows clamps to 14, below 17";
}

}  // namespace
}  // namespace kovrane::test
