// The map-travel window: its layout for any width, the region list's rows, the automatic band opening,
// two-phase row presses dropped by a drag, the 220 ms glide, the boss refresh and spawn texts, the list
// requests of an opening and of a run-out boss timer, the go button's bytes, and frames at 1136 and 960.

#include "core/Clock.h"
#include "travel/MapTravelView.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/window_support.h"
#include "travel/MapTravel.h"
#include "travel/MapTravelWindow.h"
#include "ui/Metrics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// The level range runs four above the level. Bands are tens of levels, so 12 falls in band 1,
// while a boss goes to band -1 whatever its level.
Ground mtwGround(uint32_t id, int32_t level, bool boss = false) {
    Ground g;
    g.id = id;
    g.level = level;
    g.minLevel = level;
    g.maxLevel = level + 4;
    g.boss = boss;
    g.name = "터" + std::to_string(id);
    g.fare = 1500;
    g.monsters = {{"몹", "怪", level}};
    return g;
}

// Boss 90 (Lv 30), then bands 0 (ids 1, 2), 1 (ids 11, 12, 13) and 3 (id 31), in the ground order.
std::vector<Ground> mtwGrounds(int32_t bossLevel = 30) {
    // The boss must stay first: other tests change grounds[0] or erase the first element to get a
    // list without one.
    return {mtwGround(90, bossLevel, true), mtwGround(1, 3),  mtwGround(2, 7),  mtwGround(11, 12),
            mtwGround(12, 15),             mtwGround(13, 18), mtwGround(31, 33)};
}

// --- Layout and rows ---

TEST(MapTravelWindowLayout, WidthCapsAt940AndCentres) {
    // The width is W - 20 up to the cap of 940, so 960 is the first width to reach it. The left
    // edge is (W - w) / 2 rounded down: 961 gives 10, not 10.5.
    const struct {
        int32_t W, x0, w;
    } cases[] = {{1136, 98, 940}, {960, 10, 940}, {961, 10, 940}, {959, 10, 939}, {900, 10, 880}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.W);
        const MapTravelLayout l = mapTravelLayout(c.W);
        EXPECT_EQ(l.x0, c.x0);
        EXPECT_EQ(l.w, c.w);
        EXPECT_EQ(l.window, (Rect{c.x0, 22, c.w, 596}));
    }
}

TEST(MapTravelWindowLayout, ThePiecesAt1136) {
    const MapTravelLayout l = mapTravelLayout(1136);
    // The list is the left panel less 8 on each side: 318 - 16 = 302 and 500 - 16 = 484. That
    // height of 484 is the visible part used in the scroll limits below.
    EXPECT_EQ(l.left, (Rect{120, 96, 318, 500}));
    EXPECT_EQ(l.list, (Rect{128, 104, 302, 484}));
    EXPECT_EQ(l.scrollBar, (Rect{431, 108, 5, 476}));
    // The right column ends at x 1016, which is 22 inside the window, as do the bottom bar and the
    // close button. The bottom bar ends at y 596, level with the left panel.
    EXPECT_EQ(l.rightPanel, (Rect{452, 96, 564, 404}));
    EXPECT_EQ(l.dropToggle, (Rect{852, 114, 144, 46}));
    EXPECT_EQ(l.bottomBar, (Rect{452, 510, 564, 86}));
    EXPECT_EQ(l.goButton, (Rect{850, 524, 150, 58}));
    EXPECT_EQ(l.closeButton, (Rect{898, 36, 118, 50}));
    // Eight come off each side, so width and height shrink by 16: 20 - 16 = 4 and 30 - 16 = 14.
    EXPECT_EQ(insetRect8(Rect{0, 0, 20, 30}), (Rect{8, 8, 4, 14}));
}

