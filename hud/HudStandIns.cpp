#include "assets/Draw.h"
#include "core/Game.h"
#include "hud/HudBanner.h"
#include "hud/HudChat.h"
#include "hud/HudWindows.h"
#include "hud/HudChatRects.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"

#include <SDL.h>

// Least stand-ins of the HUD services that world control calls: the HUD pass and the tap
// dispatcher. The HUD's own code replaces them.
namespace kovrane {

// The HUD pass of the world: only the pieces built so far.
void Game::drawHud() {
    hud::tickerOffset = hud.ticker.empty() ? 0 : 28;
    drawPkTargetFrame();
    drawCentreNotices();
    drawTicker();
    drawHuntCheckBanner();
    const Rect chat = hud::currentChatRect();
    social.chatInput.x = chat.x, social.chatInput.y = chat.y, social.chatInput.w = chat.w, social.chatInput.h = chat.h;
    drawHudChat();
}

// An open window takes the tap first; otherwise the HUD's pieces.
bool Game::onGameTap(Point p) {
    if (onWindowClick(packClick(p.x, p.y))) return true;
    return tapHud(pixelsToUnits(p));
}

}  // namespace kovrane
