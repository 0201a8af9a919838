// Rankings without drawing: the opening and its request, RankingReply's rules (another tab, more than 50 rows,
// more rows than the total, a closed window or rankings off: ignored; every cut: nothing changes), EventNotice 221,
// tab and refresh clicks with their exact frames, key scrolling, the layout, the class names and the count text.

#include "hud/HudMenuRects.h"
#include "tests/ui/window_support.h"
#include "travel/Rankings.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane::test {
namespace {

struct RkRow {
    uint32_t rank;
    std::string name;
    uint8_t job;
    uint32_t level, exp;
};

// The field order of one row on the wire, used both for the listed rows and for the own row at the
// end of a reply.
MessageWriter& rkPutRow(MessageWriter& w, const RkRow& r) { return w.u32(r.rank).str(r.name).u8(r.job).u32(r.level).u32(r.exp); }

std::vector<RkRow> rkRows(int32_t n) {
    std::vector<RkRow> rows;
    // Each field follows from the rank, so a mixed-up field is visible: row 2 has job 2, level 98
    // and 2000 EXP. Jobs run 1, 2, 3, 0 and repeat.
    for (int32_t i = 1; i <= n; ++i)
        rows.push_back({static_cast<uint32_t>(i), "이름" + std::to_string(i), static_cast<uint8_t>(i % 4),
                        static_cast<uint32_t>(100 - i), static_cast<uint32_t>(1000 * i)});
    return rows;
}

MessageWriter rkReply(uint8_t tab, uint32_t total, const std::vector<RkRow>& rows, const RkRow* mine,
                      int32_t countOverride = -1) {
    MessageWriter w(msg::RankingReply);
    w.u8(tab).u32(total).u8(static_cast<uint8_t>(countOverride >= 0 ? countOverride : static_cast<int32_t>(rows.size())));
    for (const RkRow& r : rows) rkPutRow(w, r);
    // This byte says whether an own row follows; it is present even when there is none.
    w.u8(mine ? 1 : 0);
    if (mine) rkPutRow(w, *mine);
    return w;
}

Packet rkRequest(uint8_t tab) { return Packet{0x02, 0x00, 236, tab}; }

// Sets the clock to 50 and keeps the layout, so that clicks aim at the rectangles the window
// itself uses. Rankings start out unavailable, and a test has to call available(1) before any
// request can go out.
struct RankingsGame : WindowFixture {
    DrivenClock clock;
    RankingsLayout l;

    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(20000);
        g->now = 50;
        l = rankingsLayout();
    }
    TravelState& t() { return g->travel; }
    void available(uint32_t value) {
        MessageWriter w(msg::EventNotice);
        w.u16(221).u32(value);
        g->onPacket(w.bytes);
    }
    bool clickIn(Rect r) { return click(r.x + r.w / 2, r.y + r.h / 2); }
};

TEST_F(RankingsGame, OpeningClearsAllButAvailabilityAndAsksForTabZero) {
    available(1);
    EXPECT_TRUE(link.sent.empty()) << "closed: nothing asked";
    // Fills the fields with leftovers of an earlier visit, so that opening has something to clear.
    t().rankingsJob = 3;
    t().rankingsRows = {RankingRow{1, "old", 0, 1, 1}};
    t().myRanking = RankingRow{};
    t().rankingsLoaded = 1;
    t().rankingsScroll = 96;
    t().rankingsTotal = 9;
    g->openRankings();
    EXPECT_EQ(t().rankingsOpen, 1);
    EXPECT_EQ(t().rankingsAvailable, 1);
    EXPECT_EQ(t().rankingsJob, 0);
    EXPECT_TRUE(t().rankingsRows.empty());
    EXPECT_FALSE(t().myRanking);
    EXPECT_EQ(t().rankingsLoaded, 0);
    EXPECT_EQ(t().rankingsScroll, 0);
    EXPECT_EQ(t().rankingsTotal, 0);
    EXPECT_EQ(t().rankingsLoading, 1);
    EXPECT_EQ(t().rankingsAskedAt, 50);
    EXPECT_EQ(link.sent, std::vector<Packet>{rkRequest(0)});
}

