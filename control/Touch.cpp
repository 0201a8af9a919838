#include "control/InputMode.h"
#include "control/Picking.h"
#include "core/Game.h"
#include "devtools/Crowd.h"
#include "net/Requests.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// The world's touch router: presses, the stick and releases, world taps acting on what
// lies under them, picking, and the view zoom.
namespace kovrane {

void Game::onTouchEvent(const SDL_Event& event) {
    if (onUiSliderPointer(event)) return;
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        const Point p = toViewPoint(static_cast<int32_t>(windowW * event.tfinger.x),
                                    static_cast<int32_t>(windowH * event.tfinger.y));
        const int64_t finger = event.tfinger.fingerId;
        const bool stickHere = control.stickHeld && !control.stickByMouse && control.stickFinger == finger;
        if (event.type == SDL_FINGERDOWN) {
            control.mouseInUse = false;
            pressAt(p, false, finger);
        } else if (event.type == SDL_FINGERUP) {
            if (control.skillPress >= 0) releaseSkillButton(pixelsToUnits(p));
            control.pressPoint[0] = control.pressPoint[1] = -1;
            ui.scrollPressIndex = -1;  // the pressed region's next registration takes this as the release
            releaseItemGrid();
            if (stickHere) releaseStick();
        } else if (stickHere) {
            moveStick(p);
        } else {
            dragScrollRegion(p);
        }
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT || fromTouch(event.button.which)) return;
        const Point p = toViewPoint(event.button.x, event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            pressAt(p, true, 0);
            return;
        }
        if (control.skillPress >= 0) releaseSkillButton(pixelsToUnits(p));
        control.pressPoint[0] = control.pressPoint[1] = -1;
        ui.scrollPressIndex = -1;
        releaseItemGrid();
        if (control.stickHeld && control.stickByMouse) releaseStick();
        return;
    }
    case SDL_MOUSEMOTION: {
        if (fromTouch(event.motion.which)) return;
        const Point p = toViewPoint(event.motion.x, event.motion.y);
        control.pointerPos[0] = p.x;
        control.pointerPos[1] = p.y;
        if (control.stickHeld && control.stickByMouse)
            moveStick(p);
        else
            dragScrollRegion(p);
        return;
    }
    default:
        return;
    }
}

bool Game::pressAt(Point p, bool byMouse, int64_t finger) {
    control.pressPoint[0] = p.x;
    control.pressPoint[1] = p.y;
    // A replayed tap-box press already started its scroll region and grid press.
    if (!ui.press.replaying) {
        pressScrollRegion(p);
        if (pressItemGrid(p)) return true;
    }
    Point local;
    const bool overUi = anyWindowOpen() || sidePanelAt(p, local) >= 0;
    const bool stickArea = !control.mouseInUse && !overUi && pointOnHud(pixelsToUnits(p));
    if (!stickArea) {
        onWorldTap(p);
        return false;
    }
    if (control.stickHeld) {  // another finger takes the stick over
        control.stickX = control.stickY = 0;
        control.pressedEntity = 0;
    }
    control.stickHeld = true;
    control.stickByMouse = byMouse;
    control.stickFinger = finger;
    control.pressedEntity = entityAt(p);
    control.pressTime = now;
    control.stickPeak = 0;
    if (control.pressedEntity != 0 && tapPrefersSelf(p, control.pressedEntity)) control.pressedEntity = 0;
    if (control.pressedEntity == 0 && ownCharacterHit(p)) control.pressedEntity = ownId;
    stickDrag(pixelsToUnits(p));
    return false;
}

// A short, still press on an entity is a tap on it.
void Game::releaseStick() {
    const int32_t pressed = control.pressedEntity;
    control.stickHeld = false;
    control.stickX = control.stickY = 0;
    control.pressedEntity = 0;
    if (pressed == 0 || control.stickPeak >= 0.25f || now - control.pressTime > 0.35f || !entities.count(pressed))
        return;
    pauseAutoHuntForManual();
    worldTapTakesKeys(*this);
    if (pressed == ownId)
        dropInvalidTarget();
    else
        actOnEntity(pressed);
}

