#pragma once
// The HUD layout check: every HUD element with its rectangle as laid out now, and what is wrong
// with the layout (out of the safe area, two elements on top of each other, two touch targets so
// close a finger could hit the wrong one). UI units; callers run inside a UiScaleScope.

#include "ui/Rect.h"

#include <string>
#include <vector>

namespace kovrane::hud {

// One element of the check. A round element's shape is the circle of diameter max(w, h)
// centred in rect.
struct HudBox {
    std::string name;
    Rect rect;
    bool tapBox = false;  // a touch target
    bool round = false;
};

// Appends the box unless rect is hidden (x or y below -8999).
void addBox(std::vector<HudBox>& list, std::string name, Rect rect, bool tapBox, bool round);
// Every HUD element for the current profile, layout and metrics, in the check's order. Outside
// the pc layout the chat is listed folded, whatever it is now.
std::vector<HudBox> collectBoxes();
// The problems of a box list against the current safe area and tap size, in list order.
std::vector<std::string> checkBoxes(const std::vector<HudBox>& boxes);
// checkBoxes of collectBoxes: empty when the layout passes.
std::vector<std::string> checkLayout();
// A problem's text up to its first " (", so a safe-area problem keys by its box alone.
std::string problemKey(const std::string& text);

}  // namespace kovrane::hud
