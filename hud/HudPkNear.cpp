/*
 * Finds a place for the nearby-players list. A list moved or removed by the layout goes straight
 * to HudLayout::place; otherwise the solver gathers the rectangles of the other HUD pieces, hashes
 * them with the screen and banner values, and searches only when that key differs from the cached
 * one. The search tries four heights at positions flush with the obstacles or the safe area's
 * edges and keeps the cheapest one that overlaps nothing.
 */
#include "hud/HudPkNear.h"

#include "hud/HudBanner.h"
#include "hud/HudBuffRows.h"
#include "hud/HudChatRects.h"
#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "hud/HudRects.h"
#include "hud/HudSolverMath.h"

namespace kovrane::hud {

using namespace geom;

namespace {

struct PkNearCache {
    // Tells an empty cache from one whose key happens to be 0.
    bool filled = false;
    uint64_t key = 0;
    Rect result;
};
PkNearCache pkNearCache;

int32_t pieceOf(int32_t i) {
    static const int32_t skill0 = HudLayout::pieceIndex("skill0");
    // Relies on the skill pieces having consecutive indices from skill0 on.
    return skill0 + i;
}

// Moved by the layout and not removed: the piece keeps its own rect instead of a cluster slot.
bool placedByLayout(int32_t piece) {
    const HudPlacement& p = HudLayout::placement(HudLayout::profile(), piece);
    return p.moved && !p.gone;
}

}  // namespace

void resetPkNearCache() { pkNearCache = PkNearCache{}; }

Rect pkNearRect() {
    static const int32_t piece = HudLayout::pieceIndex("pknear");
    // While defaults are being worked out, the stored placement is passed over and the solver
    // answers.
    if (HudLayout::defaultsDepth == 0) {
        const HudPlacement& p = HudLayout::placement(HudLayout::profile(), piece);
        if (p.moved || p.gone) return HudLayout::place(piece, Rect{0, 0, 68, 126});
    }
    return solvePkNear();
}

std::vector<Rect> pkNearObstacles(int32_t m) {
    std::vector<Rect> list;
    list.reserve(64);
    const auto add = [&list, m](const Rect& r, int32_t below = 0) {
        // Hidden and empty rectangles are dropped here, so callers need not test them; below
        // leaves extra room for a label.
        if (solid(r)) list.push_back(grown(r, m, below));
    };
    add(minimapRect());
    add(plateRect());
    add(pkRect(), 15);
    const int32_t chips = buffChipLimit();
    for (int32_t i = 0; i < chips; ++i) add(buffChipPlacedRect(i));
    // Three rows are reserved even for a smaller party, so the list does not jump as the first
    // rows fill.
    const int32_t rows = std::max(3, partySize);
    for (int32_t i = 0; i < rows; ++i) add(partyRowRect(i));
    const Rect strip = chatStripRect();
    add(strip);
    if (pcLayout || chatFolded) {
        add(Rect{strip.x + strip.w + 6, strip.y, 38, 38});
    } else {
        const Rect b = chatBoxRect();
        add(Rect{b.x + b.w - 40, b.y + b.h - 37, 36, 36});
    }
    if (pcLayout) {
        for (int32_t i = 0; i <= 6; ++i) add(menuButtonRect(i), 16);
        add(dailyRect(), 16);
        for (int32_t i = 0; i < 4; ++i) {
            const Rect q = quickMenuButtonRect(i);
            add(Rect{q.x - 8, q.y, q.w + 8, q.h + 14});  // the button and its label
        }
    } else {
        add(menuRowRect(6), 16);
        add(bagRect(), 16);
    }
    const Rect q2 = quickMenuSlotRect(2);
    add(Rect{q2.x - 94, q2.y + 4, 86, 30});  // the mail button
    const Rect a = attackRect();
    add(a);
    add(Rect{a.x + a.w - 30, a.y - 8, 34, 34});

    // Cluster slots count only outside default evaluation; there, a skill or talk button moved by
    // the layout still keeps its own rectangle.
    const bool cluster = HudLayout::defaultsDepth == 0 ? useAttackCluster() : false;
    if (pcLayout) {
        add(Rect{a.x + a.w - 44, a.y - 58, 44, 44});
    } else {
        add(attackCluster(a).slots[11]);
    }
    static const int32_t talkPiece = HudLayout::pieceIndex("talk");
    const bool clusterTalk = cluster && !placedByLayout(talkPiece);
    add(clusterTalk ? attackCluster(a).slots[10] : talkSlotRect(), 14);
    for (int32_t i = 0; i < 5; ++i) {
        const bool inCluster = cluster && !placedByLayout(pieceOf(i));
        add(inCluster ? attackCluster(a).slots[static_cast<size_t>(i)] : skillSlotRect(i));
    }
    for (int32_t i = 1; i <= 3; ++i) add(sysButtonRect(i), 15);
    for (int32_t i = 0; i < 6; ++i) add(quickSlotRect(i));
    if (!pcLayout) add(stickRect());
    return list;
}

Rect solvePkNear() {
    const std::vector<Rect> obstacles = pkNearObstacles(8);
    const int32_t width = ScreenMetrics::width, height = ScreenMetrics::height;
    const int32_t sl = safeLeft(), sr = safeRight();
    const int32_t top = safeTop(), bottom = safeBottom();
    const Rect banner = solveBanner();

    KeyHash k;
    k.add(width);
    k.add(height);
    k.add(ScreenMetrics::safeLeft);
    k.add(ScreenMetrics::safeRight);
    // The banner's height is left out of the key because the zone below uses a fixed height of
    // 104.
    k.add(banner.x);
    k.add(banner.y);
    k.add(banner.w);
    for (const Rect& r : obstacles) k.add(r);
    if (pkNearCache.filled && pkNearCache.key == k.h) return pkNearCache.result;

    const Rect centre{width / 3, height / 3, width / 3, height / 3};
    const Rect zone{banner.x, banner.y - 6, banner.w, 104};
    const int32_t xmax = std::max(sl, sr - 68), xmin = sl;
    const int32_t third = 2 * height / 3;

    bool found = false;
    int64_t bestCost = 0;
    // The fallback when no candidate is clear: full height at the top right, even if it overlaps
    // something.
    Rect best{xmax, top, 68, 126};
    std::vector<int32_t> tops, lefts;
    tops.reserve(obstacles.size() * 2 + 1);
    lefts.reserve(obstacles.size() * 2 + 2);
    for (int32_t n = 6; n >= 3; --n) {
        // Six to three rows give heights of 126, 106, 86 and 66. The loop runs through them all,
        // since a shorter list in a better spot can cost less.
        const int32_t l = 20 * n + 6;
        const int32_t ylow = std::max(top, bottom - l);
        // Besides the safe top, only positions just under or just above an obstacle are tried.
        tops.assign(1, top);
        for (const Rect& r : obstacles) {
            tops.push_back(r.y + r.h);
            tops.push_back(r.y - l);
        }
        for (int32_t y : tops) {
            if (y < top || y > ylow) continue;
            lefts.assign({xmax, xmin});
            for (const Rect& r : obstacles)
                if (r.y < y + l && y < r.y + r.h) {
                    lefts.push_back(r.x - 68);
                    lefts.push_back(r.x + r.w);
                }
            for (int32_t x : lefts) {
                x = x > xmax ? xmax : std::max(x, xmin);
                const Rect cand{x, y, 68, l};
                // Each row given up costs 250, each unit left of the right edge 2 and each unit
                // down 1: five rows, 100 left and 40 down cost 2 * (125 + 100) + 40 = 490.
                int64_t cost = 2 * (125 * int64_t{6 - n} + (xmax - x)) + (y - top);
                // Reaching into the lowest third costs at least 620, and 20 more per further unit:
                // 10 units past the line add (10 + 30) * 20 = 800.
                if (y + l > third) cost += (int64_t{y} + l - third + 30) * 20;
                if (intersects(cand, centre)) cost += 800;
                if (banner.w > 0 && intersects(cand, zone)) cost += 400;
                // Only a strictly cheaper candidate can win, so the overlap test waits for that.
                if (found && cost >= bestCost) continue;
                bool clear = true;
                for (const Rect& o : obstacles)
                    if (intersects(cand, o)) {
                        clear = false;
                        break;
                    }
                if (!clear) continue;
                found = true;
                bestCost = cost;
                best = cand;
            }
        }
    }
    // The fallback is cached too, so a crowded screen is not searched again until the key changes.
    pkNearCache = {true, k.h, best};
    return best;
}

}  // namespace kovrane::hud
