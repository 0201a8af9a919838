/*
 * Works out where the strips between the plate group and the menu group go: the banner area, the
 * notice and the ticker. solveBanner finds the area from the edges of both groups and, on touch
 * outside default computations, pushes it clear of other HUD pieces. bannerRect then keeps it
 * below the PK frame, and the notice and ticker are placed from that result. The rects are
 * recomputed on each call, so tickerOffset, pkFrameRect and pkFrameFloor must be set for the frame
 * before they are asked for.
 */
#include "hud/HudBanner.h"

#include "hud/HudBuffRows.h"
#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "hud/HudRects.h"
#include "hud/HudSolverMath.h"

#include <vector>

namespace kovrane::hud {

using namespace geom;

int32_t tickerOffset = 0;

namespace {

// The ranges are half-open: pieces that only touch share no rows, so y 0 to 20 and y 20 to 40 give
// false.
bool sharesRows(const Rect& a, const Rect& b) { return a.y < b.y + b.h && b.y < a.y + a.h; }

bool reachesRows(const Rect& r, int32_t y0, int32_t y1) { return r.y < y1 && y0 < r.y + r.h; }

// Shown with an area, its height grown by extra (room for a label).
void addObstacle(std::vector<Rect>& list, const Rect& r, int32_t extra) {
    if (shown(r) && r.w > 0) list.push_back({r.x, r.y, r.w, r.h + extra});
}

void addChips(std::vector<Rect>& list) {
    const int32_t n = buffChipLimit();
    for (int32_t i = 0; i < n; ++i) addObstacle(list, buffChipPlacedRect(i), 0);
}

// The part of the strip beside g, away from the side where g's centre lies (from the banner
// centre c); it replaces the strip only when more than 199 units remain.
void giveUpSide(Rect& strip, const Rect& g, int32_t centreX, int32_t c) {
    // With the strip at 100 to 740 and g ending at 300, left of c, the part is 440 wide and is
    // taken. Were g to end at 560, 180 would remain and the strip would stay whole.
    Rect part = strip;
    if (centreX < c) {
        part.x = g.x + g.w;
        part.w = strip.x + strip.w - (g.x + g.w);
    } else {
        part.w = g.x - strip.x;
    }
    if (part.w > 199) strip = part;
}

}  // namespace

// The gap between the two top groups takes a 260-unit area with 8 units on each side.
bool topRowHasRoom() { return menuLeftEdge() - 268 >= plateRightEdge() + 8; }

int32_t plateRightEdge() {
    const Rect p = plateRect(), k = pkRect();
    const int32_t r = p.x + p.w;
    // The PK piece extends the group only while it shares rows with the plate and starts less than
    // 60 units past its right edge.
    if (shown(k) && sharesRows(k, p) && r <= k.x && k.x < r + 60) return k.x + k.w;
    return r;
}

int32_t menuLeftEdge() {
    if (pcLayout) {
        const Rect m0 = menuButtonRect(0), d = dailyRect();
        if (shown(d) && sharesRows(d, m0) && d.x < m0.x) return d.x;
        return m0.x;
    }
    static const int32_t piece = HudLayout::pieceIndex("menu");
    const Rect r{safeRight() - 208, safeTop(), 28, 28};
    const Rect p = HudLayout::placeInside(piece, r, r);
    // The space kept left of the piece grows with its width: at 28 it is max(32, 30) = 32, at 84
    // it is max(88, 90) = 90.
    return p.x - std::max(p.w + 4, nearest(p.w / 28.0 * 30.0));
}

int32_t bandRightEdge(int32_t y0, int32_t y1) {
    int32_t r = plateRightEdge();
    const Rect p = plateRect();
    if (shown(p) && reachesRows(p, y0, y1)) r = std::max(r, p.x + p.w);
    const Rect k = pkRect();
    if (shown(k) && reachesRows(Rect{k.x, k.y, k.w, k.h + 15}, y0, y1)) r = std::max(r, k.x + k.w);
    const int32_t n = buffChipLimit();
    for (int32_t i = 0; i < n; ++i) {
        const Rect c = buffChipPlacedRect(i);
        if (shown(c) && reachesRows(c, y0, y1)) r = std::max(r, c.x + c.w);
    }
    return r;
}

int32_t bandLeftBound(int32_t y) {
    const int32_t b = bandRightEdge(y, y + 30) + 8;
    // With under 120 units left before the quick menu, chips starting right of the plate no longer
    // hold the bound back; the obstacle pass in solveBanner moves the area below those it hits.
    if (quickMenuSlotRect(0).x - b - 8 < 120) {
        const Rect chip = buffChipPlacedRect(0), p = plateRect();
        if (shown(chip) && chip.x >= p.x + p.w) return plateRightEdge() + 8;
    }
    return b;
}

int32_t noticeLeftBound() {
    if (pcLayout) return pcNoticeLeftBound();
    if (topRowHasRoom()) return plateRightEdge() + 8;
    return bandLeftBound(safeTop() + 86);
}

int32_t noticeRightBound() {
    if (pcLayout) return pcNoticeRightBound();
    if (topRowHasRoom()) return quickMenuSlotRect(0).x - 8;
    return quickMenuSlotRect(2).x - 102;  // 8 units left of the mail button
}

int32_t noticeSpan() { return noticeRightBound() - noticeLeftBound(); }

Rect solveBanner() {
    if (pcLayout) return pcBannerRect();
    const int32_t width = ScreenMetrics::width;
    Rect area;
    if (topRowHasRoom()) {
        const int32_t a = plateRightEdge() + 8, b = menuLeftEdge();
        const Rect m = menuRowRect(6), bag = bagRect();
        int32_t e = safeTop() + 28;
        if (shown(m)) {
            e = m.y + m.h;
            if (shown(bag) && sharesRows(bag, m)) e = std::max(e, bag.y + bag.h);
        } else if (shown(bag)) {
            e = bag.y + bag.h;
        }
        // Centred on the screen where the gap allows: with a = 300, b = 600 and width 1000, the
        // wanted x of 370 is held to 332, so the area ends at 592, 8 units before the menu.
        area = {clampHiFirst(width / 2 - 130, a, std::max(a, b - 268)), std::max(safeTop() + 34, e + 6), 260, 30};
    } else {
        const int32_t y = safeTop() + 86;
        const int32_t l = bandLeftBound(y);
        const int32_t r = quickMenuSlotRect(0).x - 8;
        // This is zero or less when the bounds meet; the push loop below then leaves the area
        // where it is.
        const int32_t w = std::min(r - l, 260);
        area = {clampHiFirst(width / 2 - w / 2, l, std::max(l, r - w)), y, w, 30};
    }
    if (HudLayout::defaultsDepth > 0) return area;

    std::vector<Rect> obstacles;
    const auto add = [&obstacles](const Rect& r, int32_t extra) {
        // The 4-unit margin and the 2 added by a push leave 6 units: a plate ending at y 100 sends
        // the area to 106, a PK piece with its 15-unit label to 121.
        if (shown(r) && r.w > 0) obstacles.push_back({r.x - 4, r.y - 4, r.w + 8, r.h + 8 + extra});
    };
    add(plateRect(), 0);
    add(pkRect(), 15);
    add(minimapRect(), 0);
    add(menuRowRect(6), 16);
    add(bagRect(), 16);
    const int32_t chips = buffChipLimit();
    for (int32_t i = 0; i < chips; ++i) add(buffChipPlacedRect(i), 0);

    // Each push goes strictly down past an obstacle's bottom, so this ends.
    const int32_t startY = area.y;
    // Passes repeat until one moves nothing, since a push can land the area on an obstacle already
    // tested.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Rect& o : obstacles)
            if (area.w > 0 && intersects(area, o)) {
                area.y = o.y + o.h + 2;
                moved = true;
            }
    }
    // Lower down, the gap between the top groups no longer limits x, so the screen centre is tried
    // again and kept only if it is inside the safe area and hits nothing.
    if (area.y != startY) {
        const Rect centred{width / 2 - area.w / 2, area.y, area.w, 30};
        bool clear = centred.x >= safeLeft() && centred.x + centred.w <= safeRight();
        for (const Rect& o : obstacles) clear = clear && !intersects(centred, o);
        if (clear) area = centred;
    }
    return area;
}

