/*
 * Finds the widget under a pointer and turns a press and its release into one click. Boxes
 * collected in ui.tapBoxes become ui.lastTapBoxes in swapTapBoxes, and input is tested against
 * that finished list. handlePointer captures the box under a press in ui.press, follows that one
 * pointer, and on a valid release sends the stored press through handleEvent again with replaying
 * set. Widgets thus see an ordinary press event, only later.
 */
#include "ui/TapBox.h"

#include "assets/TextFit.h"
#include "core/Game.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

// store copies a whole SDL_Event, so a smaller buffer would be overrun.
static_assert(sizeof(SDL_Event) <= sizeof(SavedEvent::bytes), "SavedEvent too small for SDL_Event");

void SavedEvent::store(const SDL_Event& e) { std::memcpy(bytes, &e, sizeof(SDL_Event)); }
const SDL_Event& SavedEvent::get() const { return *reinterpret_cast<const SDL_Event*>(bytes); }

bool hitShape(const Rect& r, int32_t flags, Point p, int32_t slack) {
    if (flags & Circular) {
        float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
        // The longer side sets the radius, so the circle reaches past the short sides: a 40 by 20
        // rect with slack 12 gets radius 32.
        float radius = std::max(r.w, r.h) * 0.5f + static_cast<float>(slack);
        float dx = p.x - cx, dy = p.y - cy;
        return dx * dx + dy * dy <= radius * radius;
    }
    return p.x >= r.x - slack && p.x < r.x + r.w + slack && p.y >= r.y - slack && p.y < r.y + r.h + slack;
}

// Rounded up so the size on screen does not fall below 52.2 pixels: a uiScale of 1.5 gives 34.8,
// hence 35.
int32_t minTapSize() { return static_cast<int32_t>(std::ceil(52.2f / ScreenMetrics::uiScale)); }

Rect growToMinTap(Rect r) {
    int32_t m = minTapSize();
    if (r.w < m) {
        // The odd pixel goes to the right: width 20 grown to 35 moves x left by 7 and adds 8 on
        // the other side.
        r.x -= (m - r.w) / 2;
        r.w = m;
    }
    if (r.h < m) {
        r.y -= (m - r.h) / 2;
        r.h = m;
    }
    return r;
}

bool hitTapTarget(Point p, Rect rect, bool circular) {
    if (!pcLayout) rect = growToMinTap(rect);
    return hitShape(rect, circular ? Circular : 0, p, 0);
}

void Game::blockTaps(Rect rect) {
    fitProbeNoteText(renderer, 'B', "block", rect.x, rect.y, rect.w, rect.h, 0);
    if (pressNesting > 0 || rect.w <= 0 || rect.h <= 0) return;
    ui.tapBoxes.push_back(TapBox{rect, rect, ScreenMetrics::unitsActive, 0, 1});
}

bool Game::hitTapBox(Point px, TapBox& out) const {
    // Boxes in UI units and in view pixels share one list, so the point is needed in both and each
    // box picks its own.
    Point units = pixelsToUnits(px);
    const int n = static_cast<int>(ui.lastTapBoxes.size());
    int blocker = -1;
    // The topmost blocker under the point hides the boxes registered before it; those registered
    // later lie above it and can still be hit.
    for (int i = n - 1; i >= 0; --i) {
        const TapBox& b = ui.lastTapBoxes[i];
        if (b.blocker && b.rect.contains(b.inUnits ? units.x : px.x, b.inUnits ? units.y : px.y)) {
            blocker = i;
            break;
        }
    }
    // First the boxes whose drawn area holds the point, then grown hit areas alone.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = n - 1; i > blocker; --i) {
            const TapBox& b = ui.lastTapBoxes[i];
            if (b.blocker) continue;
            Point p = b.inUnits ? units : px;
            // Grown hit areas of small neighbours can overlap. The first pass gives the point to
            // the box drawn there, even if another box's grown area lies on top.
            if ((pass == 1 || hitShape(b.rect, b.flags, p, 0)) && hitShape(b.hitRect, b.flags, p, 0)) {
                out = b;
                return true;
            }
        }
    }
    return false;
}

// The box is recognised by its exact rect and units, so one that moved or resized during the press
// counts as gone.
bool Game::pressedBoxStillShown() const {
    for (const TapBox& b : ui.lastTapBoxes)
        if (!b.blocker && !(b.flags & Passive) && b.inUnits == ui.press.box.inUnits && b.rect == ui.press.box.rect)
            return true;
    return false;
}

void Game::resetPress() {
    // A pointer that had already left got its release recorded in handlePointer, so it is not
    // stamped again with a later time.
    if (ui.press.captured && ui.press.stillOver) {
        ui.press.releasedRect = ui.press.box.rect;
        ui.press.releasedInUnits = ui.press.box.inUnits;
        ui.press.releasedTime = now;
    }
    ui.press.captured = 0;
    ui.press.stillOver = 0;
    ui.press.clickOnRelease = 0;
    ui.press.longPressFired = 0;
    ui.press.pressTime = 0;
    ui.press.box = TapBox{};
    ui.press.isMouse = 0;
    ui.press.fingerId = 0;
    ui.press.pressEvent = SavedEvent{};
}

