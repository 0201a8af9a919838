/*
 * Does the arithmetic of the region list without drawing anything; the caller hands in the time,
 * the player's level and the pointer's state. The rows from buildMapTravelRows are the base: their
 * y values give the content height, the scroll limit, the hit test and the scroll targets. A press
 * that opens a band may start a glide by filling scrollFrom, scrollTo and scrollAnimAt, and
 * stepRegionGlide then moves regionScroll until it clears scrollAnimAt. Times are unsigned
 * millisecond ticks compared by their difference.
 */
#include "travel/MapTravelWindow.h"

#include "assets/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kovrane {

namespace {

constexpr uint32_t mtwGreen = packTextColor(124, 242, 154);
constexpr uint32_t mtwGrey = packTextColor(138, 148, 163);
constexpr uint32_t mtwGold = packTextColor(255, 210, 90);

// The step is the height plus a gap of 6, and a click in that gap belongs to no row.
constexpr int32_t mtwHeaderHeight = 52, mtwHeaderStep = 58;
constexpr int32_t mtwGroundIndent = 10, mtwGroundHeight = 62, mtwGroundStep = 68;

}  // namespace

MapTravelLayout mapTravelLayout(int32_t W) {
    MapTravelLayout l;
    l.w = std::min(W - 20, 940);
    l.x0 = W / 2 - l.w / 2;
    const int32_t x0 = l.x0, w = l.w;
    l.window = {x0, 22, w, 596};
    l.left = {x0 + 22, 96, 318, 500};
    // The inset yields x0 + 30, 104, 302 by 484, which must agree with regionListTop,
    // regionListWidth and regionListHeight: the hit test and scroll limit use those constants, not
    // this rectangle.
    l.list = insetRect8(l.left);
    l.scrollBar = {x0 + 333, 108, 5, 476};
    l.rightPanel = {x0 + 354, 96, w - 376, 404};
    l.dropToggle = {x0 + w - 186, 114, 144, 46};
    l.bottomBar = {x0 + 354, 510, w - 376, 86};
    l.goButton = {x0 + w - 188, 524, 150, 58};
    l.closeButton = {x0 + w - 140, 36, 118, 50};
    return l;
}

Rect insetRect8(Rect r) { return {r.x + 8, r.y + 8, r.w - 16, r.h - 16}; }

std::vector<MapTravelRow> buildMapTravelRows(const std::vector<Ground>& grounds, const std::vector<int32_t>& openBands,
                                             int32_t width) {
    std::vector<int32_t> bands;
    for (const Ground& g : grounds)
        if (std::find(bands.begin(), bands.end(), g.band()) == bands.end()) bands.push_back(g.band());
    std::vector<MapTravelRow> rows;
    int32_t y = 0;
    for (int32_t band : bands) {
        // A header's value is its band, a ground row's value its index in grounds. With a first
        // band open on two grounds, the header is at 0, the grounds at 58 and 126, and the next
        // header at 194.
        rows.push_back({1, band, 0, y, width, mtwHeaderHeight});
        y += mtwHeaderStep;
        if (std::find(openBands.begin(), openBands.end(), band) == openBands.end()) continue;
        for (size_t i = 0; i < grounds.size(); ++i) {
            if (grounds[i].band() != band) continue;
            rows.push_back({2, static_cast<int32_t>(i), mtwGroundIndent, y, width - mtwGroundIndent, mtwGroundHeight});
            y += mtwGroundStep;
        }
    }
    return rows;
}

int32_t regionContentHeight(const std::vector<MapTravelRow>& rows) {
    // The last row lies lowest, and the gap after it is not counted.
    return rows.empty() ? 0 : rows.back().y + rows.back().height;
}

int32_t regionMaxScroll(const std::vector<MapTravelRow>& rows) {
    return std::max(0, regionContentHeight(rows) - regionListHeight);
}

