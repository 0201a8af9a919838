/*
 * Turns a tap on the reveal into changes of the state in improve.gacha, which the drawing code
 * reads on its next frame. A running single show takes the tap first; after that come the open-all
 * button or a face-down card, and once the cards are turned the confirm and draw-again buttons.
 * The tap just moves time stamps, sets flags or empties revealCards, and the empty list is what
 * ends the reveal, since drawReveal returns at once on it.
 */
#include "core/Game.h"
#include "improve/GachaReply.h"
#include "improve/RevealLayout.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "ui/Scopes.h"

// Taps on the gacha reveal: turning cards, opening all, skipping or ending a single show, confirm and draw again.
namespace kovrane {

namespace {

constexpr int32_t revealButtonTop = 554, revealButtonBottom = 613;  // the buttons' tap rows, both ends inside
constexpr float revealSkipLead = 0.12f;                             // a skip lands this long before the impact
constexpr float revealEndAfterLightUp = 0.4f;

int32_t revealCentre() { return (safeLeftEdge() + safeRightEdge()) / 2; }

}  // namespace

Rect Game::revealCardRect(int32_t i, int32_t n) const {
    return kovrane::revealCardRect(i, n, revealCentre(), improve.gacha.revealSingleCardHeight);
}

bool Game::allCardsRevealed() { return revealCardsAllTurned(improve.gacha, revealConfig(), now); }

bool Game::onRevealClick(int32_t x, int32_t y) {
    GachaState& g = improve.gacha;
    const RevealConfig& c = revealConfig();
    const int32_t n = static_cast<int32_t>(g.revealCards.size());
    const int32_t cx = revealCentre();

    if (g.showIndex >= 0) {
        const int32_t grade = g.showIndex < n ? g.revealCards[static_cast<size_t>(g.showIndex)].grade : 1;
        // The impact comes d seconds after the start of the show: a charge of 1.3 and the default
        // drop of 0.45 give 1.75.
        const float d = revealShowCharge(c, effectiveGrade(grade)) + c.drop;
        const float elapsed = now - g.showStartedAt;
        if (elapsed < d - revealSkipLead) {
            // Moving the start back carries the rest of the timed show along; with d = 1.75 it
            // goes on from 1.63 s.
            g.showStartedAt = now - (d - revealSkipLead);
            g.showStages |= 3;  // the crack and the end of the charge count as played
        } else if (elapsed > d + c.silhouette + c.lightUp + revealEndAfterLightUp) {
            g.showIndex = -1;
        }
        return true;
    }

    const bool onButtonRow = y >= revealButtonTop && y <= revealButtonBottom;
    if (!allCardsRevealed()) {
        if (onButtonRow && x >= cx - 110 && x < cx + 110) {
            g.openAll = true;
            g.nextOpenAt = now;
            return true;
        }
        const float t = now - g.revealStartedAt;
        for (int32_t i = 0; i < n; ++i) {
            RevealCard& card = g.revealCards[static_cast<size_t>(i)];
            if (card.revealedAt >= 0) continue;
            // With the defaults card 2 has landed after 0.14 + 0.25 + 0.38 = 0.77 s.
            if (static_cast<float>(i) * c.flyStagger + c.dim + c.fly > t) continue;  // still flying in
            if (!revealCardRect(i, n).contains(x, y)) continue;
            card.revealedAt = now;
            playUiSound(c.soundFlip);
            break;
        }
        return true;
    }

    if (!onButtonRow) return true;
    if (g.revealIsSynthesis == 0 && g.tickets >= n) {
        if (x >= cx + 12 && x < cx + 232) {
            // Clamped before the narrowing, or 256 would wrap to 0.
            send(makePacket(msg::GachaRequest, gachaDrawPayload(static_cast<uint8_t>(std::min(n, 255)))));
            g.revealCards.clear();
        } else if (x >= cx - 232 && x < cx - 12) {
            g.revealCards.clear();
        }
    } else if (x >= cx - 110 && x < cx + 110) {
        g.revealCards.clear();
    }
    return true;
}

}  // namespace kovrane