void Game::swapTapBoxes() {
    std::swap(ui.tapBoxes, ui.lastTapBoxes);
    ui.tapBoxes.clear();
    // Has to follow the swap, because pressedBoxStillShown reads lastTapBoxes. A press whose box
    // was not drawn again ends here without a click.
    if (ui.press.captured && ui.press.stillOver && !pressedBoxStillShown()) resetPress();
}

bool Game::handlePointer(const SDL_Event& event) {
    // The replayed press must pass through to the widget code; capturing it again would keep the
    // click from arriving.
    if (ui.press.replaying) return false;
    const bool inWorld = screen == 3 && !net.quitPromptOpen;

    bool isMouse = true, isPress = false, isRelease = false;
    int64_t finger = 0;
    Point p;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // SDL also reports touches as mouse events. In the world the finger events are used and
        // these copies skipped; on other screens it is the reverse, so one touch is not handled
        // twice.
        if (inWorld && event.motion.which == SDL_TOUCH_MOUSEID) return false;
        p = toViewPoint(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) return false;
        if (inWorld && event.button.which == SDL_TOUCH_MOUSEID) return false;
        p = toViewPoint(event.button.x, event.button.y);
        isPress = event.type == SDL_MOUSEBUTTONDOWN;
        isRelease = !isPress;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        if (!inWorld) return false;
        isMouse = false;
        finger = event.tfinger.fingerId;
        // SDL gives finger positions as fractions of the window, hence the scaling by its size.
        p = toViewPoint(static_cast<int32_t>(windowW * event.tfinger.x), static_cast<int32_t>(windowH * event.tfinger.y));
        isPress = event.type == SDL_FINGERDOWN;
        isRelease = event.type == SDL_FINGERUP;
        break;
    default:
        return false;
    }
    const bool samePointer = ui.press.captured && ui.press.isMouse == (isMouse ? 1 : 0) && (isMouse || ui.press.fingerId == finger);

    if (isPress) {
        // A new press from the pointer already captured means its release was not seen, so the old
        // capture is dropped first.
        if (samePointer) resetPress();
        if (ui.press.captured) return false;  // another pointer holds the capture
        if (inWorld) {
            if (world.worldGate.alpha >= 0.5f) return false;
            // That press belongs to the touch controls, not to a tap box.
            if (!control.mouseInUse && !control.stickHeld && !anyWindowOpen() && pointOnHud(pixelsToUnits(p))) return false;
        }
        TapBox box;
        if (!hitTapBox(p, box) || (box.flags & Passive)) return false;
        resetPress();
        ui.press.captured = 1;
        ui.press.stillOver = 1;
        ui.press.box = box;
        ui.press.isMouse = isMouse ? 1 : 0;
        ui.press.fingerId = finger;
        ui.press.pressEvent.store(event);
        ui.press.pressTime = now;
        ui.press.clickOnRelease = (box.flags & ActOnPress) ? 0 : 1;
        // The event goes on to the widget at once, and clickOnRelease 0 keeps the release from
        // acting a second time.
        if (box.flags & ActOnPress) return false;
        if (inWorld) {
            playUiSound("ButtonSound");
            pressScrollRegion(p);
            // When the item grid takes the press, the capture stays but is disarmed, so letting go
            // does not click the box.
            if (pressItemGrid(p)) ui.press.stillOver = 0;
        }
        return true;
    }

    if (!samePointer) return false;
    if (ui.press.box.inUnits) p = pixelsToUnits(p);
    // A pointer that went (or was let go) more than 12 units outside the hit area disarms the click.
    if (ui.press.stillOver && !hitShape(ui.press.box.hitRect, ui.press.box.flags, p, 12)) {
        // Coming back over the box does not arm it again. The release is recorded now, since
        // resetPress skips it once stillOver is 0.
        ui.press.stillOver = 0;
        ui.press.releasedRect = ui.press.box.rect;
        ui.press.releasedInUnits = ui.press.box.inUnits;
        ui.press.releasedTime = now;
    }
    if (isRelease) {
        if (ui.press.clickOnRelease && ui.press.stillOver && !ui.press.longPressFired && pressedBoxStillShown()) {
            // A copy is needed because resetPress overwrites pressEvent. The reset comes before
            // the replay so that the handler runs with no capture left.
            SDL_Event saved = ui.press.pressEvent.get();
            resetPress();
            ui.press.replaying = 1;
            handleEvent(saved);
            ui.press.replaying = 0;
        } else {
            resetPress();
        }
    }
    return false;
}

}  // namespace kovrane
