// The death window's place and the revive request: where the window sits for the feet anchor, which
// taps the button takes, and one ReviveRequest per 3 s on the driven clock.

#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "travel/Revive.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// The expected places fit these steps: x centres the 400 wide window, and y is the rounded feet
// plus 36, held to 486 so that 8 stay free under its 146 height. Feet at 460 would give 496, so
// 486. Feet at 478 still leave 8 between, but at 479 the window goes above the head, to the
// rounded top less 158 (250 gives 92, 300.5 gives 143), and not higher than 8.
TEST(ReviveRules, WindowPlaceForTheFeet) {
    struct Case {
        const char* what;
        int32_t width, height;
        float feet, top;
        Rect expected;
    } cases[] = {
        {"room below the feet", 1136, 640, 400, 250, {368, 436, 400, 146}},
        {"rounded feet", 1136, 640, 399.5f, 250, {368, 436, 400, 146}},
        {"last row with room", 1136, 640, 450, 250, {368, 486, 400, 146}},
        {"pushed up to the bottom edge", 1136, 640, 460, 250, {368, 486, 400, 146}},
        {"still below the feet", 1136, 640, 478, 250, {368, 486, 400, 146}},
        {"above the head", 1136, 640, 479, 250, {368, 92, 400, 146}},
        {"above the head, rounded top", 1136, 640, 500, 300.5f, {368, 143, 400, 146}},
        {"never above y 8", 1136, 640, 500, 100, {368, 8, 400, 146}},
        {"no anchor: the screen's middle", 960, 640, -1, -1, {280, 356, 400, 146}},
        {"odd width and height halve down", 961, 641, -1, -1, {280, 356, 400, 146}},
    };
    for (const Case& c : cases) EXPECT_EQ(reviveRectFor(c.width, c.height, c.feet, c.top), c.expected) << c.what;

    // reviveRect takes no arguments: it reads these two anchors and the screen's size, and must
    // agree with the first case of the table. The button then lies 90 right of and 74 below the
    // window's corner.
    reviveAnchorY = 400;
    reviveAnchorTop = 250;
    MetricsGuard guard;
    ScreenMetrics::width = 1136;
    ScreenMetrics::height = 640;
    EXPECT_EQ(reviveRect(), (Rect{368, 436, 400, 146}));
    EXPECT_EQ(reviveButtonRect(reviveRect()), (Rect{458, 510, 220, 56}));
}

// The first argument is the tick of the last request, with 0 for none, and the second is the
// present tick. A request at 5000 blocks up to 7999, and 8000 is free again.
TEST(ReviveRules, WaitAfterARequest) {
    EXPECT_FALSE(reviveWaiting(0, 0));
    EXPECT_FALSE(reviveWaiting(0, 100));
    EXPECT_TRUE(reviveWaiting(5000, 5000));
    EXPECT_TRUE(reviveWaiting(5000, 7999));
    EXPECT_FALSE(reviveWaiting(5000, 8000));
    // The sum wraps round to 2743, yet the unsigned difference is still 2999, so the wait must
    // hold across the counter's overflow.
    EXPECT_TRUE(reviveWaiting(0xFFFFFF00u, 0xFFFFFF00u + 2999));
    // The first two bytes are the length, low byte first, counting what follows them: here just
    // the message byte 0x18.
    EXPECT_EQ(reviveRequestPacket(), (Packet{0x01, 0x00, 0x18}));
}

// The player's own entity is dead here, with 0 of 100 HP, and the window has a feet anchor, so a
// tap on the button is taken unless a test changes one of these.
struct ReviveTaps : ::testing::Test {
    MetricsGuard guard;
    DrivenClock clock;
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    Rect button;

    void SetUp() override {
        link.install(*g);
        // Moves the clock off zero, since a last request at tick 0 reads as none sent. That start
        // is tested on its own below.
        clock.advanceMs(20000);
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        reviveAnchorY = 400;
        reviveAnchorTop = 250;
        // Worked out after the size and the anchors are set, because reviveRect reads them.
        button = reviveButtonRect(reviveRect());
        g->ownId = 5;
        g->entities[5] = Entity{};
        g->maxHp = 100;
        g->hp = 0;
    }
    // Counts exact revive packets, so other traffic would not be mistaken for a request.
    size_t revives() const {
        size_t n = 0;
        for (const Packet& p : link.sent) n += p == Packet{0x01, 0x00, 0x18};
        return n;
    }
};

