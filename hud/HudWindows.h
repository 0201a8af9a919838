#pragma once
#include "ui/Rect.h"

namespace kovrane::hud {

// The portrait plate of the HUD, in UI units.
Rect plateRect();

// The rect of a HUD piece that has no place on the screen.
Rect offscreenRect();
// The PK target frame's rect, kept so the top-centre banners stay below it; empty clears it.
void setPkFrameArea(Rect rect);
Rect pkFrameArea();

// How long a centre notice of the server stays, in seconds.
inline constexpr float centreNoticeSeconds = 4.0f;

}  // namespace kovrane::hud
