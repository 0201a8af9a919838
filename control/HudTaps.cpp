#include "control/HuntSupplies.h"
#include "core/Game.h"
#include "ui/TextEntries.h"
#include "hud/HudRects.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// The touch HUD's buttons: the tap cascade, the skill buttons' release (tap casts, a swipe
// down toggles automatic use), the menu buttons, and the on-screen stick with its walk.
namespace kovrane {

namespace {

Point centreOf(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Round buttons take taps within max(w, h) / 2 (plus a margin) of their centre.
bool inCircle(Rect r, Point p, float margin = 0) {
    const float radius = static_cast<float>(std::max(r.w, r.h)) / 2 + margin;
    const Point c = centreOf(r);
    return std::hypot(static_cast<float>(p.x - c.x), static_cast<float>(p.y - c.y)) <= radius;
}

struct Target {
    int32_t id;
    Rect rect;
    bool circle;
};

// The chat's area: the strip in the pc layout or when folded, else the box. While the chat is in use a tap
// inside it renews the chat's use, then the tabs, fold button, history button and text line may take the
// tap, and the rest of the area is consumed, except the folded strip of touch layouts, which lets taps
// through to the world. While it is not in use only the pc layout's strip consumes taps (renewing the
// use). True when the tap is consumed.
bool tapChatArea(Game& g, Point p) {
    const bool foldedStrip = !pcLayout && hud::chatFolded;
    if (!g.chatInUse()) {
        if (!pcLayout || !hud::chatStripRect().contains(p.x, p.y)) return false;
        g.hud.lastChatTabTap = g.now;
        return true;
    }
    const bool inside = hud::currentChatRect().contains(p.x, p.y);
    if (inside) g.hud.lastChatTabTap = g.now;
    if (g.tapChatTabs(p) || g.cycleChatChannel(p)) return true;
    if (hud::chatFoldRect().contains(p.x, p.y)) {
        hud::chatFolded = !hud::chatFolded;
        // The pc layout's strip keeps its controls a while after; a touch layout's box goes at once.
        g.hud.lastChatTabTap = pcLayout ? g.now : -100;
        return true;
    }
    if (hud::chatHistoryRect().contains(p.x, p.y)) {
        g.social.chatLogOpen = true;
        g.social.chatLogTab = g.hud.chatTab;  // the log opens on the HUD chat's tab, at the newest line
        g.social.chatLogScroll = 0;
        g.hud.lastChatTabTap = g.now;
        return true;
    }
    if (hud::chatTextRect().contains(p.x, p.y)) {
        g.openChatInput();
        return true;
    }
    return inside && !foldedStrip;
}

}  // namespace

// At least 30 units down, less far sideways than down, within 0.6 s.
bool isSwipeDown(Point press, Point release, float seconds) {
    const int32_t down = release.y - press.y;
    return down >= 30 && std::abs(release.x - press.x) < down && seconds <= 0.6f;
}

// The stick's direction for a point: d = point - centre, at most radius long, divided by the radius.
void stickDirection(Rect stick, Point p, float& x, float& y, float& length) {
    const Point c = centreOf(stick);
    const int32_t radius = std::max(1, stick.w * 52 / 170);
    float dx = static_cast<float>(p.x - c.x), dy = static_cast<float>(p.y - c.y);
    const float d = std::hypot(dx, dy);
    if (d > radius) {
        dx = dx * radius / d;
        dy = dy * radius / d;
    }
    x = dx / radius;
    y = dy / radius;
    length = std::min(d / radius, 1.0f);
}

bool Game::tapHud(Point p) {
    if (isDead()) {
        // Every tap is consumed; only the chat fold side button and the chat area react.
        if (!tapRevive(p) && !tapChatFold()) tapChatArea(*this, p);
        return true;
    }
    // The more menu closes at the end of every consumed tap that found it open; the tap that opens it
    // (the "···" button) leaves it open.
    const bool menuWasOpen = hud.moreMenuOpen;
    bool consumed = false;
    if (tapPotionPicker(p) || tapAttackPsiPicker(p)) {
        consumed = true;
    } else if (menuWasOpen) {
        if (!pcLayout) {
            // The daily button is a slot of the open menu: it is looked for while the menu still counts as open.
            const bool daily = tapDailyButton(p);
            hud.moreMenuOpen = false;
            if (!daily) tapMenuButtons(true);
            hud.moreMenuOpen = false;
            return true;
        }
        hud.moreMenuOpen = false;
        // The pc layout: a tap on a menu button goes on and is performed below.
        if (menuButtonAt(true) < 0) return true;
    }
    if (consumed) {
    } else if (hud.buffOverflowOpen) {
        if (!tapUsedUpNotice(p)) hud.buffOverflowOpen = false;
        consumed = true;
    } else if (hud::pkRect().contains(p.x, p.y)) {
        togglePkMode();
        consumed = true;
    } else if (tapUsedUpNotice(p) || tapDailyButton(p) || tapNearbyList(p) || onPartyPlateClick(p) || tapMinimap(p)) {
        consumed = true;
    } else {
        consumed = tapHudButtons(p, menuWasOpen);
    }
    if (consumed && menuWasOpen) hud.moreMenuOpen = false;
    return consumed;
}

// Step 8 and 9 of the cascade: the button cluster, then the plate, menu buttons and chat. With the
// more menu open when the tap began (the pc layout lets such a tap through), every menu and quick-menu
// button takes it.
bool Game::tapHudButtons(Point p, bool anyMenuButton) {
    std::vector<Target> targets;
    for (int32_t i = 0; i < 6; ++i) targets.push_back({10 + i, hud::quickSlotRect(i), false});
    for (int32_t i = 0; i < 5; ++i) targets.push_back({i, hud::skillButtonRect(i), true});
    targets.push_back({20, hud::attackRect(), true});
    const ItemRecord& spare = items.worn[5];
    if (spare.itemId >= 0 && spare.count > 0) targets.push_back({21, hud::spareRect(), true});
    targets.push_back({22, hud::lockRect(), true});
    if (control.talkTargetId != 0) targets.push_back({23, hud::talkButtonRect(), true});
    for (int32_t i = 1; i <= 3; ++i) targets.push_back({30 + i, hud::sysButtonRect(i), true});

    int32_t hit = -1;
    for (auto it = targets.rbegin(); it != targets.rend() && hit < 0; ++it)
        if (it->circle ? inCircle(it->rect, p) : it->rect.contains(p.x, p.y)) hit = it->id;
    for (auto it = targets.rbegin(); it != targets.rend() && hit < 0; ++it)
        if (hitTapTarget(p, it->rect, it->circle)) hit = it->id;
    if (hit < 0) {
        if (inCircle(hud::attackRect(), p, 14)) {
            hit = 20;
        } else {
            for (int32_t i = 0; i < 5; ++i)
                if (inCircle(hud::skillButtonRect(i), p, 14)) return true;  // near a skill button: no effect
        }
    }

    if (hit >= 0 && hit <= 4) {
        control.skillPress = hit;
        control.skillPressPoint[0] = p.x;
        control.skillPressPoint[1] = p.y;
        control.skillPressTime = now;
    } else if (hit >= 10 && hit <= 15) {
        // The HUD frame uses the slot on release, or opens its picker after a 0.5 s hold.
        control.quickSlotPress = hit - 10;
        control.quickSlotPressTime = now;
    } else if (hit == 20) {
        control.attackHeld = 1;
        control.attackHeldTime = now;
        const int32_t psionic = attackButtonPsionic();
        control.attackPressCasts = psionic >= 0;  // held, the HUD frame recasts it; else the hold opens the picker
        if (psionic < 0) {
            pressAttack();
            if (control.intent.code == IntentAttack) queueStickAttack(control.intent.targetId);
        } else {
            const Psionic* known = findPsionic(psionic);
            if (!known || psionicCooldownLeft(psionic) > 0 || items.pp < known->ppCost) flashNotReady(hud::attackRect());
            castPsionic(psionic);
        }
        control.skillPress = 5;
        control.skillPressPoint[0] = p.x;
        control.skillPressPoint[1] = p.y;
        control.skillPressTime = now;
    } else if (hit == 21) {
        requestWeaponSwap();
    } else if (hit == 22) {
        toggleTargetLock();
    } else if (hit == 23) {
        pauseAutoHuntForManual();
        control.hitTarget = 0;
        setTalkIntent(control.talkTargetId);
    } else if (hit == 31) {
        if (travel.menuWindow.open) {
            travel.menuWindow.open = false;
        } else {
            closeBank();
            items.classicStatusWindow.open = items.inventoryWindow.open = travel.mapWindow.open = false;
            travel.menuWindow.open = true;
        }
    } else if (hit == 32) {
        if (!showAutoHuntIntroOnce()) toggleAutoHunt();
    } else if (hit == 33) {
        cycleTarget();
    }
    if (hit >= 0) return true;

    if (hud::plateRect().contains(p.x, p.y)) {
        togglePlateInventory();
        return true;
    }
    if (tapMenuButtons(anyMenuButton) || tapChatFold()) return true;
    return tapChatArea(*this, p);
}

// The character plate: bank, status, game menu and map close; the inventory opens, or stays
// open when the bag button opened it since the last plate tap.
void Game::togglePlateInventory() {
    closeBank();
    items.classicStatusWindow.open = travel.menuWindow.open = travel.mapWindow.open = false;
    if (!items.inventoryWindow.open || control.bagOpenedByButton)
        items.inventoryWindow.open = true;
    else
        items.inventoryWindow.open = false;
    control.bagOpenedByButton = false;
    items.selectedBagCell = -1;
}

// The menu button under the press (0..6 menu, 10..13 quick menu), -1 none. Without any,
// touch layouts offer only the bag and "more", the pc layout buttons 1 to 6.
int32_t Game::menuButtonAt(bool any) const {
    const Point u = pixelsToUnits(Point{control.pressPoint[0], control.pressPoint[1]});
    for (int32_t b = 0; b <= 6; ++b) {
        if (!any && (pcLayout ? b < 1 : (b != 2 && b != 6))) continue;
        Rect r = hud::menuButtonRect(b);
        if (!pcLayout) r = growToMinTap(r);
        if (r.contains(u.x, u.y)) return b;
    }
    for (int32_t q = 0; any && q < 4; ++q) {
        Rect r = hud::quickMenuButtonRect(q);
        if (!pcLayout) r = growToMinTap(r);
        if (r.contains(u.x, u.y)) return 10 + q;
    }
    return -1;
}

// A tap on a menu or quick-menu button toggles its window.
bool Game::tapMenuButtons(bool any) {
    const int32_t b = menuButtonAt(any);
    if (b < 0) return false;
    {
        switch (b) {
        case 10:
            travel.mapWindow.open = !travel.mapWindow.open;
            if (travel.mapWindow.open) items.inventoryWindow.open = travel.menuWindow.open = false;
            break;
        case 11: toggleExchange(); break;
        case 12: closeBank(); travel.helpWindow.open = !travel.helpWindow.open; break;
        case 0:
            closeBank();
            travel.questWindow.open = !travel.questWindow.open;
            if (travel.questWindow.open && hasQuest()) {
                travel.guideTab = 0;
                travel.guideScroll = 0;
                travel.guideSelected = -2;
            }
            break;
        case 1: closeBank(); combat.psiWindowOpen = !isPsionicWindowOpen(); combat.learnListShown = false; break;
        case 2:
            items.inventoryWindow.open = !items.inventoryWindow.open;
            if (items.inventoryWindow.open) {
                travel.menuWindow.open = travel.mapWindow.open = false;
                control.bagOpenedByButton = true;
                items.selectedBagCell = -1;
            }
            break;
        case 3: closeBank(); items.classicStatusWindow.open = !items.classicStatusWindow.open; break;
        case 4:
            if (social.guildWindowOpen) social.guildWindowOpen = false;
            else { closeBank(); openGuildWindow(); }
            break;
        case 5: toggleGachaWindow(); break;
        case 6: hud.moreMenuOpen = true; break;
        case 13: openRankings(); break;
        default: break;
        }
    }
    return true;
}

// The touch layout's side button beside the chat strip folds or unfolds the chat.
bool Game::tapChatFold() {
    if (pcLayout) return false;
    const Rect side = hud::chatSideRect();
    const Point u = pixelsToUnits(Point{control.pressPoint[0], control.pressPoint[1]});
    if (side.w <= 0 || !side.contains(u.x, u.y)) return false;
    hud::chatFolded = !hud::chatFolded;
    hud.lastChatTabTap = -100;
    // Folded away without sending: what was typed stays for the next opening.
    endEntry(*this, TextEntry::chat);
    return true;
}

void Game::releaseSkillButton(Point p) {
    const int32_t slot = control.skillPress;
    if (slot < 0) return;
    control.skillPress = -1;
    const Point press{control.skillPressPoint[0], control.skillPressPoint[1]};
    const bool swipe = isSwipeDown(press, p, now - control.skillPressTime);
    const int32_t psionic = slot == 5 ? attackButtonPsionic() : quickSlotPsionic(slot);
    if (swipe) {
        const Psionic* known = psionic >= 0 ? findPsionic(psionic) : nullptr;
        if (known && (isSupportPsionic(*known) || isAttackPsionic(*known))) {
            combat.psiAuto[static_cast<size_t>(slot)] ^= 1;
            savePsiAuto();
        }
        if (slot == 5) control.attackHeld = 0;
        return;
    }
    if (slot == 5) return;
    bool usedDefault = false;
    const int32_t chosen = quickSlotPsionicOrDefault(slot, usedDefault);
    const Psionic* known = chosen >= 0 ? findPsionic(chosen) : nullptr;
    if (chosen < 0 || usedDefault || !known || psionicCooldownLeft(chosen) > 0 || items.pp < known->ppCost)
        flashNotReady(hud::skillButtonRect(slot));
    castPsionic(chosen);
}

// A skill or attack button that cannot act now: the HUD shows it red for a moment.
void Game::flashNotReady(Rect rect) {
    control.notReadyRect = rect;
    control.notReadyTime = now;
}

// A red disc over the round button, fading out in 0.4 s.
void Game::drawNotReadyFlash() {
    constexpr float seconds = 0.4f;
    const Rect r = control.notReadyRect;
    const float age = now - control.notReadyTime;
    if (!renderer || age < 0 || age >= seconds || r.w <= 0 || r.h <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 255, 60, 60, static_cast<uint8_t>(std::lround(160 * (1 - age / seconds))));
    const float radius = static_cast<float>(std::max(r.w, r.h)) / 2;
    const float cx = static_cast<float>(r.x) + static_cast<float>(r.w) / 2, cy = static_cast<float>(r.y) + static_cast<float>(r.h) / 2;
    for (int32_t y = r.y; y < r.y + r.h; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        if (std::fabs(dy) >= radius) continue;
        const float half = std::sqrt(radius * radius - dy * dy);
        const SDL_FRect row{cx - half, static_cast<float>(y), 2 * half, 1};
        SDL_RenderFillRectF(renderer, &row);
    }
}

bool Game::pointerInRect(Rect rect) const {
    Point p{control.pressPoint[0], control.pressPoint[1]};
    if (UiScaleScope::active()) p = pixelsToUnits(p);
    return rect.contains(p.x, p.y);
}

bool Game::pointOnHud(Point p) const {
    const auto on = [&](Rect r) { return r.contains(p.x, p.y); };
    if (on(hud::chatStripRect()) || on(hud::chatButtonRect()) || on(hud::chatSideRect())) return false;
    if (partyPlateHit(p)) return false;
    for (const TapBox& box : ui.lastTapBoxes) {
        const Point q = box.inUnits ? p : Point{static_cast<int32_t>(p.x * ScreenMetrics::uiScale),
                                                static_cast<int32_t>(p.y * ScreenMetrics::uiScale)};
        if (box.hitRect.contains(q.x, q.y)) return false;
    }
    if (pointOnPkNearRows(p)) return false;
    if (!pcLayout && on(hud::chatBoxRect())) return false;
    for (int32_t i = 0; i < 6; ++i)
        if (on(pcLayout ? hud::quickSlotRect(i) : growToMinTap(hud::quickSlotRect(i)))) return false;
    if (hud.moreMenuOpen || hud.buffOverflowOpen) return false;
    const Rect stick = hud::stickRect();
    const Point c = centreOf(stick);
    const float r = static_cast<float>(stick.w) / 2;
    return std::hypot(static_cast<float>(p.x - c.x), static_cast<float>(p.y - c.y)) <= 1.4f * r;
}

void Game::stickDrag(Point p) {
    const Rect stick = hud::stickRect();
    const Point c = centreOf(stick);
    control.stickCentre[0] = c.x;
    control.stickCentre[1] = c.y;
    float length = 0;
    stickDirection(stick, p, control.stickX, control.stickY, length);
    control.stickPeak = std::max(control.stickPeak, length);
}

void Game::moveStick(Point p) { stickDrag(pixelsToUnits(p)); }

void Game::tickStickWalk(float dt) {
    if (!control.stickHeld) {
        control.stickX = control.stickY = 0;
        return;
    }
    control.stickWalkTimer -= dt;
    if (control.stickWalkTimer > 0 || std::hypot(control.stickX, control.stickY) < 0.25f) return;
    control.stickWalkTimer = 0.2f;
    auto own = entities.find(ownId);
    if (own == entities.end()) return;
    const ScreenPoint feet = worldToScreen(own->second.drawnX, own->second.drawnY);
    const float reach = 120 / viewScale();
    const Point aim{static_cast<int32_t>(std::lround(feet.x + control.stickX * reach)),
                    static_cast<int32_t>(std::lround(feet.y + control.stickY * reach))};
    const Cell cell = cellAtScreen(aim);
    walkToCell(cell.x, cell.y);
}

}  // namespace kovrane
