#pragma once
// Where the PK button's label goes, as a plain rule over the UI metrics in force.

#include "ui/Rect.h"

namespace kovrane::hud {

// True when the label fits under the button (15 units, clear of the bottom margin); else it goes above.
bool pkLabelBelow(Rect pk);

}  // namespace kovrane::hud
