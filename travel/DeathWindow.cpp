#include "travel/DeathWindow.h"

#include "core/Clock.h"
#include "core/Game.h"
#include "trade/TradeWindow.h"
#include "travel/Revive.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

namespace kovrane {

ReviveAnchors reviveAnchorsFor(float pixelHeight, float ownY, float cameraY, float viewScale, float visualSize,
                               float uiScale) {
    const float feet = pixelHeight / 2 - (ownY - cameraY) * 64 / viewScale;
    const float top = feet - visualSize / viewScale - 4 - 20;
    return {feet / uiScale, top / uiScale};
}

const char* reviveTitleText(bool chinese) { return chinese ? "你倒下了" : "쓰러졌어요"; }

const char* reviveButtonText(bool chinese, bool waiting) {
    if (waiting) return chinese ? "复活中…" : "부활 중…";
    return chinese ? "在城市复活" : "마을에서 부활";
}

void Game::drawRevive() {
    if (!isDead()) {
        travel.lastReviveAt = 0;
        reviveAnchorY = reviveAnchorTop = -1;
        return;
    }
    const auto own = entities.find(ownId);
    const bool seen = own != entities.end();
    const float size = seen ? static_cast<float>(entityVisualSize(own->second)) : reviveUnseenSize;
    {
        PixelScope pixels;
        const ReviveAnchors a = reviveAnchorsFor(static_cast<float>(ScreenMetrics::height), ownY, cameraY,
                                                 viewScale(), size, ScreenMetrics::uiScale);
        reviveAnchorY = a.feet;
        reviveAnchorTop = a.top;
    }
    // The fall is still being shown: the window waits for it (its button already answers).
    if (seen && own->second.deadShownAfter > now) return;

    const Rect r = reviveRect();
    panel(r);
    const bool chinese = language == 1;
    const std::string title = reviveTitleText(chinese);
    if (hasWinPanel())
        drawGlassTitle(r, title, reviveTitleMargin, reviveTitleColour);
    else
        assets.drawText(title, r.x + r.w / 2, r.y + 18, reviveTitleColour, reviveTitleSize, true, true);
    const bool waiting = reviveWaiting(travel.lastReviveAt, clock::ticks());
    button(reviveButtonRect(r), reviveButtonText(chinese, waiting), !waiting);
}

namespace {

// What the dead state closes: any window, the HUD's more menu, a waiting trade request or invitation, the bag
// expansion.
bool leftOpenWhileDead(const Game& g) {
    return g.anyWindowOpen() || g.hud.moreMenuOpen || g.trade.deal.requesterId != 0 || g.social.invitationKind != 0 ||
           g.items.bagExpansionOpen;
}

}  // namespace

void Game::tickDeath() {
    if (!isDead() || net.quitPromptOpen || !leftOpenWhileDead(*this)) return;
    DealState& deal = trade.deal;
    if (deal.windowOpen) {
        // Cancelled once here; the window goes at once instead of waiting for the server's answer.
        send(dealCommandPacket(10));
        deal.windowOpen = false;
        deal.partnerName.clear();
        deal.myOffers.clear();
        deal.partnerOffers.clear();
        deal.selectedTradeCell = -1;
    }
    items.bagExpansionOpen = false;
    for (int32_t i = 0; i < deathBackPresses && leftOpenWhileDead(*this); ++i) {
        onBackKey();
        if (net.quitPromptOpen) {  // nothing the back key could close was left
            net.quitPromptOpen = false;
            break;
        }
    }
    items.classicStatusWindow.open = false;
}

}  // namespace kovrane
