#pragma once
// Where the rune window and the resonance ring put things: plain rectangles of the window or ring rectangle, so
// the drawing, the clicks and the tests read the same numbers.

#include "ui/Rect.h"
#include "world/DrawList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovrane {


// ---- Rune window (relative to its rectangle) ----
inline constexpr int32_t runeGridCells = 24;
inline constexpr int32_t runeGridColumns = 6;

Rect runeTabRect(Rect win, int32_t tab);           // tab 0..2
Rect runePageButtonRect(Rect win, bool forward);  // "<" or ">"
Rect runeGridCellRect(Rect win, int32_t cell);     // cell 0..23
Rect runeDetailRect(Rect win);
Rect runeIdentifyRect(Rect win);
Rect runeActionRect(Rect win);
Rect runePickCellRect(Rect win, int32_t pick);   // synthesis pick row, 0..2
Rect runeCharmArea(Rect win);                    // taps on the protection charm toggle
Rect runeBlessingArea(Rect win);                 // taps on the blessing toggle
Rect runeHeroTypeRect(Rect win, int32_t type);   // hero box type buttons, 0..2
Rect runeOfferRect(Rect win, int32_t offer);     // exchange offers 0..1
Rect runeBoxButtonRect(Rect win, bool hero);     // open a rare or a hero box
Rect runeConfirmPanelRect(Rect win);
Rect runeConfirmCancelRect(Rect win);
Rect runeConfirmOkRect(Rect win);

// Pages of a bag of that many runes: at least one.
int32_t runeBagPageCount(size_t bagSize);

// ---- Resonance ring (relative to the ring rectangle's top-left) ----
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};
struct DesignBox {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
inline constexpr int32_t ringSlotCount = 6;

// A design rectangle on screen: ((x1 - 18) / 1.125, (y1 - 4.5) / 1.125) from the origin, sizes / 1.125.
RectF ringDesignRect(DesignBox box, float ox, float oy);
DesignBox ringNodeBox(int32_t slot);
DesignBox ringLineBox(int32_t slot);
DesignBox ringPictureBox();
// The slot's screen rectangle rounded to whole units; an empty rectangle for a slot above 5.
Rect runeSlotRectAt(int32_t slot, int32_t ox, int32_t oy);
// The figure's foot point in the ring rectangle.
Point ringFootPoint(int32_t ox, int32_t oy);

// Where a slot's glow sits on the figure: target point then box, relative to the foot point, in figure units.
struct RingAnchor {
    float tx = 0, ty = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// overlay: the set for a figure wearing an E-BODY overlay (scaled by its height) instead of the plain one.
RingAnchor ringAnchor(int32_t slot, bool overlay);
// The glow box of a slot on a figure at foot (fx, fy) with factor c, each value truncated.
Rect ringGlowBox(int32_t slot, bool overlay, float c, int32_t fx, int32_t fy);
// Half the side of the glow square around a glow box: ceil(half its diagonal + 20).
int32_t ringGlowRadius(Rect box);

// Flicker in 0.78..1 that changes twelve times a second.
float ringFlicker(uint32_t seed, float now);
// Pulse of slot i: max(0, sin(2 pi (0.17 i + now)))^2.
float ringPulse(int32_t slot, float now);

// One glow of the glow pass: its box, tint and alpha, and where it lands.
struct RingGlow {
    Rect box;
    uint32_t colour = 0;  // packed RGBA, alpha ignored
    uint8_t alpha = 0;
};
// The glow square around the glow's box (half-side r).
Rect ringGlowSquare(Rect box);
// Cells of the off-screen row: squares of side 2r side by side with 2 units between them.
struct RingGlowRow {
    std::vector<Rect> cells;
    int32_t width = 0, height = 0;
};
RingGlowRow ringGlowRow(const std::vector<RingGlow>& glows);

// The figure the glows are cut from, its layers resolved once per ring draw: the E-BODY overlay's layers when
// it shows one (placed by their height), else the look's part layers (placed by their pivot).
struct RingFigure {
    std::vector<DrawItem> layers;
    bool overlay = false;
    float scale = 2.75f;
    Point foot;
};

// The effect list under the ring: n entries laid out from the top c in two columns.
struct RingEffectLayout {
    int32_t lineHeight = 20;
    int32_t fontSize = 14;
};
RingEffectLayout ringEffectLayout(int32_t n, int32_t ringY, int32_t c);
Point ringEffectEntryPoint(int32_t j, Rect ring, int32_t c, int32_t lineHeight);

}  // namespace kovrane
