/*
 * Requests one class tab's ranking at a time and keeps the answer in TravelState, where the window
 * reads it. openRankings, refreshRankings and selectRankingsTab lead to askRankings, which marks
 * the list as loading; onRankingsReply validates the answer and swaps it in. rankingsJob ties the
 * two together: it is sent as the tab and later compared with the reply's. Scrolling works in
 * pixels on rankingsScroll, shared with the ui's drag and fling.
 */
#include "travel/Rankings.h"

#include "core/Game.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "ui/Kit.h"
#include "ui/ValueWidgets.h"

#include <SDL.h>

#include <algorithm>

// Rankings: the request per tab, the reply and its rules, the keys that scroll the list. The window is
// drawn and clicked in travel/RankingsWindow.cpp.
namespace kovrane {

RankingRow readRankingRow(PacketReader& r) {
    RankingRow row;
    row.rank = static_cast<int32_t>(r.readU32());
    row.name = r.readString();
    row.job = r.readU8();
    row.level = static_cast<int32_t>(r.readU32());
    row.exp = static_cast<int32_t>(r.readU32());
    return row;
}

bool readRankingReply(PacketReader& r, int32_t expectedTab, RankingReply& out) {
    // Filled locally and moved to out at the end, so a refused or cut reply leaves out untouched.
    RankingReply reply;
    reply.tab = r.readU8();
    // Drops a late answer: if tab 1 was asked for and tab 2 chosen since, the reply for tab 1 must
    // not fill tab 2.
    if (reply.tab != expectedTab) return false;
    reply.total = r.readI32();
    reply.count = r.readU8();
    // Checked before any row is read, since count sizes the reserve and the loop.
    if (reply.total < 0 || reply.count > rankingsMaxRows || reply.count > reply.total) return false;
    reply.rows.reserve(static_cast<size_t>(reply.count));
    for (int32_t i = 0; i < reply.count; ++i) reply.rows.push_back(readRankingRow(r));
    if (r.readU8() != 0) reply.mine = readRankingRow(r);
    out = std::move(reply);
    return true;
}

int32_t rankingsMaxScroll(size_t rows, int32_t listHeight) {
    // 50 rows in a list 400 high give 50 * 48 - 400 = 2000; a list that fits gives 0.
    return std::max(static_cast<int32_t>(rows) * rankingRowHeight - listHeight, 0);
}

int32_t rankingsKeyScroll(int32_t key, int32_t scroll, size_t rows, int32_t listHeight) {
    const int32_t most = rankingsMaxScroll(rows, listHeight);
    int32_t next;
    switch (key) {
    case SDLK_HOME: next = 0; break;
    case SDLK_END: next = most; break;
    case SDLK_PAGEUP: next = scroll - listHeight; break;
    case SDLK_PAGEDOWN: next = scroll + listHeight; break;
    case SDLK_UP: next = scroll - rankingRowHeight; break;
    case SDLK_DOWN: next = scroll + rankingRowHeight; break;
    default: return -1;
    }
    // The clamp keeps handled keys at 0 or more, leaving -1 free for "not a scroll key": Up at
    // scroll 30 gives -18, then 0.
    return std::clamp(next, 0, most);
}

const char* rankingClassName(int32_t index, int32_t language) {
    static const char* const korean[] = {"전체", "격투", "사이오닉", "도검", "총기"};
    static const char* const chinese[] = {"全职业", "拳师", "法师", "剑师", "枪手"};
    const int32_t i = std::clamp(index, 0, 4);
    return pickLanguage(language, korean[i], chinese[i]);
}

std::string rankingsCountText(size_t rows, int32_t total, int32_t language) {
    const bool zh = language == 1;
    const std::string unit = zh ? " 人" : "명";
    if (static_cast<int64_t>(rows) < total)
        return std::string(zh ? "显示 " : "표시 ") + std::to_string(rows) + " / " + formatNumber(total) + unit;
    return std::string(zh ? "共 " : "총 ") + formatNumber(total) + unit;
}

void resetRankings(TravelState& t) {
    t.rankingsAvailable = t.rankingsOpen = t.rankingsLoading = t.rankingsLoaded = 0;
    t.rankingsJob = t.rankingsTotal = 0;
    t.rankingsScroll = 0;
    t.rankingsAskedAt = -100;
    t.rankingsRows.clear();
    t.myRanking.reset();
}

namespace {

void askRankings(Game& g) {
    TravelState& t = g.travel;
    // Rows and the loaded flag are left alone, so a refresh keeps the old list until the reply
    // comes.
    t.rankingsLoading = 1;
    t.rankingsAskedAt = g.now;
    g.send(makePacket(msg::RankingRequest, std::vector<uint8_t>{static_cast<uint8_t>(t.rankingsJob)}));
}

// The scroll region lets go of the list offset it was dragging or flinging.
void releaseRankingsScroll(Game& g) {
    // The ui knows a scroll region by its offset's address, so this must be the same field that
    // drawRankingList passes to scrollRegion.
    int* offset = &g.travel.rankingsScroll;
    if (g.ui.scrollDragTarget == offset) g.ui.scrollDragTarget = nullptr;
    if (g.ui.flingTarget == offset) g.ui.flingTarget = nullptr;
}

}  // namespace

void Game::openRankings() {
    // Saved across the reset, which clears it along with the rest; the window then opens on tab 0.
    const uint8_t available = travel.rankingsAvailable;
    resetRankings(travel);
    travel.rankingsOpen = 1;
    travel.rankingsAvailable = available;
    if (available && linkConnected()) askRankings(*this);
}

void Game::refreshRankings() {
    if (travel.rankingsOpen && travel.rankingsAvailable && linkConnected()) askRankings(*this);
}

void Game::onRankingsReply(PacketReader& r) {
    TravelState& t = travel;
    // A reply that arrives after the window was closed is dropped.
    if (!t.rankingsOpen || !t.rankingsAvailable) return;
    RankingReply reply;
    if (!readRankingReply(r, t.rankingsJob, reply)) return;
    t.rankingsRows = std::move(reply.rows);
    t.myRanking = std::move(reply.mine);
    t.rankingsTotal = reply.total;
    t.rankingsLoading = 0;
    t.rankingsLoaded = 1;
}

bool Game::onRankingsKey(int32_t key) {
    const int32_t next =
        rankingsKeyScroll(key, travel.rankingsScroll, travel.rankingsRows.size(), rankingsLayout().list.h);
    if (next < 0) return false;
    travel.rankingsScroll = next;
    // Without this a running drag or fling could move the list away from where the key put it.
    releaseRankingsScroll(*this);
    return true;
}

// Another tab: nothing of the last one stays, and the new one is asked for.
void selectRankingsTab(Game& g, int32_t tab) {
    TravelState& t = g.travel;
    // Must be set before refreshRankings, which sends this value. rankingsTotal may stay old, as
    // the count is drawn only once loaded.
    t.rankingsJob = tab;
    t.rankingsScroll = 0;
    t.rankingsLoading = t.rankingsLoaded = 0;
    t.rankingsRows.clear();
    t.myRanking.reset();
    releaseRankingsScroll(g);
    g.refreshRankings();
}

}  // namespace kovrane
