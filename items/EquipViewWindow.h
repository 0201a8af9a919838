#pragma once
// Another player's equipment window: where its parts lie, the texts it builds, and the state it puts in place
// while it borrows the ring drawing for that player's runes.

#include "improve/Runes.h"
#include "items/ItemsWindows.h"
#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <string>

namespace kovrane {

class Game;

// Cells of the view: 200 + s names ring slot s in the selection.
inline constexpr int32_t viewRingSelectionBase = 200;

// The plate cell of a worn slot 0..9 (page 0) or an E-BODY slot 34..38 (page 1), where the inventory window puts it;
// an empty rectangle for any other slot.
Rect equipViewCellRect(int32_t slot);
// The close button's area of the window rectangle.
Rect equipViewCloseRect(Rect window);
// The 300 x 170 rune detail panel beside the window for a ring slot rectangle, kept inside the view's safe width.
Rect equipViewDetailRect(Rect window, Rect slot, int32_t viewWidth, int32_t safeLeft, int32_t safeRight);

const char* equipViewClassName(int32_t classIndex, int32_t language);
// "Lv %d · class".
std::string equipViewLevelText(const EquipView& v, int32_t language);
// Page 1's guardian line; empty when there is nothing to say.
std::string equipViewGuardianLine(const EquipView& v, int32_t language);
// Page 2's rune count and resonance line; gold tells whether any rune is present.
std::string equipViewRuneLine(const EquipView& v, int32_t language, bool& gold);

// The rune state the ring draws for the viewed player: loaded, enabled, six open slots with that player's runes, the
// slot types of the own ring when it is loaded with six slots, and the view's ring selection.
RuneState viewedRuneState(const EquipView& v, const RuneState& own);

// Puts the viewed player's ring in place of the own rune and ring state while it lives, and puts the own state back
// when it ends, also when the drawing throws.
struct ViewedRingScope {
    Game& g;
    RuneState savedRunes;
    std::array<int32_t, 6> savedLit;
    int32_t savedSelected;
    ViewedRingScope(Game& game, const EquipView& v);
    ~ViewedRingScope();
    ViewedRingScope(const ViewedRingScope&) = delete;
    ViewedRingScope& operator=(const ViewedRingScope&) = delete;
};

// The own class swapped for the viewed player's while a rune's texts are drawn.
struct ViewedClassScope {
    Game& g;
    int32_t saved;
    ViewedClassScope(Game& game, int32_t classIndex);
    ~ViewedClassScope();
    ViewedClassScope(const ViewedClassScope&) = delete;
    ViewedClassScope& operator=(const ViewedClassScope&) = delete;
};

}  // namespace kovrane