void Game::onWorldTap(Point p) {
    const Point units = pixelsToUnits(p);
    bool inputTook = false;
    {
        // The input's areas lie in UI units as it draws them; the screen width among them.
        UiScaleScope scope;
        inputTook = tapChatInput(units);
    }
    if (inputTook || onTradeRequestClick(units) || answerInvitation(units)) return;
    if (onGameTap(p)) {
        if (!ui.press.replaying) playUiSound("ButtonSound");
        return;
    }
    pauseAutoHuntForManual();
    worldTapTakesKeys(*this);

    int32_t picked = entityAt(p);
    if (control.pkMode || selfInWarZone()) picked = selectTargetAt(p, picked);
    if (picked != 0 && !tapPrefersSelf(p, picked)) {
        actOnEntity(picked);
        return;
    }
    // A tap on the own character only clears an unattackable selection: the cell under the
    // point lies above the feet, and walking there would move the character off its place.
    if (ownCharacterHit(p)) {
        dropInvalidTarget();
        return;
    }
    const Cell cell = cellAtScreen(p);
    walkToCell(cell.x, cell.y);
}

void Game::actOnEntity(int32_t id) {
    auto it = entities.find(id);
    if (it == entities.end()) return;
    const Entity& e = it->second;
    if ((e.kind == KindMonster && control.talkableMonsters.count(id) && !control.pkMode) || e.kind == KindNpc) {
        setTalkIntent(id);
    } else if (e.kind == KindItem) {
        setPickUpIntent(id);
    } else if (e.kind == KindPlayer && !canAttackPlayer(id)) {
        control.selectedPlayerMark = id;
        control.targetId = id;
        control.hitTarget = 0;
        openPlayerMenu(id);
    } else {
        setAttackIntent(id);
        queueStickAttack(id);
    }
}

// Of every entity but the own one whose box holds the point, the one whose feet are lowest on screen.
int32_t Game::entityAt(Point p) const {
    const float s = viewScale();
    int32_t best = 0;
    float bestFeet = 0;
    for (const auto& [id, e] : entities) {
        if (id == ownId || isMadeUp(e)) continue;  // made-up characters cannot be picked
        const ScreenPoint feet = worldToScreen(e.drawnX, e.drawnY);
        if (!pickBoxHit(feet.x, feet.y, s, e.kind == KindItem, static_cast<float>(p.x), static_cast<float>(p.y)))
            continue;
        if (best == 0 || feet.y > bestFeet) {
            best = id;
            bestFeet = feet.y;
        }
    }
    return best;
}

bool Game::ownCharacterHit(Point p) const {
    auto it = entities.find(ownId);
    if (ownId == 0 || it == entities.end()) return false;
    const ScreenPoint feet = worldToScreen(it->second.drawnX, it->second.drawnY);
    return pickBoxHit(feet.x, feet.y, viewScale(), it->second.kind == KindItem, static_cast<float>(p.x),
                      static_cast<float>(p.y));
}

float Game::bodyDistance(Point p, const Entity& e) const {
    const ScreenPoint feet = worldToScreen(e.drawnX, e.drawnY);
    return std::hypot(static_cast<float>(p.x) - feet.x, static_cast<float>(p.y) - (feet.y - 44 / viewScale()));
}

// A tap on an unattackable player standing on the own character counts for the own character
// when it lands nearer the own body.
bool Game::tapPrefersSelf(Point p, int32_t id) const {
    auto it = entities.find(id);
    auto own = entities.find(ownId);
    if (id == ownId || it == entities.end() || own == entities.end()) return false;
    if (it->second.kind != KindPlayer || canAttackPlayer(id) || !ownCharacterHit(p)) return false;
    return bodyDistance(p, own->second) <= bodyDistance(p, it->second);
}

Vec2 Game::screenToWorld(float x, float y) const {
    const float k = worldViewportSet ? 1.0f : viewScale();
    const float w = static_cast<float>(ScreenMetrics::width), h = static_cast<float>(ScreenMetrics::height);
    return {cameraX + (x - w / 2) * k / worldUnitPx, cameraY - (y - h / 2) * k / worldUnitPx};
}

// The cell under a view point: nearest integers, halves away from zero.
Cell Game::cellAtScreen(Point p) const {
    const Vec2 w = screenToWorld(static_cast<float>(p.x), static_cast<float>(p.y));
    return {clampCell(static_cast<int32_t>(std::lround(std::clamp(worldToCellU(w.x, w.y), -1e8f, 1e8f)))),
            clampCell(static_cast<int32_t>(std::lround(std::clamp(worldToCellV(w.x, w.y), -1e8f, 1e8f))))};
}

void Game::setViewZoom(int32_t level) {
    level = std::clamp(level, 0, 2);
    if (level == options.zoom) return;
    options.zoom = level;
    options.save();
    if (linkConnected()) sendViewZoom();
}

void Game::sendViewZoom() {
    send(zoomLevelReport(options.zoom));
}

}  // namespace kovrane
