// The scrolling item grid: its physics on SDL ticks, the press, drag and tap rules with
// the picks they undo, the wheel, the layout and clip, the scroll bar, the new-cells
// highlight and the storage expansion panel with its request.

#include "tests/support/Harness.h"
#include "tests/ui/kit_fixture.h"
#include "tests/ui/window_support.h"
#include "trade/StorageSize.h"
#include "ui/Fill.h"
#include "ui/ItemGrid.h"
#include "ui/Scopes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace kovrane::test {
namespace {

// Negative prices stand for no offer and 0 for a free expansion, as the cases below rely on.
// `mayExpand` is separate from the price, so an offer can exist that this player may not take.
StorageSize storage(int32_t open, int32_t limit, int64_t price, bool mayExpand) {
    StorageSize s;
    s.openCells = open;
    s.cellLimit = limit;
    s.expandPrice = price;
    s.expandable = mayExpand;
    return s;
}

// A resting grid of 60-pixel rows, 8 of 20 visible, updated once at `ticks`.
ItemGrid restingGrid(uint32_t ticks, float scroll = 0) {
    ItemGrid g;
    g.scroll = scroll;
    // The first update takes over the row height and row counts and stamps the time, but moves
    // nothing. That is why a scroll of 100, between two rows, is still 100 when a test starts from
    // it.
    stepItemGrid(g, 60, 8, 20, ticks);
    return g;
}

// --- Physics ---

TEST(ItemGridPhysics, ReleaseKeepsOnlyAFreshDragsSpeedCappedAt4500) {
    // Movement is signed like the pointer: dragging up by 100 gives -100 and a positive velocity,
    // because the content scrolls down.
    struct Case {
        int32_t d;            // pointer movement since the press
        uint32_t dragAfter;   // ms after the press
        uint32_t releaseAfter;  // ms after the drag
        float velocity;
    } cases[] = {
        {-100, 10, 0, 4500},   // 0.5 x 100 / 0.01 = 5000, capped
        {100, 10, 0, -4500},
        {-20, 10, 90, 1000},   // 0.5 x 20 / 0.01; 90 ms old still counts
        {-20, 10, 91, 0},      // 91 ms after the last movement: no glide
        {-7, 10, 0, 0},        // never became a drag
        {-40, 0, 0, 0},        // no time passed: no sample, no speed
    };
    for (const Case& c : cases) {
        // Starting at 300 in a range of 0 to (20 - 8) x 60 = 720 leaves room for 100 pixels either
        // way, so no case runs into the clamp.
        ItemGrid g = restingGrid(1001, 300);
        holdGrid(g, 400, 2000);
        dragGrid(g, c.d, 2000 + c.dragAfter);
        letGoGrid(g, 2000 + c.dragAfter + c.releaseAfter);
        EXPECT_FLOAT_EQ(g.velocity, c.velocity) << c.d << " after " << c.dragAfter << "+" << c.releaseAfter;
        // Both flags must be cleared whatever the speed, also for a press that never became a
        // drag; otherwise the next update would still treat the grid as held.
        EXPECT_EQ(g.dragging, 0);
        EXPECT_EQ(g.moved, 0);
    }
}

TEST(ItemGridPhysics, DragVelocityIsSmoothedOverSamples) {
    ItemGrid g = restingGrid(1001, 300);
    holdGrid(g, 400, 2000);
    // The return value is true just for the call that crosses the 8-pixel threshold. The caller
    // uses that moment to undo the pick, so a second true in the same drag would undo twice.
    EXPECT_TRUE(dragGrid(g, -10, 2010)) << "10 pixels: the press becomes a drag";
    EXPECT_FLOAT_EQ(g.scroll, 310);
    EXPECT_FLOAT_EQ(g.velocity, 500);  // 0.5 x 10 / 0.01
    // Movement counts from the press, not from the last call: -30 after -10 is 20 more pixels, and
    // the scroll is 300 + 30.
    EXPECT_FALSE(dragGrid(g, -30, 2030));
    EXPECT_FLOAT_EQ(g.scroll, 330);
    // The new sample is 20 pixels in 20 ms, 1000 px/s. Half of it plus half of the previous 500
    // gives 750.
    EXPECT_FLOAT_EQ(g.velocity, 0.5f * 20 / 0.02f + 0.5f * 500);
    dragGrid(g, -2000, 2040);
    EXPECT_FLOAT_EQ(g.scroll, 720) << "clamped at (20 - 8) x 60";
}

TEST(ItemGridPhysics, AGlideSettlesOnTheNextRowInItsDirection) {
    // 100 lies below the 240 px/s at which a glide picks its row, so a target appears at once; 300
    // and 2000 must slow down first. The negative speeds check the same going up.
    for (float v : {100.0f, -100.0f, 300.0f, -300.0f, 2000.0f}) {
        ItemGrid g = restingGrid(1001, 100);
        g.target = -1;  // released between rows at speed
        g.velocity = v;
        uint32_t t = 1001;
        float last = g.scroll, expected = -1;
        // The loop runs until a row has been chosen and reached. `expected < 0` keeps it going
        // before a target exists, and 400 frames, 6.4 seconds, bound it if the grid never settles.
        for (int frame = 0; frame < 400 && (g.target >= 0 || g.velocity != 0 || expected < 0); ++frame) {
            t += 16;
            const float before = g.scroll, target = g.target;
            stepItemGrid(g, 60, 8, 20, t);
            // Frames in which the target appears or disappears are left out, since the last step
            // jumps onto the row instead of closing a share of the distance. At 16 ms the share is
            // 18 x 0.016 = 0.288.
            if (target >= 0 && g.target >= 0) {
                EXPECT_NEAR(g.scroll, before + 0.288f * (target - before), 0.001f)
                    << "each frame closes min(18 dt, 1) of the distance";
            }
            // This runs once, in the frame the target first appears, because the boundary ahead
            // depends on where the glide was at that moment.
            if (expected < 0 && g.target >= 0) {
                // Below 240 px/s: the row boundary ahead in the glide's direction.
                expected = 60 * (v > 0 ? std::ceil(g.scroll / 60) : std::floor(g.scroll / 60));
                EXPECT_FLOAT_EQ(g.target, expected) << v << " at " << g.scroll;
                EXPECT_EQ(g.velocity, 0);
            }
            EXPECT_TRUE(v > 0 ? g.scroll >= last : g.scroll <= last) << "never turns back";
            last = g.scroll;
        }
        // Without this check a glide that never chose a row would leave the loop with `expected`
        // at -1 and make the comparisons below meaningless.
        ASSERT_GE(expected, 0) << v;
        EXPECT_FLOAT_EQ(g.scroll, expected) << "lands exactly on the row";
        EXPECT_LT(g.target, 0);
        EXPECT_EQ(g.velocity, 0);
    }
    ItemGrid slow = restingGrid(1001, 100);
    slow.target = -1;
    slow.velocity = 100;
    // 100 px/s for 16 ms moves the grid from 100 to 101.6, and the row ahead is 120.
    stepItemGrid(slow, 60, 8, 20, 1017);
    EXPECT_FLOAT_EQ(slow.target, 120) << "at 1.6 px a frame the next row down";
    slow = restingGrid(1001, 100);
    slow.target = -1;
    slow.velocity = -100;
    // Here the grid moves to 98.4, which is 21.6 from row 120 and 38.4 from row 60. The direction
    // decides, not the distance.
    stepItemGrid(slow, 60, 8, 20, 1017);
    EXPECT_FLOAT_EQ(slow.target, 60) << "though 60 is farther than 120";
}

// With no velocity the scroll is rounded to the nearest row. The frame that picks a far target
// does not move yet; one within 0.75 pixels is taken immediately and leaves no target behind.
TEST(ItemGridPhysics, WithoutSpeedTheNearestRowWins) {
    struct Case {
        float scroll, target, after;
    } cases[] = {
        {100, 120, 100},    // 1.67 rows: the target is row 2, approached from the next frame
        {80, 60, 80},
        {60.5f, -1, 60},    // within 0.75: put on the row at once
        {119.3f, -1, 120},
        {90, 120, 90},      // halves go up
    };
    for (const Case& c : cases) {
        ItemGrid g = restingGrid(1001);
        // The scroll is set after the resting update, so the step below is a normal 16 ms frame
        // and not a first one.
        g.scroll = c.scroll;
        stepItemGrid(g, 60, 8, 20, 1017);
        EXPECT_FLOAT_EQ(g.target, c.target) << c.scroll;
        EXPECT_FLOAT_EQ(g.scroll, c.after) << c.scroll;
        // A snapped grid has arrived, so there is no further travel to check.
        if (c.target < 0) continue;
        // The second frame starts the approach: from 100 towards 120 it covers 0.288 x 20 and
        // reaches 105.76.
        stepItemGrid(g, 60, 8, 20, 1033);
        EXPECT_NEAR(g.scroll, c.scroll + 0.288f * (c.target - c.scroll), 0.01f) << "on its way";
    }
}

// The limit is measured from the stored stamp, which is `ticks | 1` and so is never 0. A grid
// updated at 1000 is stamped 1001: 1401 is exactly 400 ms later and still live, 1402 is 401 ms
// later and snaps.
TEST(ItemGridPhysics, AGridUndrawnFor400msSnapsAndStops) {
    struct Case {
        uint32_t next;
        bool snapped;
    } cases[] = {{1400, false}, {1401, false}, {1402, true}, {5000, true}};
    for (const Case& c : cases) {
        ItemGrid g = restingGrid(1000);  // stamped 1001
        g.scroll = 95;
        g.velocity = 1000;
        g.dragging = 1;
        stepItemGrid(g, 60, 8, 20, c.next);
        if (c.snapped) {
            // 95 / 60 is 1.58 rows, which rounds to row 2 at 120. The drag is dropped as well, so
            // a grid that was hidden while held does not come back still following the pointer.
            EXPECT_FLOAT_EQ(g.scroll, 120) << c.next;
            EXPECT_EQ(g.velocity, 0);
            EXPECT_EQ(g.dragging, 0);
            EXPECT_LT(g.target, 0);
        } else {
            // While the grid is held its velocity of 1000 must not move it; the pointer alone
            // decides the scroll.
            EXPECT_FLOAT_EQ(g.scroll, 95) << "still held";
            EXPECT_EQ(g.dragging, 1);
        }
        EXPECT_EQ(g.updateTicks, c.next | 1u);
    }
    // A default grid has no earlier stamp to measure from. Neither its speed nor its place between
    // rows may cause a jump in the first frame.
    ItemGrid fresh;
    fresh.scroll = 95;
    fresh.velocity = 1000;
    stepItemGrid(fresh, 60, 8, 20, 3000);
    EXPECT_FLOAT_EQ(fresh.scroll, 95) << "the first update moves nothing";
}

TEST(ItemGridPhysics, ShrinkingContentClampsTheScroll) {
    ItemGrid g = restingGrid(1001, 600);
    // With 10 rows the last page begins at (10 - 8) x 60 = 120, so the old 600 is pulled back.
    // With 5 rows the same sum is negative and the lower bound 0 wins.
    stepItemGrid(g, 60, 8, 10, 1017);
    EXPECT_FLOAT_EQ(g.scroll, 120);
    stepItemGrid(g, 60, 8, 5, 1033);
    EXPECT_FLOAT_EQ(g.scroll, 0) << "fewer rows than visible";
    EXPECT_EQ(g.rowHeight, 60);
    // Row positions come from dividing the scroll by the row height, so a height of 0 must not be
    // stored.
    stepItemGrid(g, 0, 8, 5, 1049);
    EXPECT_EQ(g.rowHeight, 1) << "at least 1";
}

TEST(ItemGridPhysics, MovingTest) {
    // The checks build on one grid: each change stays in force for the ones after it, such as the
    // scroll of 120.9 under the velocity checks.
    ItemGrid g = restingGrid(1001, 120);
    EXPECT_FALSE(gridMoving(g));
    g.scroll = 121;
    EXPECT_TRUE(gridMoving(g)) << "between rows";
    g.scroll = 120.9f;
    EXPECT_FALSE(gridMoving(g)) << "trunc(scroll) on a row";
    // Speed counts as motion above 40 px/s in either direction, so 41 moves and -40 does not.
    g.velocity = 41;
    EXPECT_TRUE(gridMoving(g));
    g.velocity = -40;
    EXPECT_FALSE(gridMoving(g));
    g.target = 60;
    EXPECT_TRUE(gridMoving(g));
    // The hold begins while a target of 60 is pending. A held grid still counts as resting until
    // the pointer has moved 8 pixels.
    holdGrid(g, 10, 2000);
    EXPECT_FALSE(gridMoving(g)) << "held and not moved";
    dragGrid(g, 8, 2010);
    EXPECT_TRUE(gridMoving(g));
}

TEST(ItemGridPhysics, WheelNotchesMoveFromTheCurrentTarget) {
    ItemGrid g = restingGrid(1001, 100);
    // A negative notch scrolls down, towards higher rows.
    wheelGrid(g, -1);
    EXPECT_FLOAT_EQ(g.target, 180) << "no target: from the nearest row (120) one row on";
    stepItemGrid(g, 60, 8, 20, 1017);  // on its way
    // One frame brings the scroll to about 123, whose nearest row is still 120. Two more notches
    // counted from there would give 240, so the 300 below proves that they add to the pending
    // target of 180.
    ASSERT_LT(g.scroll, 150);
    wheelGrid(g, -1);
    wheelGrid(g, -1);
    EXPECT_FLOAT_EQ(g.target, 300) << "three notches: three rows past where it was going";
    wheelGrid(g, 10);
    EXPECT_FLOAT_EQ(g.target, 0);
    wheelGrid(g, -30);
    EXPECT_FLOAT_EQ(g.target, 720) << "clamped to the last page";
    // A wheel step takes over from a running glide. Speed left in place would compete with the new
    // target.
    g.velocity = 900;
    wheelGrid(g, 1);
    EXPECT_EQ(g.velocity, 0);
}

TEST(ItemGridPhysics, ScrollToARowBringsItIntoView) {
    // At scroll 120 rows 2 to 9 are in view. A row above goes to the top edge, row 1 to 60; a row
    // below goes to the bottom edge, row 10 to (10 - 8 + 1) x 60 = 180. A visible row sets no
    // target.
    struct Case {
        float scroll;
        int32_t row;
        float target;
    } cases[] = {{120, 0, 0}, {120, 1, 60}, {120, 2, -1}, {120, 9, -1}, {120, 10, 180}, {120, 15, 480}};
    for (const Case& c : cases) {
        ItemGrid g = restingGrid(1001, c.scroll);
        g.velocity = 500;
        scrollGridRow(g, c.row);
        EXPECT_FLOAT_EQ(g.target, c.target) << c.row;
        // The glide is stopped even when the row is already in view and no target is set.
        EXPECT_EQ(g.velocity, 0);
    }
    ItemGrid never;
    scrollGridRow(never, 5);
    EXPECT_LT(never.target, 0) << "a grid never drawn has no rows";
}

// --- Layout, capacities, highlight ---

TEST(ItemGridLayoutRules, MinimumCapacitiesAndTheExpansionRow) {
    // Capacity is the open cells raised to the minimum and cut at the limit. If a price of 0 or
    // more is offered below the limit, one row of 6 is added for the expansion, cut at the limit
    // too: 1198 open cells show 1200, not 1204.
    struct Case {
        StorageSize size;
        int32_t minimum, capacity, shown;
    } cases[] = {
        {storage(10, 1200, 500, true), 48, 48, 54},     // the bank shows 48 before its size is known
        {storage(10, 1200, 500, true), 150, 150, 156},  // the shared storage 150
        {storage(96, 1200, -1, true), 48, 96, 96},      // no price: no expansion row
        {storage(96, 96, 500, true), 48, 96, 96},       // at its limit
        {storage(96, 1200, 0, false), 48, 96, 102},     // free, and shown even to whom may not expand
        {storage(1200, 1200, 500, true), 48, 1200, 1200},
        {storage(1198, 1200, 500, true), 48, 1198, 1200},
        {storage(5000, 1200, 500, true), 48, 1200, 1200},
    };
    for (const Case& c : cases) {
        int32_t capacity = 0, shown = 0;
        storageGridCells(c.size, c.minimum, capacity, shown);
        EXPECT_EQ(capacity, c.capacity) << c.size.openCells << " min " << c.minimum;
        EXPECT_EQ(shown, c.shown) << c.size.openCells << " price " << c.size.expandPrice;
    }
}

TEST(ItemGridLayoutRules, FirstCellAndSubRowOffset) {
    ItemGrid g = restingGrid(1001);
    ItemGridLayout l;
    // The first cell is the whole rows scrolled past times the columns, and the offset is the rest
    // cut to whole pixels. 130.7 is 2 rows and 10 pixels, so the first cell is 12 with 6 columns
    // and 16 with 8; 59.99 is still row 0.
    for (auto [scroll, columns, first, offset] :
         {std::tuple{0.0f, 6, 0, 0}, {130.7f, 6, 12, 10}, {130.7f, 8, 16, 10}, {59.99f, 6, 0, 59}, {60, 6, 6, 0}}) {
        g.scroll = scroll;
        gridScrollLayout(g, columns, l);
        EXPECT_EQ(l.first, first) << scroll;
        EXPECT_EQ(l.offset, offset) << scroll;
    }
    // The clip spans from the first cell to the last with 3 pixels to spare at the sides and 2
    // above and below: x from 17 to 213, y from 18 to 148.
    EXPECT_EQ(gridClipRect(Rect{20, 20, 30, 30}, Rect{180, 116, 30, 30}), (Rect{17, 18, 196, 130}));
}

TEST(ItemGridLayoutRules, SlotFlashFadesOver900ms) {
    // The alpha falls in a straight line from 150 to 0: after 300 of 900 ms a third is gone,
    // leaving 100.
    EXPECT_EQ(slotFlashAlpha(0), 150);
    EXPECT_EQ(slotFlashAlpha(300), 100);
    EXPECT_EQ(slotFlashAlpha(450), 75);
    EXPECT_EQ(slotFlashAlpha(899), 0);  // int(0.167)
    EXPECT_EQ(slotFlashAlpha(900), 0);
    EXPECT_EQ(slotFlashAlpha(90000), 0);
}

TEST(ItemGridLayoutRules, BagCellsAndTheClickHandlersShareTheCount) {
    MetricsGuard guard;
    auto g = worldGame();
    g->items.bagRows = 5;
    g->items.bagRowLimit = 8;
    EXPECT_EQ(g->bagGridCells(), 30) << "no price offered: no expansion row";
    g->items.bagExpandPrice = 0;
    EXPECT_EQ(g->bagGridCells(), 36);
    // 100 rows of 6 cells reach the cap exactly, here with the rows also at their limit.
    g->items.bagRows = g->items.bagRowLimit = 100;
    EXPECT_EQ(g->bagGridCells(), 600);
    // Raising the limit makes another expansion row possible, which would give 606 cells; the cap
    // keeps it at 600.
    g->items.bagRowLimit = 200;
    EXPECT_EQ(g->bagGridCells(), 600) << "at most 600";
}

// --- Pointer, wheel and events ---

// The bank's 48 visible cells: 8 rows of 6, 52 wide, 58 and 54 apart.
constexpr Rect kBankFirst{79, 84, 52, 52}, kBankSecond{79, 138, 52, 52}, kBankLast{79 + 58 * 5, 84 + 54 * 7, 52, 52};

// Drives the bank grid the way a running game does: `frame` registers the grid and its cells,
// `push` sends events through SDL's queue into `handleEvent`. Input finds what the last frame
// registered, so a test that changes the layout needs a frame before its next event.
struct GridInput : WindowFixture {
    HeadlessSdl sdl;  // SDL's event queue
    DrivenClock clock;

    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(10000);
        g->items.bankWindow.open = true;
        // 16 rows with 8 visible at 54 pixels give a scroll range of 0 to 432. The price of -1
        // keeps an expansion row out of the count.
        g->items.bankSize = storage(96, 1200, -1, false);  // 16 rows
        // Each cell holds an item of its own, so a tap on any visible cell has something to pick.
        for (int32_t c = 0; c < 96; ++c) g->items.warehouse[static_cast<size_t>(c)] = ItemRecord{500 + c, 1 + c};
        // Events queued while SDL started up would otherwise be delivered together with the first
        // pushed one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        frame(0);
    }
    // One frame of the bank's grid: every cell still in the clip is a button.
    void frame(int ms = 16) {
        // Time moves before the grid is begun, because `beginItemGrid` steps the physics by the
        // time since the last frame.
        clock.advanceMs(ms);
        // The lists are collected anew each frame. Without clearing them, the grid and regions of
        // earlier frames would pile up and still take input.
        g->ui.frameGrids.clear();
        g->ui.scrollRegions.clear();
        ItemGridLayout l;
        g->beginItemGrid(l, g->items.bankGrid, g->items.bankSize, 48, kBankFirst, kBankSecond, kBankLast, 6);
        // 54 cells are the 8 visible rows and one more, which shows at the bottom while the offset
        // is above 0.
        for (int32_t j = 0; j < 54; ++j) {
            Rect cell{kBankFirst.x + 58 * (j % 6), kBankFirst.y + 54 * (j / 6) - l.offset, 52, 52};
            if (l.first + j < l.shown && !g->cellClippedOut(cell)) PressScope box(*g, cell);
        }
        g->endItemGrid(g->items.bankGrid, l);
        // The regions are registered after the grid, so the wheel test shows that the grid's
        // priority does not come from being last.
        for (ScrollRegion& r : extraRegions) g->scrollRegion(r.rect, r.offset, r.maxOffset, 1, 0, false);
        g->swapTapBoxes();
    }
    void push(SDL_Event e) {
        sdl.pushEvent(e);
        SDL_Event got;
        while (SDL_PollEvent(&got)) g->handleEvent(got);
    }
    SDL_Event wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        return e;
    }
    // SDL reports touches as fractions of the window. The half pixel aims at the pixel's centre,
    // so rounding on the way back to pixels does not land on its neighbour.
    SDL_Event fingerAt(uint32_t type, int x, int y) {
        return finger(type, 3, (static_cast<float>(x) + 0.5f) / static_cast<float>(g->windowW),
                      (static_cast<float>(y) + 0.5f) / static_cast<float>(g->windowH));
    }
    std::vector<ScrollRegion> extraRegions;
};

