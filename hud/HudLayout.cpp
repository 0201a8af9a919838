/*
 * Stores one placement per profile and piece, and turns a piece's default rectangle into the one
 * the layout asks for. Callers write placements through the reference that placement returns;
 * place then moves a whole piece and placeInside a part of it, both reading the profile chosen
 * with setProfile. While defaultsDepth is above zero both hand their input back, so setting a
 * profile or a placement has no effect on defaults being computed. The hud functions at the end
 * record the per-frame inputs and put the whole state back to its start.
 */
#include "hud/HudLayout.h"

#include "hud/BuffChips.h"
#include "hud/HudSolverMath.h"

#include "hud/HudCluster.h"
#include "hud/HudPieceRects.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cmath>

namespace kovrane {

// Rows are indexed by the HudPiece value, so a new piece needs its row at the same position as its
// enumerator. A row too few would leave a null id, which the comparison in pieceIndex cannot take.
const HudPieceInfo hudPieceTable[hudPieceCount] = {
    {"minimap", "미니맵", 0, nullptr},
    {"plate", "내 판", 0, nullptr},
    {"pk", "PK", 0, nullptr},
    {"buffs", "버프 줄", 5, nullptr},
    {"chatlog", "채팅", 0, nullptr},
    {"party", "버디", 8, nullptr},
    {"menu", "메뉴 줄", 7, nullptr},
    {"quickmenu", "오른쪽 메뉴", 4, nullptr},
    {"attack", "공격", 0, nullptr},
    {"skill0", "기술 1", 0, nullptr},
    {"skill1", "기술 2", 0, nullptr},
    {"skill2", "기술 3", 0, nullptr},
    {"skill3", "기술 4", 0, nullptr},
    {"skill4", "기술 5", 0, nullptr},
    {"qslots", "단축칸", 6, nullptr},
    {"sys", "시스템 버튼", 5, nullptr},
    {"talk", "대화", 0, nullptr},
    {"stick", "조이스틱", 0, nullptr},
    {"daily", "오늘 할 일", 0, nullptr},
    {"bag", "가방", 0, nullptr},
    {"pktarget", "PK 대상", 0, "PK目标"},
    {"pknear", "주변 사람", 0, "附近玩家"},
};

const char* const hudProfileIds[hudProfileCount] = {"phone_landscape", "phone_portrait", "pc"};

int32_t safeBottomEdge() {
    // The 0.001 absorbs float noise: at scale 1.4 the quotient may land a hair above 10, and ceil
    // alone would then give 11.
    return ScreenMetrics::height - static_cast<int32_t>(std::ceil(14 / ScreenMetrics::uiScale - 0.001f));
}

using hud::geom::nearest;

namespace {
HudPlacement placements[hudProfileCount][hudPieceCount];
// Handed out for a bad piece index, so that a write through the reference cannot land in another
// piece's record.
HudPlacement spare;
int current = 0;

bool validPiece(int32_t piece) { return piece >= 0 && piece < hudPieceCount; }
}  // namespace

namespace HudLayout {

HudPlacement& placement(int32_t profile, int32_t piece) {
    if (!validPiece(piece)) {
        spare = HudPlacement{};
        return spare;
    }
    return placements[std::clamp(profile, 0, hudProfileCount - 1)][piece];
}

int32_t pieceIndex(std::string_view id) {
    for (int32_t i = 0; i < hudPieceCount; ++i)
        if (id == hudPieceTable[i].id) return i;
    return -1;
}

int profile() { return current; }
void setProfile(int p) { current = std::clamp(p, 0, hudProfileCount - 1); }

float anchorX(HudAnchor ax, int32_t w) {
    if (ax == 0) return static_cast<float>(safeLeftEdge());
    if (ax == 1) return ScreenMetrics::width * 0.5f - w * 0.5f;
    return static_cast<float>(safeRightEdge() - w);
}

float anchorY(HudAnchor ay, int32_t h) {
    if (ay == 0) return static_cast<float>(topInset());
    if (ay == 1) return ScreenMetrics::height * 0.5f - h * 0.5f;
    return static_cast<float>(safeBottomEdge() - h);
}

// A moved piece keeps nothing of its default but the size. The size is scaled first because the
// centre and right anchors need the final width: with the safe right edge at 800, w 100, s 1.5 and
// x -10, the width is 150, the anchor 650 and the left edge 640.
Rect place(int32_t piece, Rect rect) {
    if (defaultsDepth > 0 || !validPiece(piece)) return rect;
    const HudPlacement& p = placements[current][piece];
    if (p.gone) return hud::offscreenRect();
    if (!p.moved) return rect;
    const int32_t w = nearest(rect.w * p.s), h = nearest(rect.h * p.s);
    return {nearest(anchorX(p.ax, w) + p.x), nearest(anchorY(p.ay, h) + p.y), w, h};
}

// Scales the part's distance from the piece's default corner: 30 units in at s 1.5 becomes 45 from
// the placed corner. Both rectangles must be defaults of the same piece, or the distance is
// meaningless.
Rect placeInside(int32_t piece, Rect part, Rect pieceRect) {
    if (defaultsDepth > 0 || !validPiece(piece)) return part;
    const HudPlacement& p = placements[current][piece];
    if (p.gone) return hud::offscreenRect();
    if (!p.moved) return part;
    const Rect whole = place(piece, pieceRect);
    return {whole.x + nearest(static_cast<float>(part.x - pieceRect.x) * p.s),
            whole.y + nearest(static_cast<float>(part.y - pieceRect.y) * p.s), nearest(part.w * p.s),
            nearest(part.h * p.s)};
}

// FNV-1a style, one multiply per value, so the order of the mix calls is part of the result. The
// profile goes into the seed, which keeps two profiles with equal placements apart.
uint64_t hash() {
    constexpr uint64_t prime = 1099511628211ull;
    uint64_t h = 1469598103934665603ull + static_cast<uint32_t>(current);
    auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * prime; };
    for (const HudPlacement& p : placements[current]) {
        mix(p.moved ? 1 : 0);
        mix(p.gone ? 1 : 0);
        mix(p.ax);
        mix(p.ay);
        // Offsets of 12.31 and 12.34 both mix as 123, so a change that small goes unnoticed.
        mix(nearest(p.x * 10));
        mix(nearest(p.y * 10));
        mix(nearest(p.s * 100));
    }
    return h;
}

void reset() {
    for (auto& profilePlacements : placements)
        for (HudPlacement& p : profilePlacements) p = HudPlacement{};
    spare = HudPlacement{};
    current = 0;
    // Must not run inside a DefaultsScope: its destructor would take the depth to -1, and the next
    // scope would raise it to 0 and not hold placements off.
    defaultsDepth = 0;
}

}  // namespace HudLayout