TEST_F(RankingsGame, WithoutRankingsOrALinkTheWindowOpensAndAsksNothing) {
    // Nothing was offered yet, so loading stays 0 as well: the window must not wait for an answer
    // it never asked for.
    g->openRankings();
    EXPECT_EQ(t().rankingsOpen, 1);
    EXPECT_EQ(t().rankingsLoading, 0);
    g->refreshRankings();
    EXPECT_TRUE(link.sent.empty());

    available(1);  // open and offered now: asked again
    EXPECT_EQ(link.sent, std::vector<Packet>{rkRequest(0)});
    available(0);
    EXPECT_EQ(t().rankingsAvailable, 0);
    EXPECT_EQ(link.sent.size(), 1u) << "a zero asks nothing";

    link.connected = false;
    // Without a connection the notice still updates the availability, but neither it nor the
    // opening sends anything or fails.
    available(1);
    g->openRankings();
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(t().rankingsAvailable, 1);
}

TEST_F(RankingsGame, TheReplyRules) {
    const RkRow me{7, "나", 1, 40, 5555};
    const struct {
        const char* what;
        bool open, available;
        MessageWriter reply;
        // Each refused case breaks one rule. The 51 rows come with a total of 1234, so only the
        // row limit can refuse them, while 50 rows of 50 sit on both limits and are taken. A total
        // of 0x80000000 is negative once read as a signed number.
        bool taken;
    } cases[] = {
        {"two rows and the own", true, true, rkReply(0, 1234, rkRows(2), &me), true},
        {"no rows, no own row", true, true, rkReply(0, 0, {}, nullptr), true},
        {"fifty rows", true, true, rkReply(0, 50, rkRows(50), nullptr), true},
        {"another tab", true, true, rkReply(2, 1234, rkRows(2), &me), false},
        {"51 rows", true, true, rkReply(0, 1234, rkRows(51), nullptr), false},
        {"more rows than the total", true, true, rkReply(0, 1, rkRows(2), nullptr), false},
        {"a total below 0", true, true, rkReply(0, 0x80000000u, {}, nullptr), false},
        {"a closed window", false, true, rkReply(0, 1234, rkRows(2), &me), false},
        {"rankings off", true, false, rkReply(0, 1234, rkRows(2), &me), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t().rankingsOpen = c.open;
        t().rankingsAvailable = c.available;
        t().rankingsJob = 0;
        t().rankingsRows = {RankingRow{9, "before", 0, 1, 1}};
        t().myRanking.reset();
        t().rankingsTotal = 77;
        t().rankingsLoading = 1;
        t().rankingsLoaded = 0;
        g->onPacket(c.reply.bytes);
        EXPECT_EQ(t().rankingsLoaded, c.taken ? 1 : 0);
        // A refused reply must leave loading at 1, because the answer that was really asked for
        // may still come.
        EXPECT_EQ(t().rankingsLoading, c.taken ? 0 : 1);
        if (!c.taken) {
            ASSERT_EQ(t().rankingsRows.size(), 1u);
            EXPECT_EQ(t().rankingsRows[0].name, "before");
            EXPECT_EQ(t().rankingsTotal, 77);
        }
    }
    // The first case in full.
    t().rankingsOpen = t().rankingsAvailable = 1;
    g->onPacket(rkReply(0, 1234, rkRows(2), &me).bytes);
    ASSERT_EQ(t().rankingsRows.size(), 2u);
    EXPECT_EQ(t().rankingsRows[1].rank, 2);
    EXPECT_EQ(t().rankingsRows[1].name, "이름2");
    EXPECT_EQ(t().rankingsRows[1].job, 2);
    EXPECT_EQ(t().rankingsRows[1].level, 98);
    EXPECT_EQ(t().rankingsRows[1].exp, 2000);
    ASSERT_TRUE(t().myRanking);
    EXPECT_EQ(t().myRanking->name, "나");
    EXPECT_EQ(t().rankingsTotal, 1234);
    g->onPacket(rkReply(0, 1234, rkRows(1), nullptr).bytes);
    EXPECT_FALSE(t().myRanking) << "a reply without the own row drops the old one";
}

TEST_F(RankingsGame, EveryCutOfAReplyChangesNothing) {
    // The own row has rank 124 while only ranks 1 to 3 are listed, so it need not be among the
    // rows.
    const RkRow me{124, "나", 0, 12, 3400};
    const std::vector<uint8_t> whole = rkReply(0, 137, rkRows(3), &me).bytes;
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        t().rankingsOpen = t().rankingsAvailable = 1;
        t().rankingsRows = {RankingRow{9, "before", 0, 1, 1}};
        t().myRanking = RankingRow{5, "mine before", 0, 1, 1};
        t().rankingsTotal = 77;
        t().rankingsLoading = 1;
        t().rankingsLoaded = 0;
        // Late cuts matter most: with only the last byte of the own row missing, three complete
        // rows have been read, and none of them may reach the state. The reply has to be parsed
        // whole before anything is stored.
        g->onPacket(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        ASSERT_EQ(t().rankingsRows.size(), 1u);
        EXPECT_EQ(t().rankingsRows[0].name, "before");
        ASSERT_TRUE(t().myRanking);
        EXPECT_EQ(t().myRanking->name, "mine before");
        EXPECT_EQ(t().rankingsTotal, 77);
        EXPECT_EQ(t().rankingsLoading, 1);
        EXPECT_EQ(t().rankingsLoaded, 0);
    }
    // The last pass left the window open, offered and loading, so the whole reply is accepted.
    g->onPacket(whole);
    EXPECT_EQ(t().rankingsRows.size(), 3u);
    EXPECT_EQ(t().myRanking->rank, 124);
}

TEST_F(RankingsGame, TabsRefreshAndClose) {
    available(1);
    g->openRankings();
    g->onPacket(rkReply(0, 137, rkRows(50), nullptr).bytes);
    ASSERT_EQ(t().rankingsLoaded, 1);
    t().rankingsScroll = 480;

    // The click counts as handled although it changes nothing. One request is on record from the
    // opening.
    EXPECT_TRUE(clickIn(l.tab(0)));
    EXPECT_EQ(link.sent.size(), 1u) << "the selected tab asks nothing";
    EXPECT_TRUE(clickIn(l.tab(2)));
    EXPECT_EQ(t().rankingsJob, 2);
    EXPECT_EQ(t().rankingsScroll, 0);
    EXPECT_TRUE(t().rankingsRows.empty());
    EXPECT_EQ(t().rankingsLoaded, 0);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), rkRequest(2));
    // The late answer for tab 0 changes nothing; tab 3 is asked next and tab 2's answer comes late too.
    g->onPacket(rkReply(0, 137, rkRows(50), nullptr).bytes);
    EXPECT_TRUE(t().rankingsRows.empty());
    // Changing tabs is allowed while an answer is outstanding, unlike refreshing. Replies are
    // matched by their tab, so the answer for tab 2 is dropped once tab 3 is selected.
    EXPECT_TRUE(clickIn(l.tab(3)));
    g->onPacket(rkReply(2, 30, rkRows(30), nullptr).bytes);
    EXPECT_TRUE(t().rankingsRows.empty());
    EXPECT_EQ(t().rankingsLoading, 1);

    EXPECT_TRUE(clickIn(l.refresh));
    EXPECT_EQ(link.sent.size(), 3u) << "refresh waits while loading";
    g->onPacket(rkReply(3, 30, rkRows(30), nullptr).bytes);
    ASSERT_EQ(t().rankingsRows.size(), 30u);
    // Works now that the answer for tab 3 has ended the loading. In contrast to a tab change, the
    // old rows stay on show meanwhile.
    EXPECT_TRUE(clickIn(l.refresh));
    ASSERT_EQ(link.sent.size(), 4u);
    EXPECT_EQ(link.sent.back(), rkRequest(3));
    EXPECT_EQ(t().rankingsRows.size(), 30u) << "the rows stay until the answer";

    // A point near the lower left corner of the panel, away from every button. It must still be
    // taken, or the click would go through to what lies behind the window.
    EXPECT_TRUE(click(l.panel.x + 5, l.panel.y + l.panel.h - 5)) << "every click is taken";
    EXPECT_TRUE(clickIn(l.close));
    EXPECT_EQ(t().rankingsOpen, 0);
    EXPECT_EQ(link.sent.size(), 4u);
}

