#pragma once
// The death window's place and the revive request's pacing, as plain functions; the tap is
// Game::tapRevive (travel/Revive.cpp).

#include "net/Packet.h"
#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

// UI units, -1 when not set: the own character's feet on screen, and a point above its picture.
// Kept by the death window while the player is dead.
extern float reviveAnchorY;
extern float reviveAnchorTop;

// The death window in a view width x height: under the feet, above them when there is no room below,
// centred on the screen when no anchor is known.
Rect reviveRectFor(int32_t width, int32_t height, float anchorY, float anchorTop);
// The same for the logical screen and the kept anchors.
Rect reviveRect();
// The button inside the window.
Rect reviveButtonRect(Rect window);

inline constexpr uint32_t reviveWaitMs = 3000;
// A request went out less than reviveWaitMs ago.
bool reviveWaiting(uint32_t lastReviveAt, uint32_t now);

Packet reviveRequestPacket();

}  // namespace kovrane
