#include "core/Game.h"
#include "hud/HudBanner.h"
#include "hud/HudBuffRows.h"
#include "hud/HudLayout.h"
#include "hud/HudRects.h"
#include "hud/HudWidgets.h"
#include "hud/BuffChips.h"
#include "ui/Present.h"
#include "ui/Scopes.h"

#include <algorithm>

// The touch HUD's frame: every piece once per frame in a fixed order, each in its fade scope,
// and the follow-up of the presses the tap handler began (held attack button, held quick slot).
namespace kovrane {

namespace {

constexpr float frameHoldSeconds = 0.5f;

// The attack button with room for its shadow and glow.
Rect frameAttackGlowRect(Rect a) { return Rect{a.x - 4, a.y - 10, a.w + 12, a.h + 14}; }

Rect frameUnion(Rect a, Rect b) {
    const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int32_t x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void Game::drawHud() {
    hud::tickerOffset = hud.ticker.empty() ? 0 : 28;
    drawMinimap();
    {
        const Rect plate = hud::plateRect();
        UiFadeScope fade(*this, plate);
        PressScope press(*this, plate, 0);
        if (!isHiddenPoint(plate)) drawPlate();
    }
    drawBuffChips();
    drawDailyButton();
    drawHudPkButton();
    drawHudParty();
    drawPkTargetFrame();
    drawNearbyPlayers();
    drawCentreNotices();
    drawTicker();
    drawHuntCheckBanner();

    // Any window collapses the more menu before the row is drawn.
    if (hud.moreMenuOpen && anyWindowOpen()) hud.moreMenuOpen = false;
    hud::moreMenuShown = hud.moreMenuOpen;
    drawHudMenuRow();
    if (hud.moreMenuOpen) drawHudQuickMenu();
    drawMailButton();

    const Rect chat = !pcLayout && !hud::chatFolded ? hud::chatBoxRect() : hud::chatStripRect();
    social.chatInput.x = chat.x;
    social.chatInput.y = chat.y;
    social.chatInput.w = chat.w;
    social.chatInput.h = chat.h;
    // The tabs' grace ends with the input.
    if (hud.chatInputWasActive && !social.chatInputActive) hud.lastChatTabTap = -100;
    hud.chatInputWasActive = social.chatInputActive;
    drawHudChat();
    drawChatSideButton();

    followAttackPress();
    followQuickSlotPress();
    syncQuickSlotFile(false);
    drawQuickSlotRow();

    for (int32_t u = 0; u < 5; ++u) {
        const Rect r = hud::skillButtonRect(u);
        UiFadeScope fade(*this, r);
        drawShadow(r, true, 255);
    }
    const Rect attack = hud::attackRect();
    {
        UiFadeScope fade(*this, frameAttackGlowRect(attack));
        drawShadow(attack, true, 255);
    }
    for (int32_t m = 0; m < 5; ++m) {
        if (!combat.psiAuto[static_cast<size_t>(m)] || quickSlotPsionic(m) < 0) continue;
        const Rect r = hud::skillButtonRect(m);
        UiFadeScope fade(*this, r);
        drawSunGlow(r);
    }
    drawSkillButtons();
    {
        UiFadeScope fade(*this, frameAttackGlowRect(attack));
        if (combat.psiAuto[5] && attackButtonPsionic() >= 0) drawSunGlow(attack);
        drawAttackButton(attack);
    }
    drawLockButton();
    if (control.talkTargetId != 0) drawTalkButton();
    drawSysButtons();
    drawStick();
    drawPotionPicker();
    drawAttackPsiPicker();
    drawBuffOverflow();
}

// Held attack button: dragging off ends the press; a plain press held 0.5 s opens the attack-key
// picker; a press on a bound psionic recasts it whenever cooldown, PP and locks allow.
void Game::followAttackPress() {
    if (!control.attackHeld) return;
    if (!pointerInRect(hud::attackRect())) {
        control.attackHeld = 0;
        return;
    }
    if (!control.attackPressCasts) {
        if (now - control.attackHeldTime >= frameHoldSeconds) {
            control.attackHeld = 0;
            hud.attackPickerOpen = true;
        }
        return;
    }
    const int32_t p = attackButtonPsionic();
    const Psionic* known = p >= 0 ? findPsionic(p) : nullptr;
    if (!known || known->kind == 7 || known->kind == 8) return;
    if (psionicCooldownLeft(p) > 0 || items.pp < known->ppCost) return;
    if (control.intent.code == IntentCast || actionLockUntil > now) return;
    if (isStunned(ownId) || isCastPending(p)) return;
    castPsionic(p);
}

// Held quick slot: held 0.5 s opens its picker; released earlier, the slot is used once, with the
// refusal shake when the bag has none of its item.
void Game::followQuickSlotPress() {
    const int32_t s = control.quickSlotPress;
    if (s < 0) return;
    const Rect r = hud::quickSlotRect(std::min(s, 5));
    if (pointerInRect(r)) {
        if (now - control.quickSlotPressTime >= frameHoldSeconds) {
            control.quickSlotPress = -1;
            control.slotPickerSlot = s;
        }
        return;
    }
    control.quickSlotPress = -1;
    const int32_t item = hud.quickSlotItems[static_cast<size_t>(std::min(s, 5))];
    if (item >= 0 && bagItemCount(item) <= 0) {
        ui.press.shakeRect = r;
        ui.press.shakeInUnits = 1;
        ui.press.shakeTime = now;
    }
    useQuickSlot(s);
}

// The chips that did not fit the row, on a side panel; closed in the pc layout, with a window or
// the more menu open, when dead, or when no chip overflows.
void Game::drawBuffOverflow() {
    if (!hud.buffOverflowOpen) return;
    if (pcLayout || hud::buffOverflow.empty() || anyWindowOpen() || hud.moreMenuOpen || isDead()) {
        hud.buffOverflowOpen = false;
        return;
    }
    const int32_t n = static_cast<int32_t>(hud::buffOverflow.size());
    Rect all = hud::buffListCellRect(0, n);
    for (int32_t i = 1; i < n; ++i) all = frameUnion(all, hud::buffListCellRect(i, n));
    drawHudMorePanel(Rect{all.x - 6, all.y - 6, all.w + 12, all.h + 8}, 230);
    for (int32_t i = 0; i < n; ++i) {
        const Rect r = hud::buffListCellRect(i, n);
        drawBuffChip(hud::buffOverflow[static_cast<size_t>(i)], Rect{r.x + 4, r.y, 30, 30}, r, 2);
    }
}

}  // namespace kovrane
