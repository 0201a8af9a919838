// The rankings window drawn headless with the generated kit at widths 960, 1136 and 1600 in Korean, Simplified and
// Traditional Chinese: the tabs' and the refresh button's boxes, the 8 s time-out found while drawing, rank colours
// found in the pixels, names kept as written while the window's own texts convert, saved as PNG files in the build
// tree's "artefacts" folder.

#include "tests/hud/window_frame_fixture.h"
#include "tests/support/DrawnGame.h"
#include "travel/Rankings.h"
#include "travel/WindowColours.h"
#include "ui/Metrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// A packed text colour as the renderer's ARGB pixel.
uint32_t rkwPixelOf(uint32_t packed) {
    // The packed colour keeps red in its lowest byte and blue in its third, so the two change
    // places and alpha is forced to 0xFF. For example, 0x00332211 becomes 0xFF112233.
    return 0xFF000000u | (packed & 0xFFu) << 16 | (packed & 0xFF00u) | (packed >> 16 & 0xFFu);
}

// Each test starts from a loaded list of 50 rows at the width given as parameter, then changes
// just the state it is about and draws again.
struct RankingsScreens : WindowFrame, ::testing::WithParamInterface<int> {
    int32_t W = 0;
    RankingsLayout l;

    void SetUp() override {
        // A failed open ends SetUp here, so the lines below do not go on with a half-made frame.
        ASSERT_NO_FATAL_FAILURE(open(GetParam(), 640, true));
        W = ScreenMetrics::width;
        l = rankingsLayout();
        TravelState& t = g->travel;
        t.rankingsAvailable = 1;
        g->openRankings();
        // The flags are overwritten after openRankings so that the rows below stand as the answer
        // to a finished request.
        t.rankingsLoading = 0;
        t.rankingsLoaded = 1;
        t.rankingsTotal = 1234;
        // Row 1 carries a Simplified Chinese name for the conversion test. The third value runs 1,
        // 2, 7, 0, 1 and so on, so row 3 holds a number outside the 0 to 3 of the others.
        for (int32_t i = 1; i <= 50; ++i)
            t.rankingsRows.push_back(RankingRow{i, i == 1 ? "龙骑士" : "이름" + std::to_string(i), i == 3 ? 7 : i % 4,
                                                100 - i, 1000 * i});
        // Rank 124 is not among the 50 rows, so the own row has to be drawn from this record and
        // not from the list.
        t.myRanking = RankingRow{124, "나", 0, 12, 3400};
    }
    void drawAlone() {
        startWindowFrame(*g, sdl->renderer);
        g->drawRankings();
    }
    // One pixel of exactly this colour is enough. Blended glyph edges do not match, so the text
    // must have at least one fully covered pixel.
    bool holds(Rect r, uint32_t packed) const {
        const std::vector<uint32_t> p = windowPixels(r);
        return std::find(p.begin(), p.end(), rkwPixelOf(packed)) != p.end();
    }
    // k counts from 0 and scrolling is not taken into account: after a scroll, rowRect(0) is still
    // the top place on the screen, whichever rank is drawn there.
    Rect rowRect(int32_t k) const { return Rect{l.list.x, l.list.y + rankingRowHeight * k, l.list.w, 46}; }
    void save(const std::string& name) {
        saveArtefact(name + "_" + std::to_string(GetParam()) + ".png");
    }
};

TEST_P(RankingsScreens, TabsRefreshAndRankColours) {
    drawAlone();
    save("rankings_ko");
    for (int32_t i = 0; i < 5; ++i) EXPECT_NE(drawnBoxAt(l.tab(i)), nullptr) << i;
    const TapBox* refresh = drawnBoxAt(l.refresh);
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->flags & Passive, 0) << "enabled: online, offered, nothing loading";

    // Rank 2 silver at size 25, rank 4 grey at size 19; the top row's rank gold.
    const Rect rank2 = rankingColumn(rowRect(1), 0), rank4 = rankingColumn(rowRect(3), 0);
    EXPECT_TRUE(holds(rankingColumn(rowRect(0), 0), travelcolour::gold));
    EXPECT_TRUE(holds(rank2, travelcolour::silver));
    // The other colour is ruled out too, since holds would also pass for a cell that mixed both.
    EXPECT_FALSE(holds(rank2, travelcolour::grey));
    EXPECT_TRUE(holds(rank4, travelcolour::grey));
    EXPECT_FALSE(holds(rank4, travelcolour::silver));
    EXPECT_TRUE(holds(rankingColumn(rowRect(2), 0), travelcolour::bronze));
    EXPECT_TRUE(holds(rankingColumn(l.mine, 0), travelcolour::gold)) << "the own row's rank";

    g->travel.rankingsLoading = 1;
    // Asked at the present moment, so no waiting time has passed and the draw below cannot end the
    // request by its time-out.
    g->travel.rankingsAskedAt = g->now;
    drawAlone();
    // The box is looked up again because its flags belong to the frame just drawn.
    refresh = drawnBoxAt(l.refresh);
    ASSERT_NE(refresh, nullptr);
    EXPECT_NE(refresh->flags & Passive, 0) << "disabled while loading";
}