int32_t regionRowAt(const std::vector<MapTravelRow>& rows, int32_t scroll, int32_t listX, int32_t x, int32_t y) {
    // With scroll 100 a click at y 150 is at content y 146, which is the second ground of an open
    // first band (126 to 188). The right edge is not tested, so the caller checks the list's
    // rectangle first.
    const int32_t cy = scroll + y - regionListTop;
    for (size_t i = 0; i < rows.size(); ++i) {
        const MapTravelRow& r = rows[i];
        if (cy >= r.y && cy < r.y + r.height && listX + r.indent <= x) return static_cast<int32_t>(i);
    }
    return -1;
}

namespace {

int32_t mtwFirstGroundOfBand(const std::vector<Ground>& grounds, int32_t band) {
    for (const Ground& g : grounds)
        if (g.band() == band) return static_cast<int32_t>(g.id);
    return -1;
}

}  // namespace

void autoOpenBands(MapTravelState& m, int32_t ownLevel) {
    // An empty list does not use up the one automatic opening; it waits for a list that has
    // grounds.
    if (m.autoOpened || m.grounds.empty()) return;
    m.autoOpened = true;
    const int32_t ownBand = levelBand(ownLevel);
    bool haveB = false;
    int32_t B = 0;
    for (const Ground& g : m.grounds) {
        const int32_t b = g.band();
        if (b == bossBand || b > ownBand) continue;
        // Picks the highest level band not above the player's own, so a player whose band has no
        // grounds gets the nearest lower one.
        if (!haveB || b > B) B = b, haveB = true;
    }
    if (!haveB)
        for (const Ground& g : m.grounds)
            if (!g.boss) {
                B = g.band();
                haveB = true;
                break;
            }
    int32_t M = 0;
    // M is the lowest minLevel among boss grounds, with 0 standing for none found. If it is 40,
    // the boss band opens from own level 30.
    for (const Ground& g : m.grounds)
        if (g.boss && (M == 0 || g.minLevel < M)) M = g.minLevel;

    if (haveB) {
        m.openBand(B);
        m.selectedGround = mtwFirstGroundOfBand(m.grounds, B);
        for (const MapTravelRow& r : buildMapTravelRows(m.grounds, m.openBands, regionListWidth))
            if (r.kind == 1 && r.value == B) m.regionScroll = r.y;
    }
    if (M != 0 && ownLevel >= M - 10) {
        // Runs after the level band and overrides its selection and scroll, though both bands stay
        // open.
        m.openBand(bossBand);
        m.selectedGround = mtwFirstGroundOfBand(m.grounds, bossBand);
        m.regionScroll = 0;
    }
}

bool bossRefreshDue(const MapTravelState& m, uint32_t now) {
    if (now - m.listAskedAt <= bossRefreshMs) return false;
    const int64_t since = (now - m.listAt) / 1000;
    // A negative respawnSeconds means no timer to wait for. A boss due in 30 seconds triggers the
    // refresh once 31 whole seconds have passed since the list came.
    for (const Ground& g : m.grounds)
        if (g.boss && g.bossAlive <= 0 && g.respawnSeconds >= 0 && g.respawnSeconds - since <= -1) return true;
    return false;
}

