#pragma once
// The HUD's pieces and the layout store: where the player's or the publisher's layout puts each
// piece, per profile. Process-wide, main thread only; every HUD rect function, solver, drawer
// and hit test reads it. All rectangles are in UI units.

#include "ui/Metrics.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string_view>

namespace kovrane {

// The pieces, in the order of hudPieceTable.
enum class HudPiece : int32_t {
    minimap, plate, pk, buffs, chatlog, party, menu, quickmenu, attack,
    skill0, skill1, skill2, skill3, skill4, qslots, sys, talk, stick, daily, bag, pktarget, pknear,
};
inline constexpr int32_t hudPieceCount = 22;

struct HudPieceInfo {
    const char* id;       // the piece's name in the layout file, the layout check and pieceIndex
    const char* label;    // Korean
    int32_t parts;        // 0: one part; else the parts placed as one block
    const char* labelZh;  // Chinese, or nullptr
};
extern const HudPieceInfo hudPieceTable[hudPieceCount];

// Layout profiles: 0 "phone_landscape", 1 "phone_portrait", 2 "pc".
using HudProfile = int32_t;
inline constexpr int32_t hudProfileCount = 3;
extern const char* const hudProfileIds[hudProfileCount];

// Anchor of one axis: 0 left / top of the safe area, 1 centre of the screen, anything else
// right / bottom of the safe area.
using HudAnchor = int32_t;

struct HudPlacement {
    bool moved = false;  // anchors, offsets and size factor apply
    HudAnchor ax = 0;
    HudAnchor ay = 0;
    float x = 0;         // offset from the x anchor to the left edge
    float y = 0;         // offset from the y anchor to the top edge
    float s = 1.0f;      // size factor
    bool gone = false;   // removed; wins over moved
};

// The bottom of the HUD's safe area: screen height minus ceil(14 / UI scale - 0.001).
int32_t safeBottomEdge();

namespace HudLayout {
// Raised while a piece-rect function computes a default: place and placeInside then return
// their input, so defaults only ever depend on other defaults.
inline int32_t defaultsDepth = 0;

// The placement of a profile (clamped to 0..2) and piece; a piece outside 0..21 gets a spare
// record, neutral again on every such call.
HudPlacement& placement(int32_t profile, int32_t piece);
// The piece whose id equals id exactly, or -1.
int32_t pieceIndex(std::string_view id);
int profile();
void setProfile(int profile);  // clamped to 0..2

float anchorX(HudAnchor ax, int32_t w);
float anchorY(HudAnchor ay, int32_t h);
// The placed rectangle of a whole piece from its default.
Rect place(int32_t piece, Rect rect);
// The placed rectangle of one part from its default and the whole piece's default.
Rect placeInside(int32_t piece, Rect part, Rect pieceRect);
// Fingerprint of the current profile and its placements (offsets at 0.1, size at 0.01).
uint64_t hash();

// Every placement neutral, profile 0, depth 0 (start of the program; tests between cases).
void reset();

// Holds defaultsDepth raised for one default computation, also when it throws.
struct DefaultsScope {
    DefaultsScope() { ++defaultsDepth; }
    ~DefaultsScope() { --defaultsDepth; }
    DefaultsScope(const DefaultsScope&) = delete;
    DefaultsScope& operator=(const DefaultsScope&) = delete;
};
}  // namespace HudLayout

namespace hud {
using ::kovrane::pcLayout;  // the pc layout is in force (set by the frame render)

// The HUD's safe rectangle in UI units; left and top bound x and y, right and bottom bound
// x + w and y + h.
struct SafeArea {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
SafeArea safeArea();

// A piece's default: computed with HudLayout::defaultsDepth raised, so every piece rect it asks
// for comes back as its own default. Place the result with HudLayout::place or placeInside.
template <class Compute>
auto defaultOf(Compute compute) -> decltype(compute()) {
    HudLayout::DefaultsScope scope;
    return compute();
}

// The hidden rectangle: a piece that is gone or not shown. Any x or y below -8999 counts.
Rect offscreenRect();

// A rectangle of the plate's 186 x 72 design space mapped onto the plate's rectangle.
Rect platePartRect(Rect plate, int32_t x, int32_t y, int32_t w, int32_t h);

// Per-frame inputs the drawers record for the solvers.
inline bool dailyShown = false;      // the daily check-in button is shown this frame
inline bool moreMenuShown = false;   // the HUD "more" menu is expanded
inline int32_t partySize = 0;        // party rows listed this frame
inline Rect pkFrameRect{};           // the PK target frame this frame, or zero
inline int32_t pkFrameFloor = 0;     // its bottom + 6, or zero
void setDailyShown(bool shown);
void setDailyFlag(bool moreMenuOpen);
void setPartySize(int32_t n);
void setPkFrameArea(Rect rect);

// The store, the pc flag and the per-frame inputs back at their start values (tests).
void resetLayoutState();
}  // namespace hud

}  // namespace kovrane