Rect bannerRect() {
    Rect a = solveBanner();
    // The test covers 6 units above and below a 30-unit strip. The max means the frame can only
    // push the area down.
    if (pkFrameFloor > 0 && intersects(Rect{a.x, a.y - 6, a.w, 42}, pkFrameRect))
        a.y = std::max(a.y, pkFrameFloor);
    return a;
}

int32_t bannerCenterX() {
    const Rect a = bannerRect();
    return a.x + a.w / 2;
}

int32_t bannerBottom() {
    const Rect a = bannerRect();
    // 30 units of strip and a 6-unit gap: an area at y 40 gives 76, or 104 while the ticker holds
    // entries.
    int32_t y = a.y + 36 + tickerOffset;
    if (pkFrameFloor > 0 && intersects(Rect{a.x, y, a.w, 62}, pkFrameRect)) y = std::max(y, pkFrameFloor);
    return y;
}

// The PK frame narrows the bounds from the side its centre lies on. The width is never cut: 400
// units of text make 448, which between bounds 300 and 700 starts at 300 and runs on to 748, so
// callers check noticeSpan first.
Rect noticeRect(int32_t textWidth) {
    const Rect a = bannerRect();
    int32_t left = noticeLeftBound(), right = noticeRightBound();
    const int32_t w = textWidth + 48;
    const Rect& f = pkFrameRect;
    if (pkFrameFloor >= 1 && reachesRows(f, a.y - 6, a.y + 36)) {
        if (f.x + f.w / 2 >= a.x + a.w / 2)
            right = std::min(right, f.x - 8);
        else
            left = std::max(left, f.x + f.w + 8);
    }
    return {clampHiFirst(a.x + a.w / 2 - w / 2, left, std::max(left, right - w)), a.y + tickerOffset, w, 30};
}