TEST(MapTravelWindowRows, BandsInFirstAppearanceWithOpenBandsGrounds) {
    const std::vector<Ground> grounds = mtwGrounds();
    const std::vector<MapTravelRow> rows = buildMapTravelRows(grounds, {1}, 302);
    // A row is kind, value, x, y, width and height. Kind 1 is a header with its band as value;
    // kind 2 is a ground with its index in the list, not its id. Headers advance y by 58 and
    // grounds by 68, both with a gap of 6, and grounds are indented by 10.
    const std::vector<MapTravelRow> want = {
        {1, -1, 0, 0, 302, 52},  {1, 0, 0, 58, 302, 52},   {1, 1, 0, 116, 302, 52}, {2, 3, 10, 174, 292, 62},
        {2, 4, 10, 242, 292, 62}, {2, 5, 10, 310, 292, 62}, {1, 3, 0, 378, 302, 52},
    };
    EXPECT_EQ(rows, want);
    // The last row ends the content, without its gap: 378 + 52 = 430. That is less than the 484 in
    // view, so there is nothing to scroll.
    EXPECT_EQ(regionContentHeight(rows), 430);
    EXPECT_EQ(regionMaxScroll(rows), 0);
    EXPECT_EQ(regionContentHeight({}), 0);
    const std::vector<MapTravelRow> all = buildMapTravelRows(grounds, {-1, 0, 1, 3}, 302);
    // Four headers and seven grounds, less the final gap: 232 + 476 - 6 = 702, which leaves 702 -
    // 484 = 218 to scroll.
    EXPECT_EQ(regionContentHeight(all), 4 * 58 + 7 * 68 - 6);
    EXPECT_EQ(regionMaxScroll(all), 4 * 58 + 7 * 68 - 6 - 484);
}

TEST(MapTravelWindowRows, ClickFindsTheRowByContentYAndIndent) {
    const std::vector<MapTravelRow> rows = buildMapTravelRows(mtwGrounds(), {1}, 302);
    const struct {
        int32_t scroll, x, y, want;
    } cases[] = {
        {0, 100, 104, 0},   // top of the boss header
        {0, 100, 155, 0},   // its last line
        {0, 100, 156, -1},  // the gap between rows
        {0, 100, 162, 1},
        {0, 109, 278, -1},  // left of a ground row's indent
        {0, 110, 278, 3},
        {100, 110, 178, 3},  // scrolled: content y 174
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scroll) + "," + std::to_string(c.y));
        // The 100 is the list's left edge. Content y is y - 104 + scroll, so 278 unscrolled and
        // 178 scrolled by 100 both come to 174, the top of row 3.
        EXPECT_EQ(regionRowAt(rows, c.scroll, 100, c.x, c.y), c.want);
    }
}

// --- The automatic band opening ---