namespace hud {

SafeArea safeArea() { return {safeLeftEdge(), topInset(), safeRightEdge(), safeBottomEdge()}; }

Rect offscreenRect() { return {-10000, -10000, 0, 0}; }

Rect platePartRect(Rect plate, int32_t x, int32_t y, int32_t w, int32_t h) {
    // A hidden plate is returned as it is, which hides its parts too.
    if (plate.x < -8999 || plate.y < -8999) return plate;
    // Multiplying before dividing keeps the precision: x 93 on a plate 325 wide gives 30225 / 186
    // = 162. Sizes stay at least 1 so that a thin part does not vanish on a small plate.
    return {plate.x + x * plate.w / 186, plate.y + y * plate.h / 72, std::max(1, w * plate.w / 186),
            std::max(1, h * plate.h / 72)};
}

void setDailyShown(bool shown) { dailyShown = shown; }
void setDailyFlag(bool moreMenuOpen) { moreMenuShown = moreMenuOpen; }
void setPartySize(int32_t n) { partySize = n; }

void setPkFrameArea(Rect r) {
    // An empty or hidden frame clears both values, so a floor of zero means there is no frame. A
    // frame at y 100 with height 40 gives a floor of 146.
    if (r.w > 0 && r.h > 0 && r.x >= -8999 && r.y >= -8999) {
        pkFrameRect = r;
        pkFrameFloor = r.y + r.h + 6;
    } else {
        pkFrameRect = Rect{};
        pkFrameFloor = 0;
    }
}

void resetLayoutState() {
    HudLayout::reset();
    resetClusterCaches();
    pcLayout = 0;
    buffRows = 1;
    dailyShown = false;
    moreMenuShown = false;
    partySize = 0;
    pkFrameRect = Rect{};
    pkFrameFloor = 0;
    resetBuffChips();
}

}  // namespace hud

}  // namespace kovrane