TEST_F(GridInput, ATapPicksAndA8PixelDragScrollsInsteadOfPicking) {
    // Cell 7 is column 1 of row 1, and 26 is half a cell. The pointer therefore stays over the
    // same button after moving 7 or 8 pixels, and the lost pick below comes from the drag, not
    // from leaving the cell.
    const int x = 79 + 58 + 26, y = 84 + 54 + 26;  // cell 7
    push(mouseButton(true, x, y));
    push(mouseMotion(x, y - 7));
    push(mouseButton(false, x, y - 7));
    // A bank pick is stored as 100000 plus the cell number.
    EXPECT_EQ(g->items.bankSelection, 100007) << "7 pixels: still a tap";
    EXPECT_FLOAT_EQ(g->items.bankGrid.scroll, 0);

    g->items.bankSelection = -1;
    frame();
    push(mouseButton(true, x, y));
    push(mouseMotion(x, y - 8));
    EXPECT_EQ(g->ui.press.stillOver, 0) << "the capture gives no click any more";
    push(mouseButton(false, x, y - 8));
    EXPECT_EQ(g->items.bankSelection, -1) << "a drag picks nothing";
    EXPECT_FLOAT_EQ(g->items.bankGrid.scroll, 8);
    EXPECT_EQ(g->ui.activeGrid, nullptr);
}

