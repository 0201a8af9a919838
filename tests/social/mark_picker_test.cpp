// The guild mark picker's page layout: pages of 32 positions with "no mark" first, the clamped page, and the
// rects of cells, pill, arrows and buttons in the centred design area.

#include "social/MarkPicker.h"

#include <gtest/gtest.h>

#include <numeric>

namespace kovrane::test {
namespace {

std::vector<int32_t> pickerIds(int32_t count) {
    std::vector<int32_t> ids(static_cast<size_t>(count));
    std::iota(ids.begin(), ids.end(), 101);
    return ids;
}

TEST(MarkPickerLayout, PagesOfThirtyTwoPositionsWithNoMarkFirst) {
    struct Case {
        int32_t ids, page;
        int32_t pages, shownPage;
        std::vector<int32_t> marks;  // of the page's cells, or its first and last when longer than 2
        size_t cells;
    };
    const Case cases[] = {
        {0, 0, 1, 0, {0}, 1},          // an empty table: only "no mark"
        {31, 0, 1, 0, {0, 131}, 32},   // 32 positions fill one page
        {32, 0, 2, 0, {0, 131}, 32},
        {32, 1, 2, 1, {132}, 1},       // the second page shows one mark
        {32, 7, 2, 1, {132}, 1},       // clamped to the last page
        {32, -1, 2, 0, {0, 131}, 32},  // and to the first
        {64, 2, 3, 2, {164}, 1},
    };
    for (const Case& c : cases) {
        const MarkPickerLayout l = markPickerLayout(1136, pickerIds(c.ids), c.page);
        EXPECT_EQ(l.pages, c.pages) << c.ids << " ids";
        EXPECT_EQ(l.page, c.shownPage) << c.ids << " ids, page " << c.page;
        ASSERT_EQ(l.cells.size(), c.cells) << c.ids << " ids, page " << c.page;
        EXPECT_EQ(l.cells.front().mark, c.marks.front());
        EXPECT_EQ(l.cells.back().mark, c.marks.back());
        EXPECT_EQ(l.firstPage, c.shownPage == 0);
        EXPECT_EQ(l.lastPage, c.shownPage == c.pages - 1);
    }
}

TEST(MarkPickerLayout, RectsFollowTheCentredDesignArea) {
    struct Case {
        int32_t viewW, L;
    };
    // L rounds toward zero: -175 / 2 is -87.
    for (const Case& c : {Case{1136, 0}, Case{960, -88}, Case{961, -87}, Case{1600, 232}}) {
        const MarkPickerLayout l = markPickerLayout(c.viewW, pickerIds(40), 0);
        const int32_t L = c.L;
        EXPECT_EQ(l.window, (Rect{L + 168, 43, 800, 554})) << c.viewW;
        ASSERT_EQ(l.cells.size(), 32u);
        EXPECT_EQ(l.cells[0].cell, (Rect{L + 202, 121, 88, 88})) << c.viewW;
        EXPECT_EQ(l.cells[0].tap, (Rect{L + 200, 119, 92, 92})) << c.viewW;
        EXPECT_EQ(l.cells[9].cell, (Rect{L + 294, 213, 88, 88})) << "column 1, row 1";
        EXPECT_EQ(l.cells[31].cell, (Rect{L + 846, 397, 88, 88})) << "column 7, row 3";
        EXPECT_EQ(l.cells[31].tap, (Rect{L + 844, 395, 92, 92}));
        EXPECT_EQ(l.pill, (Rect{L + 202, 529, 164, 42}));
        EXPECT_EQ(l.leftArrow, (Rect{L + 214, 539, 16, 22}));
        EXPECT_EQ(l.leftTap, (Rect{L + 202, 523, 50, 54}));
        EXPECT_EQ(l.rightArrow, (Rect{L + 338, 539, 16, 22}));
        EXPECT_EQ(l.rightTap, (Rect{L + 316, 523, 50, 54}));
        EXPECT_EQ(l.choose, (Rect{L + 582, 523, 170, 54}));
        EXPECT_EQ(l.cancel, (Rect{L + 764, 523, 170, 54}));
    }
}

}  // namespace
}  // namespace kovrane::test
