/*
 * Lays out the buff chip row, decides how many chips it can hold, and places the cells of the list
 * for the chips that overflow. buffChipRect gives a slot as laid out and buffChipPlacedRect shifts
 * the row off the plate; solveBuffChips walks those placed slots on touch, and buffChipCount
 * caches its answer. The list hangs from the last counted slot, so a change to the count or to the
 * placing moves the list too.
 */
#include "hud/HudBuffRows.h"

#include "assets/GameData.h"
#include "hud/HudChatRects.h"
#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "hud/HudPkNear.h"
#include "hud/HudRects.h"
#include "hud/HudSolverMath.h"

#include <vector>

namespace kovrane::hud {

using namespace geom;

namespace {

struct CountEntry {
    // Tells an unused entry from one whose key happens to be 0.
    bool filled = false;
    uint64_t key = 0;
    int32_t count = 0;
};
// One entry for default computations, one for everything else.
CountEntry countCache[2];

// The PC row count is at least 1, so 0 rows end at slot 4 and 2 rows at slot 9.
int32_t lastLaidOutSlot() { return pcLayout ? 5 * std::max(1, buffRows) - 1 : 4; }

}  // namespace

void resetBuffChipCache() { countCache[0] = countCache[1] = CountEntry{}; }

Rect buffChipRect(int32_t i) {
    static const int32_t piece = HudLayout::pieceIndex("buffs");
    Rect slot, origin;
    {
        // The slot and origin are taken from the default layout, and the scope must close before
        // placeInside applies the player's placement.
        HudLayout::DefaultsScope defaults;
        if (pcLayout) {
            slot = pcBuffChipRect(i);
            origin = pcBuffChipRect(0);
        } else {
            const Rect p = plateRect();
            slot = {p.x + 40 * i, p.y + p.h + 4, 40, 46};
            origin = {p.x, p.y + p.h + 4, 40, 46};
        }
    }
    return HudLayout::placeInside(piece, slot, origin);
}

Rect buffChipPlacedRect(int32_t i) {
    const Rect r = buffChipRect(i);
    const Rect p = plateRect();
    if (!shown(p) || !shown(r)) return r;
    // The plate is tested against the whole laid-out row, and each slot gets the same shift, so
    // the row keeps its shape. With a plate ending at y 90 and the row at 60, the new top is 94
    // and each slot moves by 34.
    const Rect u = unite(buffChipRect(0), buffChipRect(lastLaidOutSlot()));
    if (!intersects(p, u)) return r;
    // The row moves as one: just below the plate, or just above it when below leaves the safe area.
    int32_t y = p.y + p.h + 4;
    if (y + u.h > safeBottom()) {
        // If neither side fits, the row stays below the plate, and solveBuffChips stops at the
        // first slot outside the safe area.
        const int32_t above = p.y - u.h - 4;
        if (above >= safeTop()) y = above;
    }
    return {r.x, r.y + (y - u.y), r.w, r.h};
}

// Whatever solveBuffChips depends on must be in this key, or a stale count is returned. The layout
// hash is left out for default computations, and their separate entry keeps the two kinds from
// evicting each other.
int32_t buffChipCount() {
    const bool defaults = HudLayout::defaultsDepth > 0;
    KeyHash k;
    k.add(ScreenMetrics::width);
    k.add(ScreenMetrics::height);
    k.add(ScreenMetrics::safeLeft);
    k.add(ScreenMetrics::safeRight);
    k.add(nearest(static_cast<double>(ScreenMetrics::uiScale) * 1000.0));
    k.add(pcLayout ? 1 : 0);
    k.add(buffRows);
    k.add(chatFolded ? 1 : 0);
    k.add(partySize);
    if (!defaults) k.add(static_cast<int64_t>(HudLayout::hash()));
    CountEntry& e = countCache[defaults ? 0 : 1];
    if (e.filled && e.key == k.h) return e.count;
    e.filled = true;
    e.key = k.h;
    e.count = solveBuffChips();
    return e.count;
}

// On touch, counts slots from the first up to the one that leaves the safe area or whose tap area
// hits a piece, so the row has no holes. It tries 12 at most.
int32_t solveBuffChips() {
    if (pcLayout) return 15;
    std::vector<Rect> obstacles;
    // A shown rect with an area, grown to the tap size, and below it a label strip of n units.
    const auto add = [&obstacles](const Rect& x, int32_t label) {
        if (!solid(x)) return;
        obstacles.push_back(growToTap(x));
        if (label > 0) obstacles.push_back({x.x - 4, x.y + x.h, x.w + 8, label});
    };
    add(plateRect(), 0);
    add(minimapRect(), 0);
    add(pkRect(), 15);
    add(menuRowRect(6), 0);
    add(bagRect(), 16);
    for (int32_t j = 0; j < 4; ++j) {
        const Rect q = quickMenuButtonRect(j);
        add(q, 0);
        if (shown(q)) obstacles.push_back({q.x - 8, q.y + q.h, q.w + 8, 14});
    }
    add(mailButtonRect(), 0);
    add(chatStripRect(), 0);
    add(chatButtonRect(), 0);
    // Room for three party rows is kept even when the party is smaller.
    const int32_t rows = std::max(3, partySize);
    for (int32_t i = 0; i < rows; ++i) add(partyRowRect(i), 0);
    for (int32_t i = 0; i < 5; ++i) add(skillButtonRect(i), 0);
    const Rect attack = attackRect();
    add(attack, 0);
    Rect spare = spareRect();
    if (shown(spare)) {
        // Grown about its own centre: at n = 34, a 26-unit piece gains 4 units on each side.
        const int32_t n = std::max(34, tapSize());
        spare = {spare.x - (n - spare.w) / 2, spare.y - (n - spare.h) / 2, n, n};
    }
    add(spare, 0);
    add(lockRect(), 0);
    add(talkButtonRect(), 14);
    for (int32_t i = 1; i <= 3; ++i) add(sysButtonRect(i), 15);
    add(stickRect(), 0);
    for (int32_t i = 0; i < 6; ++i) add(quickSlotRect(i), 0);
    if (HudLayout::defaultsDepth == 0) {
        static const int32_t piece = HudLayout::pieceIndex("pknear");
        // The PK list is an obstacle only once it has been moved and is not gone.
        const HudPlacement& pl = HudLayout::placement(HudLayout::profile(), piece);
        if (pl.moved && !pl.gone) add(pkNearRect(), 0);
    }

    const int32_t sl = safeLeft(), sr = safeRight(), ti = safeTop(), sb = safeBottom();
    int32_t fit = 0;
    for (int32_t l = 0; l < 12; ++l) {
        const Rect r = buffChipPlacedRect(l);
        if (!shown(r) || r.x < sl || r.x + r.w > sr || r.y < ti || r.y + r.h > sb) break;
        const Rect tap = growToTap(r);
        bool clear = true;
        for (const Rect& o : obstacles)
            if (intersects(tap, o)) {
                clear = false;
                break;
            }
        if (!clear) break;
        ++fit;
    }
    // One slot is reported even when none fits, so the overflow list has a chip to hang from.
    return std::max(1, fit);
}

int32_t buffChipLimit() { return pcLayout ? 5 * std::max(1, buffRows) : buffChipCount(); }

Rect buffListCellRect(int32_t i, int32_t n) {
    const int32_t c = buffChipCount();
    const Rect s = buffChipPlacedRect(std::max(c - 1, 0));  // the "+N" chip
    const int32_t m = std::clamp(c, 3, 6);
    // With 4 slots and 6 chips, m and k are 4 and the list takes (6 + 3) / 4 = 2 rows.
    const int32_t k = std::clamp(n, 1, m);
    const int32_t sl = safeLeft(), sr = safeRight();
    const int32_t wanted = s.x - (k - 1) * s.w;  // the last column under the "+N" chip
    const int32_t lower = sl + 6;
    // When the list is wider than the safe area, the left margin wins.
    const int32_t upper = std::max(lower, sr - 6 - k * s.w);
    const int32_t x0 = wanted > upper ? upper : std::max(wanted, lower);
    const int32_t rows = (std::max(n, 1) + k - 1) / k;
    int32_t y0 = s.y + s.h + 14;
    // A list that would pass the safe bottom opens above the chip instead, but no higher than 6
    // units below the safe top.
    if (y0 + 6 + rows * s.h > safeBottom()) y0 = std::max(safeTop() + 6, s.y - rows * s.h - 14);
    return {x0 + (i % k) * s.w, y0 + (i / k) * s.h, s.w, s.h};
}

std::string itemIconPath(const GameData& data, int32_t itemId) {
    const ItemInfo* info = data.findItem(itemId);
    // An unknown item or a negative picture number gives an empty name; picture 0 is valid.
    if (!info || info->pic < 0) return {};
    return itemPictureName(info->pic);
}

}  // namespace kovrane::hud
