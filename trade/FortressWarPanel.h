#pragma once
// The fortress war HUD panel's choices as plain functions: which fortress it shows, where it sits,
// and its texts and bar values. UI units.

#include "trade/FortressState.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// The first fortress at war in which the own legion takes a side, else the first at war; null when none.
const Fortress* fortressAtWar(const std::vector<Fortress>& fortresses);

// "mm:ss" of the whole seconds left; minutes go past 99, a negative time shows 00:00.
std::string fortressWarTimer(float secondsLeft);

// The party row the panel takes the place of: 0 without a party, else one less than the members, at least 1.
int32_t fortressWarPanelRow(size_t partyMembers);
inline constexpr int32_t fortressWarPanelWidth = 212, fortressWarPanelHeight = 80;
// The panel at party row `row`; beside party row 0 when it would reach within 4 units of the stick's top.
Rect fortressWarPanelRect(Rect row, Rect firstRow, Rect stick);

std::string fortressWarTitle(const Fortress& f, int32_t language);  // before it is fitted

// The own legion's side, or how many legions attack; empty text when neither.
struct FortressWarSide {
    std::string text;
    uint32_t colour = 0;  // packed, red lowest
};
FortressWarSide fortressWarSide(const Fortress& f, int32_t language);

std::string fortressWarOwner(const Fortress& f, int32_t language);  // before it is fitted

// A bar row: its label, fill fraction (0..1) and value text.
struct FortressWarBar {
    std::string label;
    float fraction = 0;
    std::string value;
};
FortressWarBar fortressGateBar(const Fortress& f, int32_t language);
FortressWarBar fortressCoreBar(const Fortress& f, int32_t language);

}  // namespace kovrane