TEST_F(GridInput, TheDragUndoesWhatThePressPicked) {
    // These are the values from before the press. `pressItemGrid` must remember them before any
    // cell handler runs, since that handler overwrites them.
    g->items.bankSelection = 100003;
    g->items.quantity = 4;
    g->items.selectedBagCell = 12;
    g->items.dropArmed = true;
    g->ui.doubleTapIndex = 200009;
    // False means that the press was not consumed. The grid is still held and follows a later
    // drag.
    EXPECT_FALSE(g->pressItemGrid({200, 200})) << "a resting grid leaves the press to the cells";
    // What a press on a cell changes, as the windows' press handlers do.
    g->items.bankSelection = 100009;
    g->items.quantity = 10;
    g->items.selectedBagCell = -1;
    g->items.dropArmed = false;
    g->items.expandPanelKind = 1;
    g->trade.sharedStorage.selected = 4;
    g->dragItemGrid({200, 193});
    EXPECT_EQ(g->items.bankSelection, 100009) << "under 8 pixels the pick stands";
    // 200 to 192 is the eighth pixel, where the press becomes a drag and the remembered values
    // return.
    g->dragItemGrid({200, 192});
    EXPECT_EQ(g->items.bankSelection, 100003);
    EXPECT_EQ(g->items.quantity, 4);
    EXPECT_EQ(g->items.selectedBagCell, 12);
    EXPECT_TRUE(g->items.dropArmed);
    EXPECT_EQ(g->items.expandPanelKind, 0);
    EXPECT_EQ(g->trade.sharedStorage.selected, -1);
    // The double-tap cell is cleared and not put back to 200009, so a tap after the drag cannot
    // count as the second half of a double tap.
    EXPECT_EQ(g->ui.doubleTapIndex, -1) << "the last tap is forgotten";
    // A change made during the drag must survive the next movement.
    g->items.bankSelection = 100020;
    g->dragItemGrid({200, 150});
    EXPECT_EQ(g->items.bankSelection, 100020) << "restored once, when the drag starts";
    EXPECT_FLOAT_EQ(g->items.bankGrid.scroll, 50);
    g->releaseItemGrid();
}