void resolveRegionPress(MapTravelState& m, bool pointerHeld, uint32_t now) {
    if (m.pressKind == 0 || pointerHeld) return;
    const int32_t kind = m.pressKind, value = m.pressValue;
    // Cleared before the drag test, so a press acts once or not at all.
    m.pressKind = 0;
    if (std::abs(m.regionScroll - m.pressScroll) >= regionDragDrop) return;
    if (kind == 2) {
        // The index was recorded at the press, so it is checked against the list as it stands now.
        if (value >= 0 && value < static_cast<int32_t>(m.grounds.size()))
            m.selectedGround = static_cast<int32_t>(m.grounds[value].id);
        return;
    }
    auto it = std::find(m.openBands.begin(), m.openBands.end(), value);
    if (it != m.openBands.end()) {
        m.openBands.erase(it);
        return;
    }
    m.openBands.push_back(value);
    int32_t H = -1, E = -1;
    for (const MapTravelRow& r : buildMapTravelRows(m.grounds, m.openBands, regionListWidth)) {
        if (r.kind == 1 && r.value == value) H = r.y;
        if (r.kind == 2 && m.grounds[r.value].band() == value) E = r.y + r.height;
    }
    // No glide if the opened band already ends within view.
    if (H < 0 || E < 0 || E <= m.regionScroll + regionListHeight) return;
    m.scrollFrom = m.regionScroll;
    // Scrolls just far enough to show the band's end, but not past its header, and not upward.
    // From scroll 0 with the header at 174, an end at 566 gives 566 - 484 = 82, while an end at
    // 770 would give 286 and is held at 174.
    m.scrollTo = std::max(m.regionScroll, std::min(H, E - regionListHeight));
    // Zero means no glide, so bit 0 is set to keep a start at tick 0 from being lost.
    m.scrollAnimAt = now | 1;
}

void stepRegionGlide(MapTravelState& m, uint32_t now, bool listDragged) {
    if (!m.scrollAnimAt) return;
    if (listDragged) {
        m.scrollAnimAt = 0;
        return;
    }
    // The start has bit 0 set, so it may lie 1 ms after now.
    const int32_t elapsed = std::max(0, static_cast<int32_t>(now - m.scrollAnimAt));
    const double t = elapsed / static_cast<double>(regionGlideMs);
    if (t >= 1) {
        m.regionScroll = m.scrollTo;
        m.scrollAnimAt = 0;
        return;
    }
    // Fast at first and slowing toward the end: after 110 of 220 ms, t is 0.5 and 0.875 of the way
    // is done, so a glide from 0 to 174 stands at 152.
    const double eased = 1 - std::pow(1 - t, 3);
    m.regionScroll = static_cast<int32_t>(std::lround(m.scrollFrom + (m.scrollTo - m.scrollFrom) * eased));
}

SpawnText bossSpawnText(const Ground& g, uint32_t listAt, uint32_t now, bool chinese) {
    char text[64];
    if (g.bossAlive > 0) {
        std::snprintf(text, sizeof text, chinese ? "有%d只" : "%d마리 있음", g.bossAlive);
        return {text, mtwGreen};
    }
    if (g.respawnSeconds < 0) return {chinese ? "无" : "없음", mtwGrey};
    // The remaining time is counted from the moment of the list, so the text runs down without a
    // new request.
    const int64_t s = g.respawnSeconds - static_cast<int64_t>((now - listAt) / 1000);
    if (s <= 0) return {chinese ? "即将出现" : "곧 나와요", mtwGold};
    const int sInt = static_cast<int>(s);
    // 3599 seconds still show as 59 minutes 59 seconds; from 3600 on the seconds are dropped, so
    // 3725 reads 1 hour 02 minutes.
    if (s < 3600)
        std::snprintf(text, sizeof text, chinese ? "%d分%02d秒后" : "%d분 %02d초 뒤", sInt / 60, sInt % 60);
    else
        std::snprintf(text, sizeof text, chinese ? "%d小时%02d分后" : "%d시간 %02d분 뒤", sInt / 3600, (sInt / 60) % 60);
    return {text, mtwGold};
}

std::string groundLevelText(const Ground& g) {
    char text[32];
    if (g.minLevel == g.maxLevel)
        std::snprintf(text, sizeof text, "Lv %d", g.minLevel);
    else
        std::snprintf(text, sizeof text, "Lv %d~%d", g.minLevel, g.maxLevel);
    return text;
}

const std::string& groundName(const Ground& g, bool chinese) {
    return chinese && !g.nameZh.empty() ? g.nameZh : g.name;
}

}  // namespace kovrane
