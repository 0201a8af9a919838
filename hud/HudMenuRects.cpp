/*
 * Works out where the menu buttons, the touch menu slots, the daily button and the quick-menu
 * column go. In the touch layouts menuButtonRect turns a button into a slot number and
 * menuSlotRect lays the slots out from the more button: a row to the left, a row to the right,
 * then searchGrid. The grid search takes quickMenuButtonRect's results as obstacles, after that
 * function has moved buttons out from under the system buttons. The number of slots and their
 * numbering both follow dailyShown, so it has to be set before the rectangles are asked for and
 * stay the same for the frame.
 */
#include "hud/HudMenuRects.h"

#include "hud/HudBanner.h"
#include "hud/HudBuffRows.h"
#include "hud/HudLayout.h"
#include "hud/HudRects.h"
#include "hud/HudSolverMath.h"

#include <cstdlib>
#include <vector>

namespace kovrane::hud {

using namespace geom;

namespace {

int32_t slotCount() { return dailyShown ? 6 : 5; }

// Distance between neighbouring slots: 40 for a 36-unit button.
int32_t slotPitch(const Rect& m) { return std::max(m.w + 4, nearest(m.w / 36.0 * 40.0)); }

// k + 1 steps from the more button in direction dir, jumping over the bag.
Rect stepFromMore(const Rect& m, const Rect& bag, int32_t dir, int32_t k) {
    const int32_t p = slotPitch(m);
    int32_t x = m.x;
    for (int32_t i = 0; i <= k; ++i) {
        x += dir * p;
        // A step that hits the bag lands just past it, with the usual gap. With a pitch of 40,
        // 36-unit buttons, the more button at 400 and the bag at 350, the first step left gives
        // 360, which overlaps, so x becomes 310.
        if (shown(bag) && intersects(Rect{x, m.y, m.w, m.h}, bag))
            x = dir < 0 ? std::min(x, bag.x - p) : std::max(x, bag.x + bag.w + p - m.w);
    }
    return {x, m.y, m.w, m.h};
}

// Top left corner of the first slot, and the number of columns.
struct Grid {
    int32_t x = 0, y = 0, k = 3;
};

// The small grid of slots where none of the rows fit: the candidate nearest the more button
// that keeps clear of the pieces around it.
Grid searchGrid(const Rect& m, const Rect& bag, int32_t c) {
    const int32_t sl = safeLeft(), sr = safeRight(), ti = safeTop(), sb = safeBottom();
    const int32_t p = slotPitch(m);
    const int32_t rp = m.h + 22;  // room for a label under each slot

    std::vector<Rect> obstacles;
    const auto add = [&obstacles](const Rect& r, int32_t extra) {
        // Two units of margin on each side, plus extra below for pieces that have a label under
        // them. Hidden pieces block nothing.
        if (shown(r)) obstacles.push_back({r.x - 2, r.y - 2, r.w + 4, r.h + 4 + extra});
    };
    add(m, 0);
    add(bag, 16);
    Rect q{};
    bool anyQuick = false;
    for (int32_t j = 0; j < 4; ++j) {
        const Rect r = quickMenuButtonRect(j);
        if (!shown(r)) continue;
        add(r, 14);
        // q grows into the box around the shown quick-menu buttons, which the candidates beside
        // that column use.
        q = anyQuick ? unite(q, r) : r;
        anyQuick = true;
    }
    for (int32_t i = 1; i <= 3; ++i) add(sysButtonRect(i), 15);
    for (int32_t i = 0; i < 5; ++i) add(skillButtonRect(i), 0);
    add(attackRect(), 0);
    add(minimapRect(), 0);
    add(plateRect(), 0);
    add(pkRect(), 15);
    const int32_t chips = buffChipLimit();
    for (int32_t i = 0; i < chips; ++i) add(buffChipPlacedRect(i), 0);

    bool found = false;
    Grid best;
    int64_t bestCost = 0;
    // Both widths compete on distance; three columns win only a tie, because they are tried first
    // and the comparison below is strict. Six slots take two rows of three or three rows of two.
    for (int32_t k : {3, 2}) {
        const int32_t gw = (k - 1) * p + m.w;
        const int32_t rows = (c + k - 1) / k;
        const int32_t gh = rows * rp;
        const bool bagShown = shown(bag);
        const int32_t lefts[] = {
            m.x + m.w - gw,                  // right-aligned with the more button
            m.x,                             // left-aligned
            m.x + m.w / 2 - gw / 2,          // centred under it
            anyQuick ? q.x - gw - 8 : m.x,   // beside the quick-menu column
            anyQuick ? q.x + q.w + 8 : m.x,
            bagShown ? bag.x - gw - 8 : m.x,  // beside the bag
            bagShown ? bag.x + bag.w + 8 : m.x,
            m.x - gw - 8,
            m.x + m.w + 8,
        };
        // Below the more button, above it, or level with it.
        const int32_t tops[] = {m.y + rp, m.y - gh, m.y};
        for (int32_t left : lefts) {
            // The inner max keeps the bounds in order when the grid is wider than the safe area;
            // it then starts at the left edge.
            const int32_t x = clampHiFirst(left, sl, std::max(sl, sr - gw));
            for (int32_t top : tops) {
                // gh includes label room under the last row, and 6 units of that may hang over the
                // bottom edge.
                if (top < ti || top + gh - 6 > sb) continue;
                const Rect area{x, top, gw, gh};
                bool clear = true;
                for (const Rect& o : obstacles)
                    if (intersects(area, o)) {
                        clear = false;
                        break;
                    }
                if (!clear) continue;
                // Horizontal plus vertical distance between the centre of the grid and that of the
                // more button.
                const int64_t cost = std::llabs(int64_t{x} + gw / 2 - (m.x + m.w / 2)) +
                                     std::llabs(int64_t{top} + (gh - 6) / 2 - (m.y + m.h / 2));
                if (!found || cost < bestCost) {
                    found = true;
                    bestCost = cost;
                    best = {x, top, k};
                }
            }
        }
    }
    if (found) return best;

    // Nothing is clear: three columns next to the more button, above it when below runs out.
    Grid g;
    g.k = 3;
    g.x = clampHiFirst(m.x - 2 * p, sl, std::max(sl, sr - (2 * p + m.w)));
    const int32_t rows = (c + 2) / 3;
    // For six slots, m.y 600 and rp 58, the grid below would end at 768; if that is past the
    // bottom edge it starts at 484 instead. This fallback may cover other pieces.
    g.y = m.y + (rows + 1) * rp - 6 > sb ? m.y - rows * rp : m.y + rp;
    return g;
}

}  // namespace

Rect menuButtonRect(int32_t i) {
    if (pcLayout) return menuRowRect(i);
    if (i == 2) return bagRect();
    // In the row left of the more button: skill, character, guild, transformation, then quest.
    static constexpr int32_t slotOf[6] = {4, 0, -1, 1, 2, 3};
    // The daily button takes slot 0 when shown and pushes the rest up by one: skill goes from 0 to
    // 1, quest from 4 to 5.
    if (i >= 0 && i <= 5) return menuSlotRect(slotOf[i] + (dailyShown ? 1 : 0));
    return menuRowRect(6);
}

bool menuButtonHinted(int32_t i) { return pcLayout ? (i >= 1 && i <= 5) : i == 2; }

Rect menuSlotRect(int32_t n) {
    const Rect m = menuRowRect(6);
    const int32_t c = slotCount();
    if (!shown(m) || n < 0 || n >= c) return hiddenRect;
    const Rect bag = bagRect();

    const int32_t sl = safeLeft();
    const int32_t t = bandRightEdge(m.y, m.y + m.h + 16) + 8;
    // A left bound beyond the more button would rule out any row on this side, so it is ignored
    // and the safe edge counts alone.
    const int32_t leftBound = t <= m.x ? std::max(sl, t) : sl;
    // Testing the farthest slot decides for the whole row, so the slots never split between two
    // arrangements. The count runs backwards to keep slot 0 leftmost, as in the row to the right.
    if (stepFromMore(m, bag, -1, c - 1).x >= leftBound) return stepFromMore(m, bag, -1, c - n - 1);

    int32_t rightBound = safeRight();
    const Rect mini = minimapRect();
    // The minimap limits the row only if it starts at or right of the more button and shares its
    // height, labels included.
    if (shown(mini) && mini.y < m.y + m.h + 16 && m.y < mini.y + mini.h && mini.x >= m.x)
        rightBound = std::min(rightBound, mini.x - 8);
    const Rect last = stepFromMore(m, bag, +1, c - 1);
    if (last.x + last.w <= rightBound) return stepFromMore(m, bag, +1, n);

    // The search is repeated for each slot, so the slots fit together only while the pieces around
    // them stay put between calls. With three columns, slot 4 is in the second column of the
    // second row.
    const Grid g = searchGrid(m, bag, c);
    const int32_t rp = m.h + 22;
    return {g.x + slotPitch(m) * (n % g.k), g.y + rp * (n / g.k), m.w, m.h};
}

Rect dailyRect() {
    if (!pcLayout) return menuSlotRect(0);
    static const int32_t piece = HudLayout::pieceIndex("daily");
    const Rect m0 = menuButtonRect(0), m1 = menuButtonRect(1);
    // One button spacing left of button 0, but at least its width plus 4: buttons at 1000 and
    // 1067, 58 wide, give 933.
    const Rect def{m0.x - std::max(m0.w + 4, m1.x - m0.x), m0.y, m0.w, m0.h};
    return HudLayout::place(piece, def);
}

Rect dailyButtonRect(bool asked) { return pcLayout || asked ? dailyRect() : hiddenRect; }

Rect quickMenuButtonRect(int32_t n) {
    const Rect q = quickMenuSlotRect(n);
    // While defaults are being computed the plain slot is returned, so a default does not depend
    // on where the system buttons are.
    if (pcLayout || HudLayout::defaultsDepth > 0 || !shown(q)) return q;

    Rect sys[3];
    int32_t sysCount = 0;
    for (int32_t i = 1; i <= 3; ++i) {
        const Rect s = sysButtonRect(i);
        if (shown(s)) sys[sysCount++] = {s.x - 2, s.y - 2, s.w + 4, s.h + 18};
    }
    // A button with its label.
    const auto covered = [&](const Rect& r) {
        const Rect area{r.x - 4, r.y, r.w + 8, r.h + 16};
        for (int32_t i = 0; i < sysCount; ++i)
            if (intersects(area, sys[i])) return true;
        return false;
    };
    if (!covered(q)) return q;

    // Counts covered buttons before this one, so the second column has no gaps: if 1 and 3 are
    // covered, they take its rows 0 and 1.
    int32_t before = 0;
    for (int32_t j = 0; j < n; ++j) {
        const Rect r = quickMenuSlotRect(j);
        if (shown(r) && covered(r)) ++before;
    }
    // A second column left of the first, filled from the top in button order.
    const Rect q0 = quickMenuSlotRect(0), q1 = quickMenuSlotRect(1);
    const Rect moved{q0.x - q0.w - 12, q0.y + before * (q1.y - q0.y), q.w, q.h};
    // When the second column would leave the safe area or is covered as well, the button stays
    // where it was.
    if (moved.x < safeLeft() || covered(moved)) return q;
    return moved;
}

}  // namespace kovrane::hud