// Asked at 40, the request is 7.5 s old in the first draw and exactly 8 s old in the second, so
// the limit itself already counts as timed out. Nothing but drawing runs in between, so
// drawRankings must clear the loading flag.
TEST_P(RankingsScreens, TheRequestTimesOutAfterEightSeconds) {
    TravelState& t = g->travel;
    // Without rows the list area shows a state text, which lets the two frames be compared there.
    t.rankingsRows.clear();
    t.rankingsLoaded = 0;
    t.rankingsLoading = 1;
    t.rankingsAskedAt = 40;
    g->now = 47.5f;
    drawAlone();
    EXPECT_EQ(t.rankingsLoading, 1);
    const std::vector<uint32_t> loading = windowPixels(l.list);
    g->now = 48;
    drawAlone();
    save("rankings_timeout");
    EXPECT_EQ(t.rankingsLoading, 0);
    EXPECT_NE(windowPixels(l.list), loading) << "the time-out text replaces the loading one";
    EXPECT_EQ(drawnBoxAt(l.refresh)->flags & Passive, 0) << "refresh is enabled again";
}

TEST_P(RankingsScreens, TheOwnRowFallsBackByTab) {
    TravelState& t = g->travel;
    t.myRanking.reset();
    t.rankingsRows.clear();
    t.rankingsTotal = 0;
    // The tab's number is one above the class: class 0 belongs to tab 1, so tab 3 is another
    // class, and tab 0 stands for no single class.
    g->items.charClass = 0;
    t.rankingsJob = 1;  // the own class: "순위 없음"
    drawAlone();
    const std::vector<uint32_t> unranked = windowPixels(l.mine);
    t.rankingsJob = 3;  // another class: "선택한 직업이 아닙니다"
    drawAlone();
    save("rankings_empty");
    EXPECT_NE(windowPixels(l.mine), unranked);
    t.rankingsJob = 0;
    drawAlone();
    EXPECT_EQ(windowPixels(l.mine), unranked) << "tab 0 reads like the own class";
}

// The first row's name has characters that differ between the two scripts, so converting it would
// change its pixels. The tab is the counter-check that conversion was on at all.
TEST_P(RankingsScreens, NamesStayAsWrittenWhileTheWindowConverts) {
    g->language = 1;
    const Rect name = rankingColumn(rowRect(0), 1), tab = l.tab(0);
    drawAlone();
    save("rankings_zh");
    const std::vector<uint32_t> simplifiedName = windowPixels(name), simplifiedTab = windowPixels(tab);
    // Both switches are set before the redraw: one on the game, one on its assets.
    g->traditional = true;
    g->assets.traditionalOn = 1;
    drawAlone();
    save("rankings_zh_tw");
    EXPECT_EQ(windowPixels(name), simplifiedName) << "龙骑士 as the player wrote it";
    EXPECT_NE(windowPixels(tab), simplifiedTab) << "全职业 reads 全職業";
}

TEST_P(RankingsScreens, ScrolledToTheEndTheLastRowShows) {
    g->travel.rankingsScroll = rankingsMaxScroll(50, l.list.h);
    drawAlone();
    save("rankings_end");
    // At the greatest scroll the last row ends with the list, so it is measured 48 up from the
    // bottom edge and not by rowRect.
    const Rect last = rankingColumn(Rect{l.list.x, l.list.y + l.list.h - 48, l.list.w, 46}, 0);
    EXPECT_TRUE(holds(last, travelcolour::grey)) << "rank 50";
    EXPECT_FALSE(holds(rankingColumn(rowRect(0), 0), travelcolour::gold)) << "rank 1 scrolled away";
}

// Each of the five tests runs once per width. The width is also part of the saved file names, so
// the runs do not overwrite each other's pictures.
INSTANTIATE_TEST_SUITE_P(Widths, RankingsScreens, ::testing::Values(960, 1136, 1600));

}  // namespace
}  // namespace kovrane::test
