/*
 * Works out positions by arithmetic alone, keeping no state. Rune window rectangles are fixed
 * offsets from win, some with widths or right-hand positions taken from win.w. Ring boxes are
 * design coordinates that ringDesignRect scales to the screen. For the glows, ringAnchor feeds
 * ringGlowBox, whose box gives ringGlowRadius; that radius sizes both the square on screen and the
 * matching cell of the off-screen row, so the two stay equal.
 */
#include "improve/RuneLayout.h"

#include <algorithm>
#include <cmath>

namespace kovrane {

namespace {

constexpr float ringDesignScale = 1.125f;

// In these box tables slots 0 to 2 run down the left side and 3 to 5 down the right; an index must
// mean the same slot in each table.
constexpr DesignBox ringSlotBoxes[ringSlotCount] = {{60, 112, 157, 207},  {47, 247, 137, 337},
                                                    {63, 375, 157, 470},  {367, 112, 464, 206},
                                                    {390, 247, 477, 337}, {367, 375, 464, 472}};
constexpr DesignBox ringNodeBoxes[ringSlotCount] = {{161, 162, 203, 212}, {148, 272, 188, 320},
                                                    {160, 365, 202, 413}, {322, 160, 365, 212},
                                                    {343, 272, 382, 320}, {323, 366, 363, 413}};
constexpr DesignBox ringLineBoxes[ringSlotCount] = {{30, 96, 263, 249},  {30, 223, 229, 358},
                                                    {30, 337, 262, 500}, {263, 96, 496, 249},
                                                    {313, 222, 496, 365}, {262, 336, 496, 500}};
constexpr RingAnchor ringPlainAnchors[ringSlotCount] = {{-4, -66, -12, -79, 12, -58}, {-18, -45, -26, -58, -8, -29},
                                                        {-8, -18, -15, -30, 0, 5},    {4, -60, -10, -58, 10, -35},
                                                        {18, -45, 8, -58, 26, -29},   {8, -18, 0, -30, 15, 5}};
// Fractions rather than the plain table's larger units, so the c given to ringGlowBox must match
// the set: a height here, a factor such as 2.75 there.
constexpr RingAnchor ringOverlayAnchors[ringSlotCount] = {
    {-0.02f, -0.88f, -0.12f, -1.0f, 0.12f, -0.78f},  {-0.22f, -0.60f, -0.36f, -0.80f, -0.12f, -0.42f},
    {-0.10f, -0.22f, -0.24f, -0.44f, 0.0f, 0.02f},   {0.04f, -0.68f, -0.14f, -0.80f, 0.14f, -0.50f},
    {0.22f, -0.60f, 0.12f, -0.80f, 0.36f, -0.42f},   {0.10f, -0.22f, 0.0f, -0.44f, 0.24f, 0.02f}};

// Clamps for table reads: slot -1 reads entry 0 and slot 9 entry 5, while runeSlotRectAt turns
// such slots away.
int32_t ringSlotIndex(int32_t slot) { return std::clamp(slot, 0, ringSlotCount - 1); }

}  // namespace

Rect runeTabRect(Rect win, int32_t tab) { return Rect{win.x + 16 + 136 * tab, win.y + 66, 128, 46}; }
Rect runePageButtonRect(Rect win, bool forward) {
    return Rect{win.x + win.w - (forward ? 84 : 142), win.y + 114, 54, 44};
}
// Cells of 56 stand on a pitch of 60: cell 7 is column 1, row 1, at (100, 218) from the window's
// corner.
Rect runeGridCellRect(Rect win, int32_t cell) {
    return Rect{win.x + 40 + (cell % runeGridColumns) * 60, win.y + 158 + (cell / runeGridColumns) * 60, 56, 56};
}
Rect runeDetailRect(Rect win) { return Rect{win.x + 30, win.y + 400, win.w - 60, 128}; }
Rect runeIdentifyRect(Rect win) { return Rect{win.x + 30, win.y + 538, 184, 52}; }
Rect runeActionRect(Rect win) { return Rect{win.x + win.w - 214, win.y + 538, 184, 52}; }
Rect runePickCellRect(Rect win, int32_t pick) { return Rect{win.x + 40 + 58 * pick, win.y + 408, 50, 50}; }
Rect runeCharmArea(Rect win) { return Rect{win.x + win.w - 182, win.y + 440, 148, 44}; }
Rect runeBlessingArea(Rect win) { return Rect{win.x + win.w - 182, win.y + 484, 148, 44}; }
Rect runeHeroTypeRect(Rect win, int32_t type) { return Rect{win.x + 40 + 122 * type, win.y + 450, 114, 52}; }
Rect runeOfferRect(Rect win, int32_t offer) {
    return Rect{win.x + 38, win.y + 408 + 60 * offer, (win.w - 84) / 2, 52};
}
// b equals runeOfferRect's width, so these buttons sit 8 to the right of the offers, on the same
// two rows.
Rect runeBoxButtonRect(Rect win, bool hero) {
    const int32_t b = (win.w - 84) / 2;
    return Rect{win.x + 46 + b, win.y + (hero ? 468 : 408), b, 52};
}
Rect runeConfirmPanelRect(Rect win) { return Rect{win.x + 34, win.y + 178, win.w - 68, 212}; }
Rect runeConfirmCancelRect(Rect win) { return Rect{win.x + 58, win.y + 312, (win.w - 132) / 2, 56}; }
Rect runeConfirmOkRect(Rect win) {
    const int32_t bw = (win.w - 132) / 2;
    return Rect{win.x + 74 + bw, win.y + 312, bw, 56};
}

// Rounds up: 24 runes give 1 page, 25 give 2, and an empty bag's 0 is raised to 1.
int32_t runeBagPageCount(size_t bagSize) {
    return std::max<int32_t>(1, static_cast<int32_t>((bagSize + runeGridCells - 1) / runeGridCells));
}

RectF ringDesignRect(DesignBox b, float ox, float oy) {
    return RectF{ox + (b.x1 - 18) / ringDesignScale, oy + (b.y1 - 4.5f) / ringDesignScale,
                 (b.x2 - b.x1) / ringDesignScale, (b.y2 - b.y1) / ringDesignScale};
}
DesignBox ringNodeBox(int32_t slot) { return ringNodeBoxes[ringSlotIndex(slot)]; }
DesignBox ringLineBox(int32_t slot) { return ringLineBoxes[ringSlotIndex(slot)]; }
DesignBox ringPictureBox() { return DesignBox{138, 428, 391, 497}; }

Rect runeSlotRectAt(int32_t slot, int32_t ox, int32_t oy) {
    if (slot < 0 || slot >= ringSlotCount) return Rect{};
    const RectF f = ringDesignRect(ringSlotBoxes[slot], static_cast<float>(ox), static_cast<float>(oy));
    return Rect{static_cast<int32_t>(std::lround(f.x)), static_cast<int32_t>(std::lround(f.y)),
                static_cast<int32_t>(std::lround(f.w)), static_cast<int32_t>(std::lround(f.h))};
}

// The design point (265, 458) of the figure's feet.
Point ringFootPoint(int32_t ox, int32_t oy) {
    // ringDesignRect's mapping worked out by hand: (265 - 18) / 1.125 and (458 - 4.5) / 1.125. A
    // change to ringDesignScale has to be repeated here.
    return Point{static_cast<int32_t>(std::lround(ox + 219.5556f)), static_cast<int32_t>(std::lround(oy + 403.1111f))};
}

RingAnchor ringAnchor(int32_t slot, bool overlay) {
    return overlay ? ringOverlayAnchors[ringSlotIndex(slot)] : ringPlainAnchors[ringSlotIndex(slot)];
}

Rect ringGlowBox(int32_t slot, bool overlay, float c, int32_t fx, int32_t fy) {
    const RingAnchor a = ringAnchor(slot, overlay);
    // With c = 2.75 and foot (220, 403), plain slot 0 gives x = 220 - 33 = 187, y = 185.75 cut to
    // 185, and a size of 66 by 57. ringGlowRadius then makes 63.6 of it, rounded up to 64.
    return Rect{static_cast<int32_t>(fx + c * a.x1), static_cast<int32_t>(fy + c * a.y1),
                static_cast<int32_t>(c * (a.x2 - a.x1)), static_cast<int32_t>(c * (a.y2 - a.y1))};
}

int32_t ringGlowRadius(Rect box) {
    const double diagonal = std::sqrt(static_cast<double>(box.w) * box.w + static_cast<double>(box.h) * box.h);
    return static_cast<int32_t>(std::ceil(0.5 * diagonal + 20));
}

float ringFlicker(uint32_t seed, float now) {
    // The time step is the only changing input, so one seed gives the same value for a whole
    // twelfth of a second without stored state.
    uint32_t h = static_cast<uint32_t>(static_cast<int64_t>(now * 12)) * 2654435761u;
    h ^= seed;
    h ^= h >> 13;
    h *= 1540483477u;
    h ^= h >> 15;
    return static_cast<float>(h & 1023u) / 1023.0f * 0.22f + 0.78f;
}

float ringPulse(int32_t slot, float now) {
    // The sine's negative half is cut to 0, so the pulse rests for half of each cycle; slot 1
    // peaks 0.17 before slot 0.
    const float s = std::max(0.0f, std::sin(2 * 3.14159265f * (0.17f * slot + now)));
    return s * s;
}

Rect ringGlowSquare(Rect box) {
    const int32_t r = ringGlowRadius(box);
    return Rect{box.x + box.w / 2 - r, box.y + box.h / 2 - r, 2 * r, 2 * r};
}

RingGlowRow ringGlowRow(const std::vector<RingGlow>& glows) {
    RingGlowRow row;
    int32_t x = 0;
    for (const RingGlow& g : glows) {
        const int32_t side = 2 * ringGlowRadius(g.box);
        // The gap goes before each cell but the first: two cells of side 128 start at 0 and 130,
        // and the width is 258.
        if (!row.cells.empty()) x += 2;
        row.cells.push_back(Rect{x, 0, side, side});
        x += side;
        row.height = std::max(row.height, side);
    }
    row.width = x;
    return row;
}

RingEffectLayout ringEffectLayout(int32_t n, int32_t ringY, int32_t c) {
    RingEffectLayout l;
    // The row count is n / 2 rounded up, and the n > 0 test keeps it from being a zero divisor.
    // With 53 units of room, 7 entries give 13, raised to 14 with font 13; 4 entries give 26, cut
    // to 20 with font 14.
    if (n > 0) l.lineHeight = std::clamp((ringY + 553 - c) / ((n + 1) / 2), 14, 20);
    l.fontSize = l.lineHeight < 17 ? 13 : 14;
    return l;
}

Point ringEffectEntryPoint(int32_t j, Rect ring, int32_t c, int32_t lineHeight) {
    return Point{ring.x + 34 + (j % 2) * ((ring.w - 68) / 2 + 4), c + (j / 2) * lineHeight};
}

}  // namespace kovrane
