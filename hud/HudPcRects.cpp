/*
 * Computes the pc layout's rectangles from design numbers that R scales by the screen height. The
 * left group hangs together: the minimap and the buff chips start from pcPlateRect, and the party
 * rows keep below it, so resizing the plate can shift them all. Pieces on the right count back
 * from the safe right edge, and the quick slots and the banner from the middle of the screen.
 * pcChatLogRect differs in asking quickSlotRect where the slots are, so that it follows them.
 */
#include "hud/HudPcRects.h"

#include "hud/HudPieceRects.h"
#include "hud/HudSolverMath.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cmath>

namespace kovrane::hud {

using namespace geom;

namespace {
// v scaled by H / 1080 in 32-bit floats, halves away from zero; each term rounded on its own.
int32_t R(int32_t v) {
    // Rounding per term matters: at height 720, 4 * R(64) is 172 but R(256) is 171, so merging
    // terms shifts pieces by a unit.
    const float k = static_cast<float>(ScreenMetrics::height) / 1080.0f;
    return static_cast<int32_t>(std::lround(k * static_cast<float>(v)));
}
// Left of the buff-chip columns: right of the plate and the minimap.
int32_t chipsLeft() {
    const Rect p = pcPlateRect();
    return p.x + p.w + R(12) + R(180) + R(12);
}
}  // namespace

Rect pcPlateRect() {
    // Below 176 the plate stops shrinking; the height follows the width, 325 giving 125.
    const int32_t w = std::max(R(325), 176);
    return {safeLeftEdge() + R(12), R(12), w, w * 72 / 186};
}

Rect pcMinimapRect() {
    const Rect p = pcPlateRect();
    return {p.x + p.w + R(12), p.y, R(180), R(180)};
}

Rect pcBuffChipRect(int32_t i) { return {chipsLeft() + R(64) * (i % 5), R(16) + R(78) * (i / 5), R(64), R(78)}; }

Rect pcPartyRowRect(int32_t i) {
    const Rect p = pcPlateRect();
    // The plate's minimum width makes the second bound count on low screens: at height 300 the
    // rows start at 74, not 69.
    return {safeLeftEdge() + R(25), std::max(R(250), p.y + p.h + R(12)) + R(68) * i, R(253), R(61)};
}

Rect pcMenuButtonRect(int32_t i) { return {safeRightEdge() - R(1920 - (1430 + 67 * i)), R(14), R(58), R(58)}; }

Rect pcQuickMenuRect(int32_t i) { return {safeRightEdge() - R(64), R(122) + R(84) * i, R(58), R(58)}; }

Rect pcAttackRect() { return {safeRightEdge() - R(120), H() - R(220), R(100), R(100)}; }

Rect pcSkillRect(int32_t i) {
    // An index out of range gets the nearest end button's rectangle, not a hidden one.
    const int32_t c = std::clamp(i, 0, 4);
    return {safeRightEdge() + R(82) * c - R(536), H() - R(205), R(70), R(70)};
}

Rect pcSysRect(int32_t i) {
    const int32_t c = std::clamp(i, 0, 4);
    return {safeRightEdge() + R(71) * (c + 2) - R(525), H() - R(90), R(52), R(52)};
}

Rect pcTalkRect() { return {safeRightEdge() - R(132), H() - R(322), R(80), R(80)}; }

Rect pcQuickSlotRect(int32_t i) {
    const int32_t c = std::clamp(i, 0, 5);
    return {R(-203) + W() / 2 + R(70) * c, H() - R(86), R(56), R(56)};
}

Rect pcChatLogRect(bool folded) {
    Rect a = quickSlotRect(0), b = quickSlotRect(5);
    // With either end slot hidden, the usual slot positions stand in, so the log stays centred.
    if (hidden(a) || hidden(b)) {
        a = {R(-203) + W() / 2, H() - R(86), 0, 0};
        b = {R(-203) + W() / 2 + 5 * R(70), H() - R(86), R(56), 0};
    }
    const int32_t left = safeLeftEdge(), right = safeRightEdge();
    const int32_t w = std::min(right - left, R(440));
    // Centred over the slots: at 1920 x 1080 they span 757 to 1163, which puts a 440-wide log at
    // 740.
    int32_t x = (a.x + b.x + b.w - w) / 2;
    if (x > right - w)
        x = right - w;
    else if (x < left)
        x = left;
    const int32_t h = folded ? R(51) : R(170);
    const int32_t y = std::max(std::min(a.y, b.y) - std::max(R(6), 4) - h - 6, topInset());
    return {x, y, w, h};
}

Rect pcBannerRect() { return {W() / 2 + R(-219), R(70), R(438), R(30)}; }

// Past the fifth and last chip column, plus a gap.
int32_t pcNoticeLeftBound() { return chipsLeft() + 4 * R(64) + R(64) + R(10); }

int32_t pcNoticeRightBound() { return safeRightEdge() - R(446); }

}  // namespace kovrane::hud