TEST_F(GridInput, APressOnAGlidingGridStopsItAndPicksNothing) {
    // Two frames of 16 ms at about 2000 px/s carry the grid well past 20 pixels, so the press
    // below meets it in motion.
    g->items.bankGrid.velocity = 2000;
    frame();
    frame();
    ASSERT_GT(g->items.bankGrid.scroll, 20);
    const int x = 79 + 26, y = 84 + 26;
    push(mouseButton(true, x, y));
    EXPECT_EQ(g->items.bankGrid.velocity, 0) << "the press stops the glide";
    // The press is captured but not over any button: it is used up by stopping the grid, and its
    // release gives no click.
    EXPECT_EQ(g->ui.press.captured, 1);
    EXPECT_EQ(g->ui.press.stillOver, 0);
    push(mouseButton(false, x, y));
    EXPECT_EQ(g->items.bankSelection, -1);
    // The stopped grid may lie between rows. 60 frames, almost a second, let it settle on one.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(std::fmod(g->items.bankGrid.scroll, 54.0f), 0) << "at rest on a row";
    EXPECT_FALSE(g->itemGridMoving(g->items.bankGrid));

    push(mouseButton(true, x, y));
    push(mouseButton(false, x, y));
    // Which row is on top depends on where the glide ended, so any bank cell is accepted.
    EXPECT_GE(g->items.bankSelection, 100000) << "the resting grid lets the tap through";
}