TEST_F(RankingsGame, TheFourthQuickMenuButtonOpensTheWindow) {
    available(1);
    const Rect button = hud::quickMenuButtonRect(3);
    // The tap is judged by the stored press point, so the button's centre is put there first.
    g->control.pressPoint[0] = button.x + button.w / 2;
    g->control.pressPoint[1] = button.y + button.h / 2;
    EXPECT_TRUE(g->tapMenuButtons(true));
    EXPECT_EQ(t().rankingsOpen, 1);
    EXPECT_EQ(link.sent, std::vector<Packet>{rkRequest(0)});
}

TEST_F(RankingsGame, KeysScrollTheList) {
    const int32_t h = l.list.h;
    ASSERT_EQ(h, 376);
    // A row is 48 high, so 50 rows take 2400, and 2400 - 376 leaves 2024. Seven rows take 336 and
    // fit, so there is nothing to scroll.
    EXPECT_EQ(rankingsMaxScroll(50, h), 2024);
    EXPECT_EQ(rankingsMaxScroll(7, h), 0);
    const struct {
        int32_t key, from;
        size_t rows;
        int32_t want;
    } cases[] = {
        {SDLK_END, 0, 50, 2024},      {SDLK_DOWN, 2024, 50, 2024}, {SDLK_DOWN, 0, 50, 48},
        {SDLK_HOME, 900, 50, 0},      {SDLK_UP, 20, 50, 0},        {SDLK_PAGEDOWN, 100, 50, 476},
        {SDLK_PAGEDOWN, 1900, 50, 2024}, {SDLK_PAGEUP, 100, 50, 0}, {SDLK_END, 0, 7, 0},
        {SDLK_a, 100, 50, -1},        {SDLK_RETURN, 100, 50, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.from));
        EXPECT_EQ(rankingsKeyScroll(c.key, c.from, c.rows, h), c.want);
    }

    // Through the event handler while the window is open; a drag of the list lets go.
    t().rankingsOpen = 1;
    t().rankingsRows.resize(50);
    // A drag left active would go on setting the scroll from the pointer and undo the key's jump,
    // so the key has to release it.
    g->ui.scrollDragTarget = &t().rankingsScroll;
    g->handleEvent(keyDown(SDLK_END));
    EXPECT_EQ(t().rankingsScroll, 2024);
    EXPECT_EQ(g->ui.scrollDragTarget, nullptr);
    EXPECT_FALSE(g->onRankingsKey(SDLK_a));
    EXPECT_EQ(t().rankingsScroll, 2024);
}

