#pragma once
#include "hud/HudCheck.h"  // HudBox and collectBoxes, which the world input reads
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane::hud {

Rect plateRect();  // hud/HudPieceRects.h

// How long a centre notice of the server stays, in seconds.
inline constexpr float centreNoticeSeconds = 4.0f;

}  // namespace kovrane::hud