TEST_F(GridInput, ThreeWheelNotchesGoThreeRowsFromTheTarget) {
    // The wheel event carries no position here, so the pointer is moved over the grid first.
    push(mouseMotion(200, 200));
    push(wheel(-1));
    EXPECT_FLOAT_EQ(g->items.bankGrid.target, 54);
    frame();
    ASSERT_GT(g->items.bankGrid.scroll, 0);
    // One frame covers 0.288 x 54 = 15.6 pixels. Below 27 the nearest row is still 0, so counting
    // from the scroll would end at 108 instead of 162.
    ASSERT_LT(g->items.bankGrid.scroll, 27);
    push(wheel(-1));
    push(wheel(-1));
    EXPECT_FLOAT_EQ(g->items.bankGrid.target, 162);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_FLOAT_EQ(g->items.bankGrid.scroll, 162);
    push(wheel(1));
    EXPECT_FLOAT_EQ(g->items.bankGrid.target, 108);
}

TEST_F(GridInput, TheGridTakesTheWheelBeforeARegionBeneathIt) {
    int regionOffset = 0;
    // The region covers the grid and the space to its right, so the same notch can be tried with
    // and without the grid under the pointer.
    extraRegions.push_back(ScrollRegion{Rect{0, 0, 600, 640}, &regionOffset, 1000, 1, 0, 0});
    frame();
    push(mouseMotion(200, 200));
    push(wheel(-1));
    EXPECT_EQ(regionOffset, 0);
    EXPECT_FLOAT_EQ(g->items.bankGrid.target, 54);
    push(mouseMotion(500, 200));  // beside the grid
    push(wheel(-1));
    // One notch moves a plain region by 50 pixels, with no rows to settle on.
    EXPECT_EQ(regionOffset, 50);
}

TEST_F(GridInput, TheItemDetailTextKeepsThePressAndTheWheel) {
    g->ui.itemTip.shown = true;
    extraRegions.push_back(ScrollRegion{Rect{150, 150, 200, 200}, &g->items.itemDetailScroll, 500, 1, 5, 0});
    frame();
    g->ui.itemTip.shown = true;
    // True without an active grid means that the press is swallowed: it neither holds the grid nor
    // reaches the cells under the text.
    EXPECT_TRUE(g->pressItemGrid({200, 200})) << "taken, no grid";
    EXPECT_EQ(g->ui.activeGrid, nullptr);
    push(mouseMotion(200, 200));
    push(wheel(-1));
    EXPECT_LT(g->items.bankGrid.target, 0);
    EXPECT_EQ(g->items.itemDetailScroll, 50);
    g->ui.itemTip.shown = false;
    // With the text hidden the same point holds the grid again, and the press goes on to the cells
    // because the grid is at rest.
    EXPECT_FALSE(g->pressItemGrid({200, 200}));
    EXPECT_EQ(g->ui.activeGrid, &g->items.bankGrid);
}

TEST_F(GridInput, ATouchFlingGlidesAndComesToRestOnARow) {
    // Column 3 ends at x 304 and column 4 begins at 311, so 308 is in the gap.
    const int x = 308, y = 450;  // between two cells: no tap box under the finger
    push(fingerAt(SDL_FINGERDOWN, x, y));
    ASSERT_EQ(g->ui.activeGrid, &g->items.bankGrid);
    // 30 pixels each 10 ms are 3000 px/s. Smoothing starts at half of that and climbs through
    // 1500, 2250 and 2625 to about 2906.
    for (int step = 1; step <= 5; ++step) {
        clock.advanceMs(10);
        push(fingerAt(SDL_FINGERMOTION, x, y - 30 * step));
    }
    EXPECT_NEAR(g->items.bankGrid.scroll, 150, 1);
    // 10 ms after the last movement is well within the 90 ms in which the drag's speed still
    // counts.
    clock.advanceMs(10);
    push(fingerAt(SDL_FINGERUP, x, y - 150));
    EXPECT_EQ(g->ui.activeGrid, nullptr);
    EXPECT_GT(g->items.bankGrid.velocity, 1000) << "about 3000 px/s";
    float last = g->items.bankGrid.scroll;
    for (int i = 0; i < 120; ++i) {
        frame();
        EXPECT_GE(g->items.bankGrid.scroll, last);
        last = g->items.bankGrid.scroll;
    }
    EXPECT_GT(g->items.bankGrid.scroll, 200) << "it glided on";
    EXPECT_EQ(std::fmod(g->items.bankGrid.scroll, 54.0f), 0);
    EXPECT_FALSE(g->itemGridMoving(g->items.bankGrid));

    // A late release: the finger rested 100 ms before letting go.
    push(fingerAt(SDL_FINGERDOWN, x, y));
    clock.advanceMs(10);
    push(fingerAt(SDL_FINGERMOTION, x, y + 60));
    // 100 ms is past the 90 ms limit, so the speed of the last movement is dropped.
    clock.advanceMs(100);
    push(fingerAt(SDL_FINGERUP, x, y + 60));
    EXPECT_EQ(g->items.bankGrid.velocity, 0);
}

TEST_F(GridInput, OnlyGridsDrawnLastFrameTakeInput) {
    // The grid object still has its rows and scroll; being absent from this list is what makes it
    // deaf to input.
    g->ui.frameGrids.clear();
    EXPECT_FALSE(g->pressItemGrid({200, 200}));
    EXPECT_EQ(g->ui.activeGrid, nullptr);
    g->control.pointerPos[0] = g->control.pointerPos[1] = 200;
    EXPECT_FALSE(g->wheelItemGrid(-1));
    frame();
    ASSERT_FALSE(g->ui.frameGrids.empty());
    // A rendered frame in which no window draws the grid.
    ScopedJitter jitter(noJitterBytes());
    // The game borrows the fixture's renderer for one real frame. Its frame target belongs to that
    // renderer, so it is destroyed before the pointer is taken away again.
    g->renderer = sdl.renderer;
    g->windowW = 960;
    g->windowH = 640;
    g->items.bankWindow.open = false;
    g->render();
    g->destroyFrameTarget();
    g->renderer = nullptr;
    EXPECT_TRUE(g->ui.frameGrids.empty());
    EXPECT_FALSE(g->pressItemGrid({200, 200}));
    EXPECT_FALSE(g->wheelItemGrid(-1));
}