TEST(RankingsRules, LayoutColumnsNamesAndCount) {
    const RankingsLayout l = rankingsLayout(Rect{0, 8, 960, 618});
    EXPECT_EQ(l.panel, (Rect{30, 12, 900, 610}));
    EXPECT_EQ(l.header, (Rect{54, 128, 844, 30}));
    EXPECT_EQ(l.list, (Rect{54, 160, 844, 376}));
    EXPECT_EQ(l.mine, (Rect{52, 547, 856, 56}));
    // The tab width is capped: (900 - 169) / 5 would give 146. With a gap of 3 the tabs repeat
    // every 105, and the count gets what remains: 900 - 5 * 102 - 182 = 208.
    EXPECT_EQ(l.tabWidth, 102);
    EXPECT_EQ(l.tab(4), (Rect{52 + 4 * 105, 78, 102, 42}));
    EXPECT_EQ(l.refresh, (Rect{806, 77, 101, 45}));
    EXPECT_EQ(l.count, (Rect{588, 78, 208, 42}));
    const RankingsLayout narrow = rankingsLayout(Rect{40, 8, 600, 618});
    EXPECT_EQ(narrow.panel, (Rect{40, 12, 600, 610}));
    EXPECT_EQ(narrow.tabWidth, 86) << "(600 - 169) / 5";
    EXPECT_EQ(narrow.count.w, 600 - 5 * 86 - 182);
    EXPECT_EQ(rankingsLayout(Rect{100, 8, 1400, 618}).panel, (Rect{350, 12, 900, 610})) << "900 wide, centred";

    // Inner width 824: the columns start 10 after and end 4 after 0, 12, 50, 65, 80 and 100 % of it.
    const Rect row{54, 160, 844, 46};
    EXPECT_EQ(rankingColumn(row, 0), (Rect{64, 160, 92, 46}));
    // 12 % of 824 is 98 and 50 % is 412, both rounded down. The column thus runs from 54 + 98 + 10
    // = 162 to 54 + 412 + 4 = 470, which is 308 wide and leaves 6 to the next one.
    EXPECT_EQ(rankingColumn(row, 1), (Rect{162, 160, 308, 46}));
    EXPECT_EQ(rankingColumn(row, 4), (Rect{723, 160, 159, 46}));

    // The index is the job plus 1, with 0 standing for all classes. Values past either end take
    // the nearest name, so 8 gives the last class and -3 the first entry.
    EXPECT_STREQ(rankingClassName(7 + 1, 0), "총기") << "job 7 shows the last class";
    EXPECT_STREQ(rankingClassName(0, 1), "全职业");
    EXPECT_STREQ(rankingClassName(2, 0), "사이오닉");
    EXPECT_STREQ(rankingClassName(-3, 0), "전체");

    // Both numbers appear only while fewer rows are shown than the total; when they are equal the
    // total stands alone. Thousands get a comma in either language.
    EXPECT_EQ(rankingsCountText(50, 1234, 0), "표시 50 / 1,234명");
    EXPECT_EQ(rankingsCountText(12, 12, 0), "총 12명");
    EXPECT_EQ(rankingsCountText(50, 1234, 1), "显示 50 / 1,234 人");
    EXPECT_EQ(rankingsCountText(0, 0, 1), "共 0 人");
}

TEST(RankingsRules, AFreshCharacterForgetsEverything) {
    TravelState t;
    t.rankingsAvailable = t.rankingsOpen = t.rankingsLoading = t.rankingsLoaded = 1;
    t.rankingsJob = 2;
    t.rankingsRows.resize(3);
    t.myRanking = RankingRow{};
    t.rankingsAskedAt = 5;
    resetRankings(t);
    // Unlike openRankings, the reset also drops the availability, so a new character has to be
    // offered the rankings again.
    EXPECT_EQ(t.rankingsAvailable + t.rankingsOpen + t.rankingsLoading + t.rankingsLoaded, 0);
    EXPECT_EQ(t.rankingsJob, 0);
    EXPECT_TRUE(t.rankingsRows.empty());
    EXPECT_FALSE(t.myRanking);
    // -100 lies well before any game time used here, so no request counts as recent.
    EXPECT_EQ(t.rankingsAskedAt, -100);
}

}  // namespace
}  // namespace kovrane::test