TEST(MapTravelWindowBands, AutoOpeningByLevelAndTheBossBand) {
    // Level 25 belongs to band 2, which has no grounds here, so the nearest band below opens. The
    // boss band joins when the boss is at most 10 levels above, and its ground is then selected at
    // scroll 0. Otherwise the level band's first ground is selected and the scroll is its header's
    // y: after the boss and band 0 headers, 2 * 58 = 116.
    const struct {
        const char* name;
        int32_t ownLevel, bossLevel;
        bool withBoss;
        std::vector<int32_t> bands;
        int32_t selected, scroll;
    } cases[] = {
        {"level 25: band 1 and the boss band", 25, 30, true, {1, -1}, 90, 0},
        {"boss 36 is 11 levels above", 25, 36, true, {1}, 11, 116},
        {"boss 35 is 10 above", 25, 35, true, {1, -1}, 90, 0},
        {"level 45: band 3", 45, 90, true, {3}, 31, 174},
        {"level 5 without a boss: band 0", 5, 0, false, {0}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapTravelState m;
        m.grounds = mtwGrounds(c.bossLevel);
        // Dropping the boss also removes its header, so band 0 starts at 0 and that row expects
        // scroll 0.
        if (!c.withBoss) m.grounds.erase(m.grounds.begin());
        autoOpenBands(m, c.ownLevel);
        EXPECT_TRUE(m.autoOpened);
        EXPECT_EQ(m.openBands, c.bands);
        EXPECT_EQ(m.selectedGround, c.selected);
        EXPECT_EQ(m.regionScroll, c.scroll);
    }
}

TEST(MapTravelWindowBands, BelowEveryBandTheFirstLevelBandOpensAndItRunsOnce) {
    MapTravelState m;
    // Level 3 is below the lowest level band in this list, and the boss at 60 is far out of reach,
    // so the first level band is the fallback.
    m.grounds = {mtwGround(90, 60, true), mtwGround(11, 12), mtwGround(31, 33)};
    autoOpenBands(m, 3);
    EXPECT_EQ(m.openBands, std::vector<int32_t>{1});
    EXPECT_EQ(m.selectedGround, 11);
    // Clearing the bands imitates a player closing them. The second call must leave them closed,
    // guarded by autoOpened.
    m.openBands.clear();
    autoOpenBands(m, 3);
    EXPECT_TRUE(m.openBands.empty()) << "once per map entry";

    // An empty list must not use up the single run, or the bands would stay shut when the grounds
    // arrive.
    MapTravelState empty;
    autoOpenBands(empty, 20);
    EXPECT_FALSE(empty.autoOpened) << "waits for a list with grounds";
}

// --- Presses and the glide ---

TEST(MapTravelWindowPress, ActsAtReleaseUnlessTheListMovedTen) {
    // moved is how far the list scrolled between press and release. Less than 10 either way is
    // still a tap; 10 or more is a drag and drops the press.
    const struct {
        int32_t kind, value, moved;
        bool held;
        std::vector<int32_t> bands;
        int32_t selected, pressAfter;
    } cases[] = {
        {1, 0, 0, false, {1, 0}, -1, 0},  // opens band 0
        {1, 1, 9, false, {}, -1, 0},      // closes band 1: moved 9 is still a press
        {1, 1, 10, false, {1}, -1, 0},    // a drag: dropped
        {1, 1, -10, false, {1}, -1, 0},
        {1, 0, 0, true, {1}, -1, 1},  // still held: waits
        {2, 4, 0, false, {1}, 12, 0},
        {2, 7, 0, false, {1}, -1, 0},  // outside the list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.value) + "/" + std::to_string(c.moved));
        MapTravelState m;
        m.grounds = mtwGrounds();
        m.openBands = {1};
        // The press is judged by the difference between the current scroll and the one stored at
        // the press, so only these two values matter.
        m.regionScroll = 20 + c.moved;
        m.pressScroll = 20;
        m.pressKind = c.kind;
        m.pressValue = c.value;
        resolveRegionPress(m, c.held, 5000);
        EXPECT_EQ(m.openBands, c.bands);
        EXPECT_EQ(m.selectedGround, c.selected);
        // Resolving or dropping a press clears its kind to 0, so it cannot act twice. Only a press
        // that is still held is kept for the next call.
        EXPECT_EQ(m.pressKind, c.pressAfter);
        // No case glides: the one band opened here ends at 116 + 2 * 68 - 6 = 246, already inside
        // the visible 484.
        EXPECT_EQ(m.scrollAnimAt, 0u);
    }
}

TEST(MapTravelWindowPress, OpeningABandBelowGlidesUntilItsLastRowShows) {
    MapTravelState m;
    for (uint32_t i = 0; i < 8; ++i) m.grounds.push_back(mtwGround(100 + i, 25));  // band 2
    for (uint32_t i = 0; i < 3; ++i) m.grounds.push_back(mtwGround(200 + i, 35));  // band 3
    m.openBands = {2};
    // Band 2: header 0, grounds 58..602; band 3's header at 602, its grounds end at 660 + 3 * 68 - 6 = 858.
    m.regionScroll = 100;
    // The same scroll as at the press, so it counts as a tap and not as a drag.
    m.pressScroll = 100;
    m.pressKind = 1;
    m.pressValue = 3;
    resolveRegionPress(m, false, 4000);
    EXPECT_EQ(m.openBands, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(m.scrollFrom, 100);
    // The smallest scroll that brings the band's last row to the bottom edge. It is below the
    // header's own y of 602, so the header stays in view as well.
    EXPECT_EQ(m.scrollTo, 858 - 484);
    // The time is stamped with bit 0 set, 4000 becoming 4001, so a stamp can never be the 0 that
    // means no glide.
    EXPECT_EQ(m.scrollAnimAt, 4001u);

    stepRegionGlide(m, 4001, false);
    EXPECT_EQ(m.regionScroll, 100);
    stepRegionGlide(m, 4001 + 110, false);  // half way: 1 - 0.5^3 = 0.875
    // 0.875 * 274 = 239.75, rounded to 240.
    EXPECT_EQ(m.regionScroll, 100 + 240);
    stepRegionGlide(m, 4001 + 150, false);  // 1 - (70 / 220)^3 of 274
    EXPECT_EQ(m.regionScroll, 100 + 265);
    EXPECT_NE(m.scrollAnimAt, 0u);
    stepRegionGlide(m, 4001 + 220, false);
    // The end lands on the target itself and clears the stamp, after which further steps have
    // nothing to do.
    EXPECT_EQ(m.regionScroll, 374);
    EXPECT_EQ(m.scrollAnimAt, 0u);
}

TEST(MapTravelWindowPress, TheGlideStopsAtTheHeaderNeverGoesUpAndADragStopsIt) {
    MapTravelState m;
    for (uint32_t i = 0; i < 9; ++i) m.grounds.push_back(mtwGround(300 + i, 45));  // band 4, 9 grounds
    // Putting band 0 first places its closed header at 0 and the header of band 4 at 58.
    m.grounds.insert(m.grounds.begin(), mtwGround(1, 3));                        // band 0
    m.regionScroll = 0;
    m.pressKind = 1;
    m.pressValue = 4;
    resolveRegionPress(m, false, 100);
    // Band 4 ends at 116 + 9 * 68 - 6 = 722, so showing its last row would take a scroll of 238.
    // That would push the header out of view, so the target stops at 58.
    EXPECT_EQ(m.scrollTo, 58) << "the header stays at the top edge";

    MapTravelState up;
    up.grounds = m.grounds;
    up.regionScroll = 200;
    up.pressScroll = 200;
    up.pressKind = 1;
    up.pressValue = 4;
    resolveRegionPress(up, false, 100);
    // The list is already past the header at 58, and opening a band must not pull it back against
    // the player's own scrolling.
    EXPECT_EQ(up.scrollTo, 200) << "never back up";

    m.regionScroll = 0;
    // 150 is 49 ms after the stamp 101, so the glide would have moved the list by now. The drag
    // flag clears it and leaves the scroll alone.
    stepRegionGlide(m, 150, true);
    EXPECT_EQ(m.scrollAnimAt, 0u);
    EXPECT_EQ(m.regionScroll, 0);
}

// --- Boss texts and the refresh ---

TEST(MapTravelWindowBoss, SpawnTexts) {
    // Remaining time is the respawn seconds less the whole seconds since the list arrived, so the
    // arrival tick is the base for every row.
    const uint32_t listAt = 10000;
    const struct {
        int32_t alive, respawn;
        uint32_t now;
        const char *ko, *zh;
        uint32_t colour;
    } cases[] = {
        {2, 50, listAt, "2마리 있음", "有2只", 0xFF9AF27Cu},
        {0, -1, listAt, "없음", "无", 0xFFA3948Au},
        {0, 3725, listAt, "1시간 02분 뒤", "1小时02分后", 0xFF5AD2FFu},
        {0, 3599, listAt, "59분 59초 뒤", "59分59秒后", 0xFF5AD2FFu},
        {0, 3600, listAt + 999, "1시간 00분 뒤", "1小时00分后", 0xFF5AD2FFu},
        {0, 3600, listAt + 1000, "59분 59초 뒤", "59分59秒后", 0xFF5AD2FFu},
        {0, 5, listAt + 4999, "0분 01초 뒤", "0分01秒后", 0xFF5AD2FFu},
        {0, 5, listAt + 5000, "곧 나와요", "即将出现", 0xFF5AD2FFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ko);
        Ground g = mtwGround(9, 30, true);
        g.bossAlive = c.alive;
        g.respawnSeconds = c.respawn;
        EXPECT_EQ(bossSpawnText(g, listAt, c.now, false), (SpawnText{c.ko, c.colour}));
        EXPECT_EQ(bossSpawnText(g, listAt, c.now, true), (SpawnText{c.zh, c.colour}));
    }
}

TEST(MapTravelWindowBoss, RefreshWhenATimerRanOutAndTheLastAskIsOver3s) {
    MapTravelState m;
    m.grounds = mtwGrounds();
    m.grounds[0].respawnSeconds = 10;
    m.listAt = 1000;
    m.listAskedAt = 1000;
    // 10999 ms since the list are 10 whole seconds, so the timer stands at 0 and is not yet past
    // it. One more millisecond makes it 11 and the rest -1.
    EXPECT_FALSE(bossRefreshDue(m, 11999)) << "10 s pass: 0 left";
    EXPECT_TRUE(bossRefreshDue(m, 12000)) << "-1 left";
    m.listAskedAt = 9000;
    // The gap must be more than 3000 ms, so exactly 3000 still waits. This keeps a server that
    // repeats an old timer from being asked on every frame.
    EXPECT_FALSE(bossRefreshDue(m, 12000)) << "asked 3000 ms ago";
    EXPECT_TRUE(bossRefreshDue(m, 12001));
    m.grounds[0].bossAlive = 1;
    EXPECT_FALSE(bossRefreshDue(m, 20000)) << "alive";
    // Back to a dead boss, so that the missing timer alone is the reason for the refusal below.
    m.grounds[0].bossAlive = 0;
    m.grounds[0].respawnSeconds = -1;
    EXPECT_FALSE(bossRefreshDue(m, 20000)) << "no timer";
}

TEST(MapTravelWindowTexts, LevelAndNameInTheLanguage) {
    Ground g = mtwGround(1, 12);
    EXPECT_EQ(groundLevelText(g), "Lv 12~16");
    // With equal ends the range collapses to one number.
    g.maxLevel = 12;
    EXPECT_EQ(groundLevelText(g), "Lv 12");
    EXPECT_EQ(groundName(g, true), "터1") << "no Chinese name";
    g.nameZh = "地1";
    EXPECT_EQ(groundName(g, true), "地1");
    EXPECT_EQ(groundName(g, false), "터1");
}

// --- On the Game ---

const Packet mtwListRequest{0x02, 0x00, 0xD5, 0x01};

// Runs the window on a full Game with a driven clock. The tests call pass() for a frame and
// onMapTravelClick for a press, then look at the state and at what was sent.
struct MapTravelWindowGame : WindowFixture {
    DrivenClock clock;
    HeadlessSdl sdl{1136, 640};

    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(50000);
        drawWindowsOn(*g, sdl.renderer);
        // At level 25 the first pass opens band 1 and the boss band, since the boss at 30 is
        // within 10 levels. The row positions in the tests below depend on it.
        g->items.level = 25;
        // Less than the fare of 1500, and the go button test still expects its packets: the window
        // does not hold them back for money.
        g->items.money = 1000;
        MapTravelState& m = g->travel.mapTravel;
        m.listKnown = true;
        m.grounds = mtwGrounds();
        // The list is as fresh as the clock, so no boss timer can have run out when a test begins.
        m.listAt = clock.ticks();
        m.listAskedAt = clock.ticks();
        g->travel.mapWindow.open = true;
    }
    MapTravelState& mt() { return g->travel.mapTravel; }
    // One windows pass drawing the window.
    bool pass() {
        startWindowFrame(*g, sdl.renderer);
        // The window knows that it was just opened by a gap in this counter, so it must rise by
        // exactly one for each pass of a window that stays open.
        g->ui.presentFrame += 1;
        const bool shown = g->drawMapTravel();
        // The boxes just drawn become the previous frame's, and the next pass starts its own set.
        std::swap(g->ui.tapBoxes, g->ui.lastTapBoxes);
        return shown;
    }
    size_t listRequests(size_t from = 0) const {
        size_t n = 0;
        // Each equal packet adds one, so other traffic on the link does not disturb the count.
        for (size_t i = from; i < link.sent.size(); ++i) n += link.sent[i] == mtwListRequest;
        return n;
    }
};

TEST_F(MapTravelWindowGame, OpeningAsksOnceAndARunOutTimerAtMostEvery3s) {
    EXPECT_TRUE(pass());
    EXPECT_EQ(listRequests(), 1u) << "the opening";
    clock.advanceMs(5000);
    EXPECT_TRUE(pass());
    EXPECT_TRUE(pass());
    EXPECT_EQ(listRequests(), 1u) << "kept open, no timer ran out";

    // The list came at 50000 and the clock is at 55000. The timer reaches 0 at 56000 and is over
    // at 57000, which is where the second request belongs.
    mt().grounds[0].respawnSeconds = 6;  // 6 s after the list: "soon", not yet run out
    clock.advanceMs(1000);
    pass();
    EXPECT_EQ(listRequests(), 1u);
    clock.advanceMs(1000);  // 7 s: one second over
    pass();
    EXPECT_EQ(listRequests(), 2u);
    clock.advanceMs(3000);
    pass();
    EXPECT_EQ(listRequests(), 2u) << "3000 ms are not more than 3000";
    clock.advanceMs(1);
    pass();
    EXPECT_EQ(listRequests(), 3u);

    g->ui.presentFrame += 5;  // passes without the window: opened afresh
    // Without a timer the fourth request can only come from the opening.
    mt().grounds[0].respawnSeconds = -1;
    pass();
    EXPECT_EQ(listRequests(), 4u);
}

TEST_F(MapTravelWindowGame, NoLinkOrNoListShowsNothing) {
    mt().listKnown = false;
    EXPECT_FALSE(pass());
    EXPECT_EQ(listRequests(), 1u) << "asks for the list even so";
    // A window that draws nothing must not take clicks, so they stay free for whatever lies below.
    EXPECT_FALSE(g->onMapTravelClick(500, 300));
    link.connected = false;
    mt().listKnown = true;
    EXPECT_FALSE(pass());
    EXPECT_FALSE(g->onMapTravelClick(500, 300));
}

TEST_F(MapTravelWindowGame, ARowPressActsAtTheNextDrawAfterRelease) {
    pass();  // band 1 and the boss band open, boss ground 90 selected
    ASSERT_EQ(mt().openBands, (std::vector<int32_t>{1, -1}));
    // Rows: boss header 0, ground 90 at 58, band 0 header 126, band 1 header 184, ground 11 at 242.
    EXPECT_TRUE(g->onMapTravelClick(98 + 40, 104 + 242 + 5));
    // The click only records what was pressed. The selection waits for a draw that finds the press
    // released.
    EXPECT_EQ(mt().pressKind, 2);
    // A captured press means the finger is still down, so this pass must leave the selection as it
    // was.
    g->ui.press.captured = 1;  // still held
    pass();
    EXPECT_EQ(mt().selectedGround, 90);
    g->ui.press.captured = 0;
    pass();
    EXPECT_EQ(mt().selectedGround, 11);

    EXPECT_TRUE(g->onMapTravelClick(98 + 40, 104 + 126 + 5));  // band 0's header
    // Ten is enough to count as a drag. The content is 498 tall, so the limit is 14 and the scroll
    // of 10 remains valid in the pass.
    mt().regionScroll += 10;
    pass();
    EXPECT_EQ(mt().openBands, (std::vector<int32_t>{1, -1})) << "dragged 10: dropped";
    // The list is still scrolled by 10, so the same header is now 10 higher on the screen.
    EXPECT_TRUE(g->onMapTravelClick(98 + 40, 104 + 126 - 10 + 5));
    pass();
    // A newly opened band goes to the end: the vector keeps the order of opening, not the order on
    // screen.
    EXPECT_EQ(mt().openBands, (std::vector<int32_t>{1, -1, 0}));
}

TEST_F(MapTravelWindowGame, GoButtonSendsOnceASecondAndCloseCloses) {
    pass();
    // Set directly, so that the id in the packet differs from the boss ground chosen at the
    // opening.
    mt().selectedGround = 11;
    const size_t before = link.sent.size();
    // The last pixel of the button sends. The click at its first pixel right after it is taken but
    // sends nothing, because a second has not passed.
    EXPECT_TRUE(g->onMapTravelClick(850 + 149, 524 + 57));
    EXPECT_TRUE(g->onMapTravelClick(850, 524));
    ASSERT_EQ(sentSince(before), std::vector<Packet>{mapTravelGoPacket(11)});
    // The ground's id 11 is carried as 0x0B 0x00, low byte first.
    EXPECT_EQ(sentSince(before).front(), (Packet{0x04, 0x00, 0xD5, 0x02, 0x0B, 0x00}));
    clock.advanceMs(1000);
    // The second is over by now, so only the position can be the reason that these two clicks send
    // nothing. The click at x 850 afterwards does send.
    EXPECT_TRUE(g->onMapTravelClick(850 + 150, 524)) << "right of the button: taken, nothing done";
    EXPECT_TRUE(g->onMapTravelClick(850, 524 + 58));
    EXPECT_EQ(link.sent.size(), before + 1);
    EXPECT_TRUE(g->onMapTravelClick(849 + 1, 524));
    EXPECT_EQ(link.sent.size(), before + 2);

    // x 1015 and y 85 are the last pixel of the close button, which spans 898 to 1015 and 36 to
    // 85.
    EXPECT_TRUE(g->onMapTravelClick(98 + 940 - 23, 85));
    EXPECT_FALSE(g->travel.mapWindow.open);
}

struct MapTravelWindowFrames : MapTravelWindowGame, ::testing::WithParamInterface<int> {};

TEST_P(MapTravelWindowFrames, TheWindowDrawsItsListAndBottomBar) {
    const int width = GetParam();
    ScreenMetrics::width = width;
    // The fixture's own renderer is fixed at 1136 wide, so each width gets its own and the window
    // is pointed at it.
    HeadlessSdl frame(width, 640);
    drawWindowsOn(*g, frame.renderer);
    for (int language = 0; language < 2; ++language) {
        g->language = language;
        // This loop does not go through pass(), so the boxes of the previous language are cleared
        // by hand. Otherwise they could satisfy the checks below.
        g->ui.tapBoxes.clear();
        SDL_SetRenderDrawColor(frame.renderer, 0, 0, 0, 255);
        SDL_RenderClear(frame.renderer);
        g->ui.presentFrame += 1;
        ASSERT_TRUE(g->drawMapTravel());
        const MapTravelLayout l = mapTravelLayout(width);
        bool goBox = false, rowBox = false;
        for (const TapBox& b : g->ui.tapBoxes) {
            // Blocker boxes only stop taps, so they are skipped: the button must be there as a box
            // that can be tapped.
            goBox = goBox || (!b.blocker && b.rect == l.goButton);
            // The boss header takes the first 58, so the selected ground's row comes next, with
            // its indent of 10.
            rowBox = rowBox || (!b.blocker && b.rect == Rect{l.list.x + 10, l.list.y + 58, 292, 62});
        }
        EXPECT_TRUE(goBox) << "the go button";
        EXPECT_TRUE(rowBox) << "the selected boss ground's row";
        // The selected row stands out of the backdrop; the map view of a map without a minimap stays black.
        EXPECT_NE(frame.pixel(l.list.x + 150, l.list.y + 80), frame.pixel(2, 2));
        const Rect view = mapTravelViewRects(width).view;
        // The fixture's grounds name no map with tiles, so the middle of the view must be plain
        // black at every width and in both languages.
        EXPECT_EQ(frame.pixel(view.x + view.w / 2, view.y + view.h / 2), 0xFF000000u);
        // The frames are saved beside the program for viewing. Width and language are part of the
        // name, so the four pictures do not overwrite each other.
        const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(frame.savePng(
            (folder / ("maptravel_" + std::to_string(width) + (language ? "_zh" : "_ko") + ".png")).string()));
    }
}
// Both widths give the full 940 window, with side margins of 98 and of 10.
INSTANTIATE_TEST_SUITE_P(Widths, MapTravelWindowFrames, ::testing::Values(1136, 960));

}  // namespace
}  // namespace kovrane::test