TEST_F(GridInput, SidePanelPressesMapIntoTheWindowAndDragAtItsScale) {
    g->items.bankWindow.open = false;
    g->control.mouseInUse = true;
    g->items.inventoryWindow.open = true;
    g->items.inventorySecondPage = true;  // bag-only: only the bag page shows, in panel 1
    g->items.bagRows = 20;
    g->ui.frameGrids.clear();
    // Cell 0, the first cell of the next row and the last visible cell fix the geometry: 6 to a
    // row, and cell 41 ends the seventh row.
    g->beginBagGrid(g->bagCellRect(0), g->bagCellRect(6), g->bagCellRect(41));
    g->endBagGrid();
    const Rect panel = g->sidePanelRect(1);
    Point local;
    EXPECT_EQ(g->sidePanelAt({panel.x + 54, panel.y + 84}, local), 1);
    // Panel distances are scaled up by 439 / 351 and cut to whole pixels: 54 becomes 67 and 84
    // becomes 105.
    EXPECT_EQ(local, (Point{g->equipPanelRect(1).x + 67, g->equipPanelRect(1).y + 105}));
    EXPECT_EQ(g->sidePanelAt({panel.x - 5, panel.y + 84}, local), -1);

    EXPECT_FALSE(g->pressItemGrid({panel.x + 54, panel.y + 84}));
    EXPECT_EQ(g->ui.activeGrid, &g->items.bagScroll);
    EXPECT_FLOAT_EQ(g->ui.gridDragScale, 351.0f / 439.0f) << "the panel is 0.8 of the window, rounded";
    g->dragItemGrid({panel.x + 54, panel.y + 84 - 40});
    // 40 x 439 / 351 is 50.03, hence the tolerance.
    EXPECT_NEAR(g->items.bagScroll.scroll, 50, 0.1) << "40 panel pixels are 50 window pixels";
    g->releaseItemGrid();

    g->control.mouseInUse = false;  // the same point is now the window's own, still on the bag
    EXPECT_TRUE(g->pressItemGrid({panel.x + 54, panel.y + 84})) << "left between rows, it was settling";
    EXPECT_EQ(g->ui.activeGrid, &g->items.bagScroll);
    EXPECT_EQ(g->ui.gridDragScale, 1);
}

TEST_F(GridInput, StorageExpandedEventRaisesRowsFlashesAndScrolls) {
    frame();
    ASSERT_EQ(g->items.bankGrid.rows, 16);
    g->items.expandSentAt = 5;
    // The argument packs the storage kind into the top byte and the new cell count below it: kind
    // 1, now 102 cells.
    g->showEventMessage(175, (1 << 24) | 102);
    EXPECT_EQ(g->items.bankGrid.rows, 18) << "102 / 6 + 1";
    // Row 17 is put at the bottom edge, at 540. With the old 16 rows the last page begins at 432,
    // so the row count has to be raised before scrolling.
    EXPECT_FLOAT_EQ(g->items.bankGrid.target, (17 - 8 + 1) * 54.0f);
    EXPECT_EQ(g->items.slotFlash.kind, 1);
    // The flash starts 6 cells before the new count: 102 - 6 = 96.
    EXPECT_EQ(g->items.slotFlash.firstCell, 96);
    // The answer has arrived, so the wait that blocks a second request ends.
    EXPECT_EQ(g->items.expandSentAt, 0u);

    g->trade.sharedStorage.grid.rows = 30;
    g->trade.sharedStorage.grid.visibleRows = 5;
    g->trade.sharedStorage.grid.rowHeight = 50;
    g->trade.sharedStorage.grid.scroll = 1000;  // rows 20..24 in view
    g->showEventMessage(175, (2 << 24) | 156);
    // 156 / 6 + 1 is 27, less than the 30 rows already known.
    EXPECT_EQ(g->trade.sharedStorage.grid.rows, 30) << "never lowered";
    EXPECT_FLOAT_EQ(g->trade.sharedStorage.grid.target, (26 - 5 + 1) * 50.0f) << "row 26 comes up from below";
    g->trade.sharedStorage.grid.scroll = 1500;  // rows 30..34
    g->showEventMessage(175, (2 << 24) | 156);
    EXPECT_FLOAT_EQ(g->trade.sharedStorage.grid.target, 26 * 50.0f) << "row 26 comes down from above";
    g->trade.sharedStorage.grid.target = -1;
    // Scroll 1100 shows rows 22 to 26, so the wanted row is just inside the bottom edge.
    g->trade.sharedStorage.grid.scroll = 1100;
    g->showEventMessage(175, (2 << 24) | 156);
    EXPECT_LT(g->trade.sharedStorage.grid.target, 0) << "row 26 is in view";

    g->showEventMessage(175, (9 << 24) | 60);
    EXPECT_EQ(g->items.slotFlash.kind, 9) << "an unknown storage scrolls nothing";
}

TEST_F(GridInput, BagExpandedEventScrollsTheBagToItsNewRow) {
    g->items.bagRows = 12;
    g->ui.frameGrids.clear();
    g->beginBagGrid(g->bagCellRect(0), g->bagCellRect(6), g->bagCellRect(41));
    g->endBagGrid();
    ASSERT_EQ(g->items.bagScroll.visibleRows, 7);
    // This event carries a plain row count. Row 13 goes to the bottom of the 7 visible rows, at
    // 420.
    g->showEventMessage(170, 13);
    EXPECT_FLOAT_EQ(g->items.bagScroll.target, (13 - 7 + 1) * 60.0f);
}

// --- Expansion panel clicks and the request ---

struct ExpandClicks : WindowFixture {
    DrivenClock clock;
    const Rect P{33, 4, 439, 632};
    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(20000);
        g->items.bankWindow.open = true;
        // The default offer can be taken: below the limit, allowed, and priced under the 10000 the
        // player has. Each test then changes what it needs to be refused.
        g->items.bankSize = storage(48, 1200, 5000, true);
        g->items.money = 10000;
    }
    bool expand() { return click(300, 340); }  // b = 153: x 260..412, y 316..371
};

TEST_F(ExpandClicks, TheExpansionRowOpensThePanelAndItsButtonSendsOneRequest) {
    g->items.bankGrid.rowHeight = 54;
    g->items.bankGrid.scroll = 54;  // first visible cell 6: visible cell 42 is cell 48
    // The click lands in column 0 of the eighth visible row, which is visible cell 42. With 48
    // open cells, cell 48 is the first of the expansion row.
    click(79 + 10, 84 + 54 * 7 + 10);
    EXPECT_EQ(g->items.expandPanelKind, 1);
    EXPECT_TRUE(expand());
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], frameOf(151, {1}));
    // The raw bytes are checked as well, low byte first. The length of 2 counts the opcode and the
    // kind but not itself.
    EXPECT_EQ(link.sent[0], (Packet{2, 0, 151, 1})) << "u16 length, opcode, u8 kind";
    EXPECT_EQ(g->items.expandPanelKind, 0) << "closed once sent";
    EXPECT_NE(g->items.expandSentAt, 0u);

    // The panel closed after sending and is reopened by hand, so that the time since the request
    // is what stops the second tap.
    g->items.expandPanelKind = 1;
    clock.advanceMs(3999);
    EXPECT_TRUE(expand());
    EXPECT_EQ(link.sent.size(), 1u) << "a second tap within 4000 ms sends nothing";
    EXPECT_EQ(g->items.expandPanelKind, 1) << "and the panel stays";
    // At exactly 4000 ms the wait is over and the same tap sends again.
    clock.advanceMs(1);
    expand();
    EXPECT_EQ(link.sent.size(), 2u);
}