Rect tickerRect() {
    const Rect a = bannerRect();
    const int32_t sl = safeLeft(), sr = safeRight();
    const int32_t c = a.x + a.w / 2;
    // 48% of the safe width, at most 640: 1000 units give 480, 1400 give 640.
    const int32_t w = std::min(640, (sr - sl) * 48 / 100);
    Rect strip{c - w / 2, a.y + (a.h - 24) / 2, w, 24};
    if (strip.x < sl) {
        strip.w -= sl - strip.x;
        strip.x = sl;
    }
    if (strip.x + strip.w > sr) strip.w = sr - strip.x;

    const Rect& f = pkFrameRect;
    if (pkFrameFloor > 0 && solid(f)) {
        const Rect g = grown(f, 6);
        if (intersects(strip, g)) giveUpSide(strip, g, f.x + f.w / 2, c);
    }

    std::vector<Rect> obstacles;
    addObstacle(obstacles, plateRect(), 0);
    addObstacle(obstacles, pkRect(), 15);
    addObstacle(obstacles, minimapRect(), 0);
    addObstacle(obstacles, bagRect(), 16);
    if (pcLayout)
        for (int32_t i = 0; i <= 6; ++i) addObstacle(obstacles, menuButtonRect(i), 16);
    else
        addObstacle(obstacles, menuRowRect(6), 16);
    addChips(obstacles);

    // Sideways cuts come first. The side is judged from the banner centre c, which stays fixed
    // while the strip shrinks.
    for (const Rect& o : obstacles) {
        const Rect g = grown(o, 6);
        if (intersects(strip, g)) giveUpSide(strip, g, o.x + o.w / 2, c);
    }
    // What could not be cleared sideways is passed downward, 2 units below the obstacle.
    for (const Rect& o : obstacles)
        if (intersects(strip, o)) strip.y = o.y + o.h + 2;
    return strip;
}

}  // namespace kovrane::hud