TEST_F(ReviveTaps, ButtonEdges) {
    const Rect b = button;
    // The points lie one pixel beyond each side. The right and bottom edges are exclusive: x + 219
    // and y + 55 are the last pixels that still hit.
    const Point outside[] = {{b.x - 1, b.y}, {b.x + 220, b.y}, {b.x, b.y - 1}, {b.x, b.y + 56}};
    for (const Point& p : outside) EXPECT_FALSE(g->tapRevive(p)) << p.x << "," << p.y;
    EXPECT_EQ(revives(), 0u);
    EXPECT_TRUE(g->tapRevive({b.x + 219, b.y + 55}));
    EXPECT_EQ(revives(), 1u);
    EXPECT_TRUE(g->tapRevive({b.x, b.y}));  // taken while waiting, nothing sent
    EXPECT_EQ(revives(), 1u);
}

// The clock runs 20000 (sent), 21000 and 22999 (waiting), 23000 (sent), 23500 (waiting from the
// second request). Taps during the wait are taken but must not prolong it, or 23000 would still be
// blocked.
TEST_F(ReviveTaps, OneRequestPerThreeSeconds) {
    const Point p{button.x + 10, button.y + 10};
    EXPECT_TRUE(g->tapRevive(p));
    EXPECT_EQ(g->travel.lastReviveAt, clock.ticks());
    clock.advanceMs(1000);
    EXPECT_TRUE(g->tapRevive(p));
    clock.advanceMs(1999);
    EXPECT_TRUE(g->tapRevive(p));
    EXPECT_EQ(revives(), 1u);
    clock.advanceMs(1);
    EXPECT_TRUE(g->tapRevive(p));
    EXPECT_EQ(revives(), 2u);
    clock.advanceMs(500);
    EXPECT_TRUE(g->tapRevive(p));
    EXPECT_EQ(revives(), 2u);
    EXPECT_EQ(link.sent.size(), 2u);
}

// One condition is broken at a time and the others are put back, so each refusal has a single
// cause.
TEST_F(ReviveTaps, OnlyWhileDead) {
    const Point p{button.x + 10, button.y + 10};
    g->hp = 1;
    EXPECT_FALSE(g->tapRevive(p));
    g->hp = 0;
    g->maxHp = 0;  // HP not known yet: not dead
    EXPECT_FALSE(g->tapRevive(p));
    g->maxHp = 100;
    g->screen = 1;
    EXPECT_FALSE(g->tapRevive(p));
    EXPECT_EQ(revives(), 0u);
    // A refused tap must not start the wait either, or the first real one would be swallowed.
    EXPECT_EQ(g->travel.lastReviveAt, 0u);
}

// "None sent" is 0: a tap in the clock's first millisecond still starts the wait.
TEST(ReviveAtStart, TapAtTickZeroStartsTheWait) {
    DrivenClock clock;
    ASSERT_EQ(clock.ticks(), 0u);
    MetricsGuard guard;
    ScreenMetrics::width = 1136;
    ScreenMetrics::height = 640;
    auto g = worldGame();
    ScriptedLink link;
    link.install(*g);
    g->ownId = 5;
    g->entities[5] = Entity{};
    g->maxHp = 100;
    // No anchor is set in this test, so the button's place is asked for and not written as
    // numbers.
    const Rect b = reviveButtonRect(reviveRect());
    EXPECT_TRUE(g->tapRevive({b.x, b.y}));
    // Still inside the wait. If the first tap had stored tick 0 as it is, that would read as none
    // sent and the second tap would send another request.
    clock.advanceMs(2999);
    EXPECT_TRUE(g->tapRevive({b.x, b.y}));
    EXPECT_EQ(link.sent.size(), 1u);
}

}  // namespace
}  // namespace kovrane::test
