/*
 * Lays out, draws and handles clicks for the rankings window. rankingsLayout computes the
 * rectangles afresh for drawing and for clicks, so both agree on where things are. drawRankings
 * picks between the list, a message in its place and the own row, going by the connection and the
 * loading and loaded flags in TravelState. Clicks go through onRankingsClick to refreshRankings or
 * selectRankingsTab, whose results show up at a later draw. The draw also ends a request that has
 * waited too long.
 */
#include "assets/Assets.h"
#include "assets/Text.h"
#include "assets/Traditional.h"
#include "core/Game.h"
#include "travel/Rankings.h"
#include "core/Language.h"
#include "travel/WindowColours.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"
#include "ui/ValueWidgets.h"
#include "ui/Widgets.h"
#include "ui/WindowManager.h"

#include <SDL.h>

#include <algorithm>
#include <string>

// The rankings window: five class tabs, the refresh button and the count, the list of up to 50 rows with
// its scroll bar, and the player's own row at the bottom. No present scope: it shows at once.
namespace kovrane {

RankingsLayout rankingsLayout(Rect f) {
    RankingsLayout l;
    // The panel is at most 900 wide and centred: a width of 1136 leaves 118 on each side.
    const int32_t w = std::min(f.w, 900);
    const int32_t x = f.x + (f.w - w) / 2;
    l.panel = Rect{x, f.y + 4, w, f.h - 8};
    l.header = Rect{x + 24, f.y + 120, w - 56, 30};
    l.list = Rect{x + 24, f.y + 152, w - 56, f.h - 242};
    l.mine = Rect{x + 22, f.y + f.h - 79, w - 44, 56};
    // The 169 covers margins, tab gaps and the refresh button. At 900 the tabs reach their limit
    // of 102; at 600 they get 431 / 5 = 86.
    l.tabWidth = std::min((w - 169) / 5, 102);
    l.refresh = Rect{x + w - 124, l.panel.y + 65, 101, 45};
    // The count takes what is left between the last tab and the refresh button, which can be
    // negative: at 600 it is 600 - 430 - 182 = -12. drawRankings checks the width before using it.
    l.count = Rect{x + 48 + 5 * l.tabWidth, l.panel.y + 66, w - 5 * l.tabWidth - 182, 42};
    l.close = closeButtonRect(l.panel);
    return l;
}

RankingsLayout rankingsLayout() { return rankingsLayout(fullWidthRect()); }

Rect rankingColumn(Rect row, int32_t k) {
    // Column edges in percent of the row's width less 20. Column k uses entries k and k + 1, so k
    // must be 0 to 4. For a row 844 wide, column 1 runs from row.x + 108 to row.x + 416.
    static constexpr int32_t bounds[] = {0, 12, 50, 65, 80, 100};
    const int32_t i = row.w - 20;
    const int32_t left = row.x + 10 + i * bounds[k] / 100;
    // Offset 4 here against 10 on the left keeps 6 pixels between neighbouring columns.
    const int32_t right = row.x + 4 + i * bounds[k + 1] / 100;
    return Rect{left, row.y, right - left, row.h};
}

namespace {

namespace tc = travelcolour;

uint32_t rankColour(int32_t rank, bool mine) {
    if (mine || rank == 1) return tc::gold;
    if (rank == 2) return tc::silver;
    if (rank == 3) return tc::bronze;
    return tc::grey;
}

// The list's place when it has nothing to show.
const char* rankingsEmptyText(const Game& g, bool online) {
    const TravelState& t = g.travel;
    // The order matters: a lost connection hides the other reasons, and loading comes before an
    // empty result. The last text remains when nothing is loading or loaded, as after a timeout.
    if (!online) return pickLanguage(g.language, "서버 연결이 끊어졌습니다", "服务器连接已断开");
    if (!t.rankingsAvailable)
        return pickLanguage(g.language, "이 서버에서는 순위를 볼 수 없습니다", "本服暂未开放排行");
    if (t.rankingsLoading) return pickLanguage(g.language, "순위를 불러오는 중", "正在读取排行");
    if (t.rankingsLoaded) return pickLanguage(g.language, "이 순위에 캐릭터가 없습니다", "暂无上榜角色");
    return pickLanguage(g.language, "순위를 받지 못했습니다. 다시 시도해 주세요", "排行读取超时，请刷新");
}

void drawRankingList(Game& g, const RankingsLayout& l) {
    TravelState& t = g.travel;
    const Rect list = l.list;
    const int32_t rows = static_cast<int32_t>(t.rankingsRows.size());
    g.scrollRegion(list, &t.rankingsScroll, rankingsMaxScroll(t.rankingsRows.size(), list.h), 1, 8, true);
    {
        ClipScope clip(g.renderer, list);
        // Starts at the first row in view: scroll 100 gives row 2, drawn 4 pixels above the list
        // and cut by the clip. The max keeps a negative scroll from giving a negative index.
        for (int32_t k = std::max(t.rankingsScroll / rankingRowHeight, 0); k < rows; ++k) {
            const int32_t top = list.y + rankingRowHeight * k - t.rankingsScroll;
            if (top >= list.y + list.h) break;
            // Rows are 46 high on a step of 48, which leaves a gap of 2.
            g.drawRankingRow(Rect{list.x, top, list.w, 46}, t.rankingsRows[static_cast<size_t>(k)], false);
        }
    }
    // Both fractions divide by this, so the list must not be empty; drawRankings calls here only
    // with rows.
    const float full = static_cast<float>(rows * rankingRowHeight);
    g.drawScrollBar(Rect{list.x + list.w + 3, list.y, 7, list.h}, static_cast<float>(t.rankingsScroll) / full,
                    static_cast<float>(list.h) / full);
}

void drawMissingOwnRow(Game& g, const RankingsLayout& l, bool online) {
    const TravelState& t = g.travel;
    const Rect r = l.mine;
    g.drawSectionPanel(r, true);
    g.drawTextFit(pickLanguage(g.language, "내 순위", "我的排名"), rankingColumn(r, 0), 15, tc::lightBlue,
                  textAlignLeft, 12);
    // The dash stands while offline or before an answer has come, when it is not yet known whether
    // the character is ranked.
    std::string text = "—";
    if (online && t.rankingsLoaded) {
        // Tab 0 holds all classes, so tab n stands for class n - 1: class 2 belongs on tab 3, and
        // on tab 1 the text says the class differs.
        const bool otherClass = t.rankingsJob != 0 && t.rankingsJob != g.items.charClass + 1;
        text = otherClass ? pickLanguage(g.language, "선택한 직업이 아닙니다", "当前角色不在此职业榜")
                          : pickLanguage(g.language, "순위 없음", "暂未上榜");
    }
    g.drawTextFit(text, Rect{r.x + r.w / 6, r.y, 2 * r.w / 3, r.h}, 18, tc::pale, textAlignLeft, 12);
}

}  // namespace

void Game::drawRankingRow(Rect rect, const RankingRow& row, bool mine) {
    // The player's row in the list is recognised by its rank, not its name.
    const bool own = travel.myRanking && travel.myRanking->rank == row.rank;
    if (mine)
        drawSectionPanel(rect, true);
    else
        drawListRow(rect, own);

    const Rect rankColumn = rankingColumn(rect, 0);
    Rect number = rankColumn;
    if (mine) {
        drawTextFit(pickLanguage(language, "내 순위", "我的排名"), Rect{rankColumn.x, rankColumn.y, rankColumn.w, 22},
                    14, tc::lightBlue, textAlignLeft, 12);
        // Moves the number down 18 pixels to make room for the label above it.
        number = Rect{rankColumn.x, rankColumn.y + 18, rankColumn.w, rankColumn.h - 18};
    }
    drawTextFit(std::to_string(row.rank), number, mine || row.rank <= 3 ? 25 : 19, rankColour(row.rank, mine),
                textAlignLeft, 12);
    {
        // Character names are shown as the players wrote them.
        RawTextScope raw(assets.traditionalState);
        drawTextFit(row.name, rankingColumn(rect, 1), 20, own ? tc::gold : tc::nearWhite, textAlignLeft, 12);
    }
    // Index 0 names all classes, hence the + 1 from job to class name.
    drawTextFit(rankingClassName(row.job + 1, language), rankingColumn(rect, 2), 16, tc::pale, textAlignCentre, 12);
    drawTextFit(std::to_string(row.level), rankingColumn(rect, 3), 22, tc::gold, textAlignRight, 12);
    drawTextFit(formatNumber(row.exp), rankingColumn(rect, 4), 17, tc::pale, textAlignRight, 12);
}

void Game::drawRankings() {
    reportWindowDraw("rankings");
    TravelState& t = travel;
    const RankingsLayout l = rankingsLayout();
    // The timeout is checked at draw time. It frees the refresh button and leaves loaded rows in
    // place; a matching reply that comes later is still accepted, as onRankingsReply does not look
    // at the loading flag.
    if (t.rankingsLoading && now - t.rankingsAskedAt >= rankingsTimeout) t.rankingsLoading = 0;
    const bool online = linkConnected();
    const bool canRefresh = online && t.rankingsAvailable && !t.rankingsLoading;

    drawWindowFrame(l.panel, pickLanguage(language, "캐릭터 레벨 순위", "角色等级榜"));
    windowButton(
        l.refresh,
        t.rankingsLoading ? pickLanguage(language, "조회 중", "加载中") : pickLanguage(language, "새로고침", "刷新"),
        false, canRefresh);
    for (int32_t i = 0; i < 5; ++i) windowButton(l.tab(i), rankingClassName(i, language), i == t.rankingsJob, true);

    // Too narrow a space drops the count instead of squeezing it.
    if (t.rankingsLoaded && online && l.count.w > 99)
        drawTextFit(rankingsCountText(t.rankingsRows.size(), t.rankingsTotal, language), l.count, 16, tc::pale,
                    textAlignRight, 12);

    static const char* const headersZh[] = {"排名", "角色", "职业", "等级", "当前经验"};
    static const char* const headersKo[] = {"순위", "캐릭터", "직업", "레벨", "현재 경험치"};
    static const int32_t aligns[] = {textAlignLeft, textAlignLeft, textAlignCentre, textAlignRight, textAlignRight};
    for (int32_t k = 0; k < 5; ++k)
        drawTextFit(pickLanguage(language, headersKo[k], headersZh[k]), rankingColumn(l.header, k), 16,
                    k == 3 ? tc::gold : tc::lightBlue, aligns[k], 12);

    // Loading is not tested here, so rows already shown stay visible during a refresh.
    if (t.rankingsLoaded && online && !t.rankingsRows.empty()) {
        drawRankingList(*this, l);
    } else {
        drawSectionPanel(l.list, false);
        drawTextFit(rankingsEmptyText(*this, online), l.list, 19, tc::pale, textAlignCentre, 12);
    }

    if (online && t.rankingsLoaded && t.myRanking)
        drawRankingRow(l.mine, *t.myRanking, true);
    else
        drawMissingOwnRow(*this, l, online);
}

bool Game::onRankingsClick(uint64_t packed) {
    reportWindowClick("rankings");
    const Point p = unpackClick(packed);
    TravelState& t = travel;
    const RankingsLayout l = rankingsLayout();
    if (l.close.contains(p.x, p.y)) {
        // Only the flag is cleared; openRankings resets the rest next time.
        t.rankingsOpen = 0;
        return true;
    }
    if (l.refresh.contains(p.x, p.y)) {
        // One request at a time per tab: clicks while loading are swallowed, until the reply or
        // the timeout in drawRankings ends it.
        if (!t.rankingsLoading) refreshRankings();
        return true;
    }
    int32_t hit = -1;
    for (int32_t i = 0; i < 5; ++i)
        if (l.tab(i).contains(p.x, p.y)) hit = i;
    // The current tab is left alone, as selecting it again would drop its rows. Another tab may be
    // chosen even while loading.
    if (hit >= 0 && hit != t.rankingsJob) selectRankingsTab(*this, hit);
    // Clicks that hit nothing are reported as handled too.
    return true;
}

}  // namespace kovrane
