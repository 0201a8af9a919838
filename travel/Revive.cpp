/*
 * Places the death window near the player's character and turns a tap on its button into a revive
 * request, held back while a recent one is still pending.
 */
#include "core/Clock.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "travel/Revive.h"
#include "ui/Metrics.h"

#include <algorithm>
#include <cmath>

namespace kovrane {

float reviveAnchorY = -1;
float reviveAnchorTop = -1;

Rect reviveRectFor(int32_t width, int32_t height, float anchorY, float anchorTop) {
    const bool anchored = anchorY >= 0;
    const int32_t feet = anchored ? static_cast<int32_t>(std::lround(anchorY)) : height / 2;
    int32_t y = feet + 36;
    // At height 720, feet at 540 give 576, whose bottom edge 722 passes 712, so y becomes 566.
    // Feet at 600 would be covered there, so a top of 500 moves y to 342.
    if (anchored && y + 146 > height - 8) {
        y = height - 154;
        // No room below the feet: above the head.
        if (y < feet + 8) y = std::max(8, static_cast<int32_t>(std::lround(anchorTop)) - 158);
    }
    return Rect{width / 2 - 200, y, 400, 146};
}

Rect reviveRect() { return reviveRectFor(ScreenMetrics::width, ScreenMetrics::height, reviveAnchorY, reviveAnchorTop); }

Rect reviveButtonRect(Rect window) { return Rect{window.x + 90, window.y + 74, 220, 56}; }

bool reviveWaiting(uint32_t lastReviveAt, uint32_t now) {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 is
    // 512 ms.
    return lastReviveAt != 0 && now - lastReviveAt < reviveWaitMs;
}

Packet reviveRequestPacket() { return makeEmptyPacket(msg::ReviveRequest); }

bool Game::tapRevive(Point p) {
    if (!isDead()) return false;
    if (!reviveButtonRect(reviveRect()).contains(p.x, p.y)) return false;
    const uint32_t t = clock::ticks();
    if (reviveWaiting(travel.lastReviveAt, t)) return true;  // the last request is still on its way
    travel.lastReviveAt = std::max<uint32_t>(t, 1);            // 0 means none sent
    send(reviveRequestPacket());
    return true;
}

}  // namespace kovrane