TEST_F(ExpandClicks, RefusedButtonKeepsThePanelAndAClickOutsideClosesIt) {
    struct Case {
        StorageSize size;
        int64_t money;
    } refused[] = {
        {storage(48, 1200, 5000, false), 10000},   // may not expand
        {storage(48, 1200, 5000, true), 4999},     // short of DN
        {storage(48, 1200, -1, true), 10000},      // nothing offered
        {storage(1200, 1200, 5000, true), 10000},  // full
    };
    for (const Case& c : refused) {
        g->items.bankSize = c.size;
        g->items.money = c.money;
        g->items.expandPanelKind = 1;
        // The click is reported as handled even though it is refused, so it does not fall through
        // to the cells behind the panel.
        EXPECT_TRUE(g->clickGridExpand(packClick(300, 340), P));
        EXPECT_TRUE(link.sent.empty());
        EXPECT_EQ(g->items.expandPanelKind, 1);
    }
    // The button begins at x 260 and ends at y 371. One pixel beyond either edge already counts as
    // outside and closes the panel.
    EXPECT_TRUE(g->clickGridExpand(packClick(259, 340), P)) << "left of the button";
    EXPECT_EQ(g->items.expandPanelKind, 0);
    g->items.expandPanelKind = 1;
    g->clickGridExpand(packClick(300, 372), P);
    EXPECT_EQ(g->items.expandPanelKind, 0) << "below the button";
}

TEST_F(ExpandClicks, TheLegionStoragePaysFromItsFunds) {
    g->trade.legionStorage.size = storage(48, 1200, 800, true);
    g->trade.legionStorage.funds = 700;
    g->items.expandPanelKind = 3;
    g->clickGridExpand(packClick(300, 340), P);
    // The player has 10000, more than the price of 800, but kind 3 is paid from the legion's 700.
    EXPECT_TRUE(link.sent.empty()) << "the player's own DN do not count";
    g->trade.legionStorage.funds = 800;
    g->clickGridExpand(packClick(300, 340), P);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], frameOf(151, {3}));

    // The request just sent blocks others for 4000 ms, so the clock must pass that before the next
    // kind is tried.
    clock.advanceMs(5000);
    g->trade.sharedStorage.size = storage(150, 1200, 800, true);
    g->items.expandPanelKind = 2;
    g->clickGridExpand(packClick(300, 340), P);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], frameOf(151, {2}));
    g->items.expandPanelKind = 4;
    g->clickGridExpand(packClick(300, 340), P);
    EXPECT_EQ(link.sent.size(), 2u) << "no such storage";
}

// --- Drawing: clip, scroll bar, highlight, panel ---

constexpr uint32_t kTrack = argb(60, 60, 60), kThumb = argb(240, 240, 240);
constexpr uint32_t kCell = argb(200, 40, 40), kBack = argb(255, 255, 255);
// Cells of 30 pixels stand 32 apart. The last one is column 5 of row 3, which makes 4 visible
// rows.
constexpr Rect kFirst{20, 20, 30, 30}, kSecond{20, 52, 30, 30}, kLast{180, 116, 30, 30};

// Draws onto a small real surface and reads single pixels back. The colours of track, thumb, cell
// and background differ, so one pixel tells what was drawn last at that place.
struct GridDrawing : KitFixture {
    DrivenClock clock;
    ItemGrid grid;
    void SetUp() override {
        KitFixture::SetUp();
        clock.advanceMs(30000);
        ScreenMetrics::width = 320;
        ScreenMetrics::height = 240;
        // The pieces have to be in place before `loadKit` reads them.
        ASSERT_NO_FATAL_FAILURE(kitPiece("win_scroll_track", kTrack));
        ASSERT_NO_FATAL_FAILURE(kitPiece("win_scroll_thumb", kThumb));
        loadKit();
        white();
    }
    void white() {
        SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
        SDL_RenderClear(sdl.renderer);
    }
    // The 48 cells of a 6-column grid of 32-pixel rows, 4 visible.
    ItemGridLayout draw(float scroll) {
        grid.scroll = scroll;
        // A target left from an earlier draw would pull the scroll away from the value the test
        // asks for.
        grid.target = -1;
        ItemGridLayout l;
        // Being full at 48 adds no expansion row: 8 rows, 4 visible, so the scroll ends at 4 x 32
        // = 128.
        game->beginItemGrid(l, grid, storage(48, 48, -1, false), 48, kFirst, kSecond, kLast, 6);
        for (int32_t j = 0; j < 30; ++j) {
            Rect cell{20 + 32 * (j % 6), 20 + 32 * (j / 6) - l.offset, 30, 30};
            if (game->cellClippedOut(cell)) continue;
            SDL_SetRenderDrawColor(sdl.renderer, 200, 40, 40, 255);
            SDL_Rect r{cell.x, cell.y, cell.w, cell.h};
            SDL_RenderFillRect(sdl.renderer, &r);
        }
        game->endItemGrid(grid, l);
        return l;
    }
};

TEST_F(GridDrawing, CellsAreClippedToTheGridAndTheClipIsRestored) {
    ItemGridLayout l = draw(16);
    EXPECT_EQ(l.offset, 16);
    EXPECT_EQ(l.clip, (Rect{17, 18, 196, 130}));
    EXPECT_EQ(px(25, 17), kBack) << "cell 0 begins at y 4: cut at the clip";
    EXPECT_EQ(px(25, 18), kCell);
    // At offset 16 row 4 begins at y 132, and the clip ends at 148, so its upper 16 pixels show.
    EXPECT_EQ(px(25, 147), kCell) << "row 4 peeks in at the bottom";
    EXPECT_EQ(px(25, 148), kBack);
    EXPECT_FALSE(SDL_RenderIsClipEnabled(sdl.renderer)) << "no clip before, none after";

    white();
    SDL_Rect outer{0, 0, 100, 100};
    SDL_RenderSetClipRect(sdl.renderer, &outer);
    draw(0);
    EXPECT_EQ(px(25, 30), kCell);
    // A cell does cover this point, in column 4, but it lies outside the outer 100 x 100 clip. The
    // grid has to intersect its clip with the one it finds, not replace it.
    EXPECT_EQ(px(150, 30), kBack) << "the grid draws only inside the clip it is drawn in (a side panel's)";
    SDL_Rect now{};
    SDL_RenderGetClipRect(sdl.renderer, &now);
    EXPECT_TRUE(SDL_RenderIsClipEnabled(sdl.renderer));
    EXPECT_EQ((Rect{now.x, now.y, now.w, now.h}), (Rect{0, 0, 100, 100}));
    SDL_RenderSetClipRect(sdl.renderer, nullptr);
}

