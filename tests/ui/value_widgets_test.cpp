/*
 * Checks the number widgets: formatting with separators, the rolling money display, the quantity
 * stepper, double taps, the bag page pill and title fitting. The first tests call pure functions
 * with tables of values; the later ones run the same rules through a Game, where quantity, money
 * and the last tap are kept between calls. Time is set by hand, through g->now for money and a
 * driven clock for taps, so results do not depend on how fast the test runs.
 */
#include "core/Game.h"
#include "tests/support/Harness.h"
#include "ui/ValueWidgets.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace kovrane::test {
namespace {

TEST(NumberFormat, ThousandsSeparatorsAndSigns) {
    // The sign is no digit, so -999 gets no comma. INT64_MIN has no positive counterpart in 64
    // bits, so simply negating the value would overflow.
    struct Case {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {100, "100"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {1000000, "1,000,000"},
        {-1, "-1"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {-1234, "-1,234"},
        {100000, "100,000"},
        {INT32_MAX, "2,147,483,647"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(MoneyCountUp, EasedStepsOverSixTenthsOfASecond) {
    // Time is cut to 20 steps of 0.03 s and eased with 1 - (1 - t)^3. For d = 0.155 that is step
    // 5, t = 0.25, 1 - 0.421875 = 0.578125, so 1000 + 578 = 1578. The 5 passed below is the
    // settled value, far from both ends so that it is easy to tell apart. The last case has a span
    // of exactly INT64_MAX, the largest that can be subtracted without overflow.
    struct Case {
        int64_t from, to;
        float d;
        int64_t shown;
    } cases[] = {
        {1000, 2000, 0.02f, 1000},  // t = 0
        {1000, 2000, 0.3f, 1875},   // t = 0.5, e = 0.875
        {1000, 2000, 0.155f, 1578},  // t = 0.25, e = 0.578125
        {1000, 2000, 0.59f, 2000},  // t = 0.95, e = 0.999875 -> 999.875 rounds to 1000
        {1000, 2000, 0.6f, 5},      // over: the settled value
        {1000, 2000, -0.1f, 5},     // a clock before the change: settled
        {2000, 1000, 0.3f, 1125},   // counting down
        {0, 4, 0.031f, 1},           // t = 0.05: e = 0.142625 * 4 = 0.5705 -> 1
        {0, 2, 0.185f, 1},           // t = 0.3: e = 0.657 * 2 = 1.314 -> 1
        {0, 1, 0.065f, 0},           // t = 0.1: 0.271 -> 0
        {INT64_MIN / 2, INT64_MAX / 2, 0.0f, INT64_MIN / 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countUpValue(c.from, c.to, c.d, 5), c.shown) << c.from << "->" << c.to << " at " << c.d;
}

TEST(MoneyCountUp, HalvesRoundToEven) {
    // t = 0.5 (d = 0.3): e = 0.875; 0.875 * 4 = 3.5 -> 4, 0.875 * 12 = 10.5 -> 10.
    EXPECT_EQ(countUpValue(0, 4, 0.3f, -1), 4);
    // This is the case that tells the rules apart: rounding halves away from zero would give 11,
    // while 3.5 gives 4 either way.
    EXPECT_EQ(countUpValue(0, 12, 0.3f, -1), 10);
}

TEST(MoneyCountUp, PulseSteps) {
    // The pulse loses a quarter for each full quarter of a second: at 0.3 one has passed, so 0.75.
    // It is 0 from one second on and also for a time before the change.
    struct Case {
        float d, pulse;
    } cases[] = {{0.0f, 1.0f}, {0.1f, 1.0f}, {0.3f, 0.75f}, {0.6f, 0.5f}, {0.9f, 0.25f}, {1.0f, 0.0f}, {-0.5f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(moneyPulse(c.d), c.pulse) << c.d;
}

TEST(QuantityStepper, ButtonLayout) {
    // Buttons stand 48 apart and are 4 narrower than that. The right pair is measured from the
    // row's end, 340 - 2 x 48 = 244, which leaves the middle free. The 300 wide row uses 50, so
    // its right pair starts at 300 - 100 = 200.
    auto b = stepperButtons({100, 20, 240, 40});
    EXPECT_EQ(b[0], (Rect{100, 20, 44, 40}));
    EXPECT_EQ(b[1], (Rect{148, 20, 44, 40}));
    EXPECT_EQ(b[2], (Rect{244, 20, 44, 40}));
    EXPECT_EQ(b[3], (Rect{292, 20, 44, 40}));
    b = stepperButtons({0, 0, 300, 40});
    EXPECT_EQ(b[0].x, 0);
    EXPECT_EQ(b[1].x, 50);
    EXPECT_EQ(b[2].x, 200);
    EXPECT_EQ(b[3].x, 250);
    EXPECT_EQ(b[3].w, 46);
}

TEST(QuantityStepper, StepsAndClamps) {
    // Buttons 0 to 3 are -10, -1, +1 and +10; with hundred set the last one goes to 100 instead of
    // adding, so 5 becomes 100 and not 105. The lower limit of 1 wins over a maximum of 0 or less,
    // and adding to INT32_MAX must not wrap round.
    struct Case {
        int32_t quantity, button, maximum;
        bool hundred;
        int32_t result;
    } cases[] = {
        {5, 0, 50, false, 1}, {15, 0, 50, false, 5}, {5, 1, 50, false, 4}, {1, 1, 50, false, 1},
        {5, 2, 50, false, 6}, {50, 2, 50, false, 50}, {5, 3, 50, false, 15}, {45, 3, 50, false, 50},
        {5, 3, 40, true, 40}, {5, 3, 500, true, 100}, {1, 2, 0, false, 1}, {1, 3, 1, false, 1},
        {1, 2, -5, false, 1}, {INT32_MAX, 2, INT32_MAX, false, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepQuantity(c.quantity, c.button, c.maximum, c.hundred), c.result)
            << c.quantity << " button " << c.button << " max " << c.maximum;
    EXPECT_STREQ(stepperLabel(3, true), "100");
    EXPECT_STREQ(stepperLabel(3, false), "+10");
    EXPECT_STREQ(stepperLabel(0, true), "-10");
}

TEST(QuantityStepper, ClicksHitButtonsAndTheRowTakesEveryClickInside) {
    auto g = std::make_unique<Game>();
    Rect row{100, 20, 240, 40};
    g->items.quantity = 5;
    EXPECT_FALSE(g->clickQuantityStepper({99, 30}, row, 50, false));
    // The row covers y 20 to 59, so 60 is the first line below it.
    EXPECT_FALSE(g->clickQuantityStepper({150, 60}, row, 50, false));
    EXPECT_EQ(g->items.quantity, 5);
    EXPECT_TRUE(g->clickQuantityStepper({300, 30}, row, 50, false));  // +10 (292..335)
    EXPECT_EQ(g->items.quantity, 15);
    // Button -10 ends at 143 and -1 starts at 148. The click is still taken, so a near miss does
    // not go on to something else.
    EXPECT_TRUE(g->clickQuantityStepper({145, 30}, row, 50, false));  // the gap after -10
    EXPECT_EQ(g->items.quantity, 15);
    EXPECT_TRUE(g->clickQuantityStepper({220, 30}, row, 50, false));  // the middle
    EXPECT_EQ(g->items.quantity, 15);
    EXPECT_TRUE(g->clickQuantityStepper({148, 30}, row, 50, false));  // -1
    EXPECT_EQ(g->items.quantity, 14);
    // The last pixel of the button, as 292 + 44 = 336 and 20 + 40 = 60 are outside.
    EXPECT_TRUE(g->clickQuantityStepper({335, 59}, row, 40, true));   // 100, clamped to 40
    EXPECT_EQ(g->items.quantity, 40);
}

TEST(DoubleTap, SameIndexWithin300MsAndAThirdTapStartsAgain) {
    DrivenClock clock;
    // Starts ten seconds in, so the first tap cannot fall within 300 ms of time zero.
    clock.advanceMs(10000);
    auto g = std::make_unique<Game>();
    EXPECT_FALSE(g->isDoubleTap(3));
    // Exactly 300 ms still counts.
    clock.advanceMs(300);
    EXPECT_TRUE(g->isDoubleTap(3));
    // A completed pair is forgotten, so this tap is a first one although it comes soon after.
    clock.advanceMs(100);
    EXPECT_FALSE(g->isDoubleTap(3)) << "a third tap starts again";
    clock.advanceMs(301);
    EXPECT_FALSE(g->isDoubleTap(3)) << "too slow";
    // The slow tap became a new first tap for index 3, so it is the index and not the time that
    // fails here. This tap in turn starts a pair for 4.
    clock.advanceMs(50);
    EXPECT_FALSE(g->isDoubleTap(4)) << "another index";
    clock.advanceMs(50);
    EXPECT_TRUE(g->isDoubleTap(4));
}

TEST(MoneyShown, FirstValueAtOnceThenCountUpFromWhatIsShown) {
    auto g = std::make_unique<Game>();
    g->now = 50.0f;
    g->setShownMoney(1000);
    float pulse = -1;
    EXPECT_EQ(g->moneyShown(&pulse), 1000);
    EXPECT_FLOAT_EQ(pulse, 0) << "no pulse for the first value";
    g->setShownMoney(2000);
    // 50.3125 is exact in a float, so the difference has no rounding error that could shift the
    // step.
    g->now = 50.3125f;  // d = 0.3125: step 10 of 20
    int32_t direction = 0;
    EXPECT_EQ(g->moneyShown(&pulse, &direction), 1875);
    EXPECT_EQ(direction, 1);
    EXPECT_FLOAT_EQ(pulse, 0.75f);
    // A second change in the middle continues from the value on screen.
    g->setShownMoney(500);
    // Starting from 2000 would make the number on screen jump.
    EXPECT_EQ(g->ui.moneyRoll.from, 1875);
    EXPECT_EQ(g->ui.moneyRoll.to, 500);
    g->moneyShown(nullptr, &direction);
    EXPECT_EQ(direction, -1);
    // 0.6875 s after the second change the roll is over and the settled value is shown.
    g->now = 51.0f;
    EXPECT_EQ(g->moneyShown(), 500);
    EXPECT_EQ(g->items.money, 500);
    // The same value again starts nothing.
    g->setShownMoney(500);
    // The time stays that of the change to 500, not 51, so the roll and the pulse do not run
    // again.
    EXPECT_FLOAT_EQ(g->ui.moneyRoll.changedAt, 50.3125f);
}

TEST(PagePill, CountsOccupiedUsableCells) {
    auto g = std::make_unique<Game>();
    // Four rows make 24 usable cells, so the 24 filled below are all of them.
    g->items.bagRows = 4;
    for (int i = 0; i < 24; ++i) {
        g->items.bag[static_cast<size_t>(i)].itemId = 5;
        g->items.bag[static_cast<size_t>(i)].count = 1;
    }
    g->items.bag[30].itemId = 5;  // beyond the usable cells
    g->items.bag[30].count = 1;
    EXPECT_EQ(g->occupiedBagCells(), 24);
    // An item with count 0 and a count without an item both make a cell empty: 24 - 2 = 22.
    g->items.bag[3].count = 0;
    g->items.bag[4].itemId = -1;
    EXPECT_EQ(g->occupiedBagCells(), 22);
    // Taken as it stands, one row of six cells would give 4, since cells 3 and 4 are empty.
    g->items.bagRows = 1;  // clamped to 4 rows
    EXPECT_EQ(g->occupiedBagCells(), 22);
}

TEST(PagePill, PlainLookWithoutTheKitPiece) {
    HeadlessSdl sdl(400, 300);
    auto g = std::make_unique<Game>();
    g->renderer = sdl.renderer;
    SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
    SDL_RenderClear(sdl.renderer);
    g->drawPagePill({100, 100, 116, 32});
    // The fill (6, 12, 22) at alpha 170 over white, and the outline (90, 120, 150) at alpha 200.
    uint32_t inside = sdl.pixel(104, 104);
    // Alpha 170 leaves 85 parts of white: 6 + 249 x 85 / 255 = 89. The margin of 2 allows for
    // rounding in the blend.
    EXPECT_NEAR(static_cast<int>((inside >> 16) & 0xFF), 6 + (255 - 6) * 85 / 255, 2);
    EXPECT_NEAR(static_cast<int>(inside & 0xFF), 22 + (255 - 22) * 85 / 255, 2);
    uint32_t edge = sdl.pixel(100, 110);
    // The outline lies over the fill, whose blue is about 100, and alpha 200 lets 55 parts of it
    // through: 35500 / 255 = 139.
    EXPECT_NEAR(static_cast<int>(edge & 0xFF), (150 * 200 + 100 * 55) / 255, 3);
    // One pixel left of the pill is still white, so the outline stays inside the given rect.
    EXPECT_EQ(sdl.pixel(99, 110) & 0xFFFFFFu, 0xFFFFFFu);
    // The game only borrows the renderer from sdl, so the pointer is dropped before the game goes
    // away.
    g->renderer = nullptr;
}

TEST(TitleFit, ShrinksToSixteenThenFifteen) {
    auto width = [](int32_t size) { return size * 10; };
    EXPECT_EQ(fitTitleSize(24, 300, width), 24);
    EXPECT_EQ(fitTitleSize(24, 200, width), 20);
    EXPECT_EQ(fitTitleSize(21, 160, width), 16);
    EXPECT_EQ(fitTitleSize(21, 159, width), 15);
}

}  // namespace
}  // namespace kovrane::test
