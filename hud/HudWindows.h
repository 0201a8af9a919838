#pragma once
#include "ui/Rect.h"

namespace kovrane::hud {

// The portrait plate of the HUD, in UI units.
Rect plateRect();

// How long a centre notice of the server stays, in seconds.
inline constexpr float centreNoticeSeconds = 4.0f;

}  // namespace kovrane::hud