TEST_F(GridDrawing, CellsOutsideTheClipAreSkipped) {
    draw(0);
    struct Case {
        int32_t y;
        bool out;
    } cases[] = {{-12, true}, {-11, false}, {147, false}, {148, true}, {60, false}};
    for (const Case& c : cases) EXPECT_EQ(game->cellClippedOut(Rect{20, c.y, 30, 30}), c.out) << c.y;
    // The tool grid's own rectangle, y 200 to 219, now decides: the cell at 60, visible a moment
    // ago, is out, and the one at 190 reaches into it.
    game->beginToolGrid(Rect{0, 200, 50, 20});
    EXPECT_TRUE(game->cellClippedOut(Rect{20, 60, 30, 30}));
    EXPECT_FALSE(game->cellClippedOut(Rect{20, 190, 30, 30}));
    game->endToolGrid();
}

TEST_F(GridDrawing, TheScrollBarFollowsTheRows) {
    draw(0);
    // {215, 20, 6, 126}: half the rows visible gives a 63-pixel thumb.
    EXPECT_EQ(px(218, 20), kThumb);
    EXPECT_EQ(px(218, 82), kThumb);
    EXPECT_EQ(px(218, 83), kTrack);
    EXPECT_EQ(px(214, 50), kBack);
    white();
    // The thumb has 126 - 63 = 63 pixels to travel, so at the last page it covers y 83 to 145.
    draw(128);  // the last page
    EXPECT_EQ(px(218, 82), kTrack);
    EXPECT_EQ(px(218, 83), kThumb);
    EXPECT_EQ(px(218, 145), kThumb);

    white();
    grid.scroll = 0;
    ItemGridLayout l;
    game->beginItemGrid(l, grid, storage(24, 24, -1, false), 24, kFirst, kSecond, kLast, 6);
    game->endItemGrid(grid, l);
    EXPECT_EQ(px(218, 50), kBack) << "all rows visible: no bar";
}

TEST_F(GridDrawing, NewCellsFlashBlueAndFade) {
    game->items.slotFlash = ItemsState::SlotFlash{2, 150, clock.ticks()};
    clock.advanceMs(450);
    const Rect cell{40, 40, 20, 20};
    game->drawSlotFlash(2, 152, cell);
    const uint32_t p = px(45, 45);
    // Alpha 75 leaves 180 of the white in each channel, and the flash adds about 26 red, 47 green
    // and 75 blue.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 206, 2) << "alpha 75 over white";
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 227, 2);
    EXPECT_EQ(p & 0xFF, 255u);
    // The flash covers cells 150 to 155 of storage 2. These calls miss it by one cell after, by
    // storage and by one cell before.
    game->drawSlotFlash(2, 156, Rect{80, 40, 20, 20});
    game->drawSlotFlash(1, 152, Rect{120, 40, 20, 20});
    game->drawSlotFlash(2, 149, Rect{160, 40, 20, 20});
    EXPECT_EQ(px(85, 45), kBack) << "past the six new cells";
    EXPECT_EQ(px(125, 45), kBack) << "another storage";
    EXPECT_EQ(px(165, 45), kBack);
    clock.advanceMs(450);
    game->drawSlotFlash(2, 150, Rect{200, 40, 20, 20});
    EXPECT_EQ(px(205, 45), kBack) << "over after 900 ms";
}

// A panel rect that puts the whole panel on a 320 x 240 screen: the buttons at y 162..217.
constexpr Rect kPanel{0, -150, 320, 520};

TEST_F(GridDrawing, ExpansionPanelDimsBlocksAndOffersItsButtons) {
    game->items.bankSize = storage(48, 1200, 5000, true);
    game->items.money = 10000;
    game->items.expandPanelKind = 1;
    game->drawExpandPanel(kPanel);
    EXPECT_EQ(px(5, 5), argb(135, 135, 135)) << "black at alpha 120";
    ASSERT_GE(boxes().size(), 4u);
    EXPECT_EQ(boxes()[0].rect, kPanel);
    // The first box covers the whole panel and blocks, so presses beside the buttons cannot reach
    // the cells underneath.
    EXPECT_EQ(boxes()[0].blocker, 1);
    const Rect expand = expandButtonRect(kPanel), cancel = expandCancelRect(kPanel);
    // The buttons leave a gap of 16 pixels around the panel's centre at 160: cancel ends at 152
    // and expand begins at 168.
    EXPECT_EQ(expand, (Rect{168, 162, 94, 56}));
    EXPECT_EQ(cancel, (Rect{58, 162, 94, 56}));
    auto boxAt = [&](Rect r) -> const TapBox* {
        for (const TapBox& b : boxes())
            if (!b.blocker && b.rect == r) return &b;
        return nullptr;
    };
    ASSERT_NE(boxAt(cancel), nullptr);
    ASSERT_NE(boxAt(expand), nullptr);
    EXPECT_EQ(boxAt(expand)->flags, 0) << "allowed: a live button";

    // The first three cases each fail on one condition alone. The last two sit exactly on the edge
    // and pass: a wait of 4000 ms, and money equal to the price.
    struct Case {
        int64_t money;
        bool mayExpand;
        uint32_t sentAgo;  // 0: no request
        bool allowed;
    } cases[] = {{4999, true, 0, false}, {10000, false, 0, false}, {10000, true, 100, false},
                 {10000, true, 4000, true}, {5000, true, 0, true}};
    for (const Case& c : cases) {
        // Boxes are added with each draw, so without clearing the search would find the button of
        // an earlier case.
        boxes().clear();
        game->items.money = c.money;
        game->items.bankSize.expandable = c.mayExpand;
        game->items.expandSentAt = c.sentAgo ? clock.ticks() - c.sentAgo : 0;
        game->drawExpandPanel(kPanel);
        ASSERT_NE(boxAt(expand), nullptr);
        // A refused button is still drawn and keeps its box; the flag alone marks it as not live.
        EXPECT_EQ(boxAt(expand)->flags, c.allowed ? 0 : static_cast<int32_t>(Passive)) << c.money << c.mayExpand;
        if (c.sentAgo == 4000) {
            EXPECT_EQ(game->items.expandSentAt, 0u) << "forgotten after 4000 ms";
        }
    }
}

TEST_F(GridDrawing, ExpansionPanelWithoutAnOfferClosesItself) {
    // The first size has no price, the second is at its limit. In both the panel must leave no
    // dimming and no blocking box behind, or the window would stay covered by a closed panel.
    for (StorageSize size : {storage(48, 1200, -1, true), storage(1200, 1200, 5000, true)}) {
        white();
        boxes().clear();
        game->items.bankSize = size;
        game->items.expandPanelKind = 1;
        game->drawExpandPanel(kPanel);
        EXPECT_EQ(game->items.expandPanelKind, 0);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(px(5, 5), kBack);
    }
    // A kind that belongs to no storage has no offer either and closes the same way.
    game->items.expandPanelKind = 7;
    game->drawExpandPanel(kPanel);
    EXPECT_EQ(game->items.expandPanelKind, 0);
}

}  // namespace
}  // namespace kovrane::test
