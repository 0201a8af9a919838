/*
 * Works out where each fixed-formula HUD piece lies by building its touch or pc default and
 * handing it to HudLayout with the piece's index. The index is looked up once and kept in a
 * static, while the rectangle is worked out anew on every call. Row pieces share one index for the
 * entire row and pass the defaults of both item i and item 0. The plate's inner parts and the
 * touch defaults of the pk button and party rows derive from plateRect.
 */
#include "hud/HudPieceRects.h"

#include "hud/HudLayout.h"
#include "hud/HudPcRects.h"
#include "hud/HudSolverMath.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

#include <algorithm>

namespace kovrane::hud {

using namespace geom;

namespace {

int32_t piece(const char* id) { return HudLayout::pieceIndex(id); }
}  // namespace

int32_t tapSize() { return minTapSize(); }

Rect growToTap(Rect rect) { return pcLayout ? rect : growToMinTap(rect); }

Rect bagRect() {
    static const int32_t index = piece("bag");
    return HudLayout::place(index, defaultOf([] {
        return pcLayout ? pcMenuButtonRect(2) : Rect{safeRightEdge() - 76, topInset(), 36, 36};
    }));
}

Rect minimapRect() {
    static const int32_t index = piece("minimap");
    return HudLayout::place(index, defaultOf([] {
        return pcLayout ? pcMinimapRect() : Rect{safeLeftEdge(), topInset() + 16, 104, 104};
    }));
}

Rect plateRect() {
    static const int32_t index = piece("plate");
    Rect r = HudLayout::place(index, defaultOf([] {
        return pcLayout ? pcPlateRect() : Rect{safeLeftEdge() + 110, topInset() + 14, 186, 72};
    }));
    // Returned before the clamp, which would otherwise pull a hidden plate's far-off coordinates
    // back into the safe area and make it show.
    if (hidden(r)) return r;
    const SafeArea a = safeArea();
    // The outer max covers a plate larger than the safe area: the limit then falls on the left or
    // top edge.
    const int32_t maxX = std::max(a.left, a.right - r.w), maxY = std::max(a.top, a.bottom - r.h);
    if (r.x > maxX)
        r.x = maxX;
    else if (r.x < a.left)
        r.x = a.left;
    if (r.y > maxY)
        r.y = maxY;
    else if (r.y < a.top)
        r.y = a.top;
    return r;
}

Rect pkRect() {
    static const int32_t index = piece("pk");
    return HudLayout::place(index, defaultOf([] {
        if (pcLayout) {
            const Rect m = pcMinimapRect();
            return Rect{m.x, m.y + m.h + 4, 40, 40};
        }
        const Rect p = plateRect();
        return Rect{p.x + p.w + 8, p.y + 4, 40, 40};
    }));
}

Rect stickRect() {
    static const int32_t index = piece("stick");
    return HudLayout::place(index,
                            defaultOf([] { return Rect{safeLeftEdge() + 30, safeBottomEdge() - 205, 160, 160}; }));
}

Rect quickSlotDefault(int32_t i) {
    const int32_t c = std::clamp(i, 0, 5);
    // Six 40-wide slots at a step of 46 span 270, so a start 135 left of the middle centres the
    // row.
    return {W() / 2 - 135 + 46 * c, safeBottomEdge() - 48, 40, 40};
}

Rect quickSlotRect(int32_t i) {
    static const int32_t index = piece("qslots");
    auto def = [](int32_t j) { return pcLayout ? pcQuickSlotRect(j) : quickSlotDefault(j); };
    return HudLayout::placeInside(index, defaultOf([&] { return def(i); }), defaultOf([&] { return def(0); }));
}

Rect quickMenuSlotRect(int32_t i) {
    static const int32_t index = piece("quickmenu");
    auto def = [](int32_t j) {
        return pcLayout ? pcQuickMenuRect(j) : Rect{safeRightEdge() - 38, topInset() + 58 + 54 * j, 38, 38};
    };
    return HudLayout::placeInside(index, defaultOf([&] { return def(i); }), defaultOf([&] { return def(0); }));
}

Rect menuRowRect(int32_t i) {
    static const int32_t index = piece("menu");
    auto def = [](int32_t j) {
        if (pcLayout) return pcMenuButtonRect(j);
        // Distance from the safe right edge: button 6 gives 0 and button 5 gives 40, the touch bag
        // default's spot; button 0 takes 180, not the formula's 240.
        const int32_t d = j == 0 ? 180 : 240 - 40 * j;
        return Rect{safeRightEdge() - 36 - d, topInset(), 36, 36};
    };
    return HudLayout::placeInside(index, defaultOf([&] { return def(i); }), defaultOf([&] { return def(0); }));
}

Rect partyRowDefault(int32_t i) {
    const Rect p = defaultOf([] { return plateRect(); });
    // With the touch plate ending at topInset() + 86, one chip row gives 86 + 46 + 6 = 138; with
    // none it is 92 and the floor of 128 holds.
    const int32_t y0 = std::max(topInset() + 128, p.y + p.h + 46 * buffRows + 6);
    return {safeLeftEdge(), y0 + 30 * std::max(i, 0), 124, 28};
}

Rect partyRowRect(int32_t i) {
    static const int32_t index = piece("party");
    auto def = [](int32_t j) { return pcLayout ? pcPartyRowRect(j) : partyRowDefault(j); };
    return HudLayout::placeInside(index, defaultOf([&] { return def(i); }), defaultOf([&] { return def(0); }));
}

Rect platePortraitRect() { return platePartRect(plateRect(), 6, 5, 44, 44); }
Rect plateLevelRect() { return platePartRect(plateRect(), 139, 2, 42, 16); }
Rect plateBarRect(int32_t i) { return platePartRect(plateRect(), 77, 18 + 13 * std::clamp(i, 0, 2), 103, 13); }

Rect mailButtonRect() {
    // Follows the quick menu when that is moved. pkNearObstacles repeats the offsets below, so
    // change both together.
    const Rect q = quickMenuSlotRect(2);
    return {q.x - 94, q.y + 4, 86, 30};
}

}  // namespace kovrane::hud
