/*
 * Turns SDL mouse and keyboard events into game actions. An event first updates the input mode,
 * then is either consumed here (true) or left to the caller (false), as touch and button releases
 * are. A left press tries the bag, the side panels, a turn on the spot and finally the world,
 * where it may start a held walk that the per-frame tick keeps steering until the button is up.
 * Pointer position, button state and Alt state live in control, so the handlers must keep them
 * current even for events they do not consume.
 */
#include "control/Picking.h"
#include "control/HuntSupplies.h"
#include "control/InputMode.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "hud/HudRects.h"
#include "items/InventoryWindow.h"
#include "net/Requests.h"
#include "ui/Scopes.h"
#include "ui/TextEntries.h"
#include "ui/WindowManager.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

// The world with a real mouse and a keyboard: mouse mode, the left click (item cells, side
// panels, turning in place, the held walk), the right click and the shortcut keys.
namespace kovrane {

// SDL can make mouse events out of touches and marks them with this id. Without the test a finger
// would switch mouse mode back on.
bool fromTouch(uint32_t which) { return which == SDL_TOUCH_MOUSEID; }

namespace {

// Whether the bag cell under a window point holds an item; -1 when no visible cell is there.
int32_t bagCellAt(const Game& g, Point p) {
    // The result is an index into the bag, not a screen cell: screen cell 3 with first visible
    // cell 10 gives 13. Empty cells return their index too, so callers check the record
    // themselves.
    const int32_t firstCell = firstVisibleBagCell(g);
    const int32_t visible = g.visibleBagCells();
    for (int32_t j = 0; j < visible; ++j) {
        if (!g.bagCellRect(j).contains(p.x, p.y)) continue;
        const int32_t c = j + firstCell;
        return c >= 0 && c < bagCells ? c : -1;
    }
    return -1;
}

// While one of these is open, a double click is not turned into using the item and goes on as an
// ordinary click.
bool blocksBagUse(const Game& g) {
    return g.items.bankWindow.open || g.items.shopWindow.open || g.tradeWindowOpen() || g.items.bagToolKind != 0 ||
           g.items.bagExpansionOpen || g.items.identifyBar || g.items.stoneBar;
}

}  // namespace

// Device and media keys neither switch to mouse mode nor reach the shortcuts. Key 0 is SDL's
// unknown key.
bool isSystemKey(int32_t key) {
    switch (key) {
    case 0:
    case SDLK_POWER:
    case SDLK_MENU:
    case SDLK_MUTE:
    case SDLK_VOLUMEUP:
    case SDLK_VOLUMEDOWN:
    case SDLK_AUDIONEXT:
    case SDLK_AUDIOPREV:
    case SDLK_AUDIOSTOP:
    case SDLK_AUDIOPLAY:
    case SDLK_AUDIOMUTE:
    case SDLK_AC_SEARCH:
    case SDLK_AC_HOME:
    case SDLK_AC_BACK:
    case SDLK_AC_FORWARD:
    case SDLK_AC_STOP:
    case SDLK_AC_REFRESH:
    case SDLK_AC_BOOKMARKS:
        return true;
    default:
        return false;
    }
}

// The cell delta's 8-way facing in screen terms; -1 when the cell is the own one.
int32_t turnDirection(int32_t dx, int32_t dy) {
    // Projects the cell delta onto the isometric screen, where a cell is twice as wide as high.
    // Delta (1,1) gives sx 0, sy 0.5 and direction 0, straight down; (1,0) gives 0.5 and 0.25,
    // ratio 0.5, so direction 7; (1,-1) gives sy 0 and direction 6, to the right.
    const float sx = static_cast<float>(dx - dy) / 2, sy = static_cast<float>(dx + dy) / 4;
    if (std::fabs(sx) < 1e-4f && std::fabs(sy) < 1e-4f) return -1;
    if (std::fabs(sx) < 1e-4f) return sy > 0 ? 0 : 4;
    const float r = std::fabs(sy) / std::fabs(sx);
    if (r < 0.3f) return sx > 0 ? 6 : 2;
    if (r <= 2) return sy > 0 ? (sx > 0 ? 7 : 1) : (sx > 0 ? 5 : 3);
    return sy > 0 ? 0 : 4;
}

// Mouse motion alone leaves the mode unchanged; it takes a button, the wheel or a key. Keys
// pressed while typing do not count, since text entry says nothing about how the world is played.
void noteInputMode(bool& mouseInUse, const SDL_Event& event, bool typing) {
    switch (event.type) {
    case SDL_FINGERDOWN:
        mouseInUse = false;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (!fromTouch(event.button.which)) mouseInUse = true;
        break;
    case SDL_MOUSEWHEEL:
        if (!fromTouch(event.wheel.which)) mouseInUse = true;
        break;
    case SDL_KEYDOWN:
        if (!typing && !isSystemKey(event.key.keysym.sym)) mouseInUse = true;
        break;
    default:
        break;
    }
}

bool Game::routePointer(const SDL_Event& event) {
    // SDL keeps text input on by default: the open entries say whether the player types.
    noteInputMode(control.mouseInUse, event, typingInWorld(*this));
    switch (event.type) {
    case SDL_FINGERDOWN:
        endHeldWalk();
        return false;
    case SDL_WINDOWEVENT:
        // The releases may go to another window, so the held state is dropped here. With altHeld
        // cleared, an Alt release that still arrives cannot toggle PK mode.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            control.altHeld = false;
            control.leftButtonDown = false;
            endHeldWalk();
        }
        return false;
    case SDL_MOUSEMOTION:
        if (!fromTouch(event.motion.which)) {
            const Point p = toViewPoint(event.motion.x, event.motion.y);
            control.pointerPos[0] = p.x;
            control.pointerPos[1] = p.y;
        }
        return false;
    case SDL_MOUSEWHEEL:
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (typingInWorld(*this) || isSystemKey(event.key.keysym.sym)) return false;
        // A window that takes text keeps the world's keys: typed in the wrong place they would act behind it.
        if (textWindowShown(*this) && !actsOverTextWindow(event.key.keysym)) return true;
        return handleShortcutKey(event);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (fromTouch(event.button.which)) return false;
        const Point p = toViewPoint(event.button.x, event.button.y);
        control.pointerPos[0] = p.x;
        control.pointerPos[1] = p.y;
        // Recorded before the release branch returns, because tickHeldPointer polls this flag to
        // know whether the button is still down.
        if (event.button.button == SDL_BUTTON_LEFT) control.leftButtonDown = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.type == SDL_MOUSEBUTTONUP) {
            if (event.button.button == SDL_BUTTON_LEFT) endHeldWalk();
            return false;  // the touch router finishes the release
        }
        if (event.button.button == SDL_BUTTON_RIGHT) {
            onCellTouch(p);
            return true;
        }
        if (event.button.button == SDL_BUTTON_LEFT) {
            leftClick(event, p);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Stops only the repeated steering; the path and intent already set run on.
void Game::endHeldWalk() { control.heldWalk = false; }

// The order matters: item use comes before panel clicks, and panel clicks before turning and
// walking, so that a click on a panel does not also move the character.
void Game::leftClick(const SDL_Event& event, Point p) {
    control.pointerPos[0] = p.x;
    control.pointerPos[1] = p.y;
    Point local = p;
    int32_t panel = -1;
    // When this test fails, local stays the raw point and panel stays -1, so the bag lookup below
    // works on the full-size window.
    if ((items.inventoryWindow.open || items.classicStatusWindow.open) && sidePanelsAllowed())
        panel = sidePanelAt(p, local);

    if (event.button.clicks >= 2 && items.inventoryWindow.open && panel != 2 && !blocksBagUse(*this)) {
        const int32_t cell = bagCellAt(*this, local);
        if (cell >= 0) {
            const ItemRecord& r = items.bag[static_cast<size_t>(cell)];
            const ItemInfo* info = r.isEmpty() ? nullptr : data.findItem(r.itemId);
            const int32_t kind = info ? info->wear : 0;
            // Worn kinds are not used by a double click but fall through to the normal click
            // handling. An item with no data entry has kind 0 and is therefore still used.
            const bool equipment = (kind >= 1 && kind <= 8) || (kind >= 122 && kind <= 125) || kind == 130;
            if (!r.isEmpty() && !equipment) {
                useItem(cell);
                return;
            }
        }
    }
    if (panel == 2) {
        onStatusClick(packClick(local.x, local.y));
        playUiSound("ButtonSound");
        return;
    }
    if (panel == 0 || panel == 1) {
        // The status flag is lowered so that onWindowClick handles the click as if that window
        // were closed. Afterwards a window that was open is open again, and one that was closed
        // keeps whatever state the click gave it.
        const bool status = items.classicStatusWindow.open;
        items.classicStatusWindow.open = false;
        const bool handled = onWindowClick(packClick(local.x, local.y));
        items.classicStatusWindow.open = status || items.classicStatusWindow.open != status;
        if (handled) playUiSound("ButtonSound");
        return;
    }

    const bool panelsShown = sidePanelsAllowed() && (items.inventoryWindow.open || items.classicStatusWindow.open);
    const SDL_Keymod mods = SDL_GetModState();
    // Turning needs Shift, Ctrl or a pending turnRequest, and a character that stands still with
    // an empty path. The request is used up even if the click lands on the own cell, where there
    // is no direction to send.
    const bool turn = (mods & (KMOD_SHIFT | KMOD_CTRL)) != 0 || control.turnRequest;
    if (turn && (panelsShown || !pointOverUi(p)) && entityUnderMouse(p) == 0 && control.motion.initialised &&
        !control.motion.moved && control.motion.path.empty()) {
        control.turnRequest = false;
        const Cell target = cellAtScreen(p);
        const Cell own{static_cast<int32_t>(std::lround(control.motion.x)), static_cast<int32_t>(std::lround(control.motion.y))};
        const int32_t direction = turnDirection(target.x - own.x, target.y - own.y);
        if (direction < 0) return;
        // The new facing is applied locally at once, to the motion and to the drawn entity, and
        // then sent.
        control.motion.direction = static_cast<uint8_t>(direction);
        if (auto it = entities.find(ownId); it != entities.end()) it->second.drawnDirection = static_cast<uint8_t>(direction);
        send(faceDirectionRequest(static_cast<uint8_t>(direction)));
        return;
    }

    // Marks a walk that was already running. If the click leaves this value in place, it started
    // no new walk, and the check at the end does not begin a held one.
    if (control.intent.code == IntentWalk) control.intent.repathTimer = 1e9f;
    if (panelsShown) {
        // The HUD reads the press point as the press path sets it.
        control.pressPoint[0] = p.x;
        control.pressPoint[1] = p.y;
        const bool inventory = items.inventoryWindow.open, status = items.classicStatusWindow.open;
        // With the panels showing, the tap must act on the world behind them, so both windows
        // count as closed while onWorldTap runs.
        items.inventoryWindow.open = items.classicStatusWindow.open = false;
        onWorldTap(p);
        // A window the tap opened flips its flag once the real state is back.
        const bool openedInventory = items.inventoryWindow.open, openedStatus = items.classicStatusWindow.open;
        // Works as a toggle. An open inventory the tap did not touch gives true != false and stays
        // open; if the tap opened it, true != true closes it.
        items.inventoryWindow.open = inventory != openedInventory;
        items.classicStatusWindow.open = status != openedStatus;
    } else {
        onTouchEvent(event);
    }
    if (control.intent.code == IntentWalk && control.intent.repathTimer != 1e9f) {
        // The first repeat waits 0.3 s, so a short click remains a single walk order.
        control.heldWalk = true;
        control.heldWalkCell = cellAtScreen(p);
        control.heldWalkTimer = 0.3f;
    } else {
        control.heldWalk = false;
    }
}

void Game::tickHeldPointer(float dt) {
    if (!control.heldWalk) return;
    // No intent at all is allowed, so reaching the cell does not end the hold; any other intent
    // than walking does.
    if (!control.leftButtonDown || !control.mouseInUse || screen != 3 ||
        (control.intent.code != IntentNone && control.intent.code != IntentWalk)) {
        control.heldWalk = false;
        return;
    }
    control.heldWalkTimer -= dt;
    // A negative pointer means no position is known yet. The timer stays expired, so steering
    // resumes on the first frame that has one.
    if (control.heldWalkTimer > 0 || control.pointerPos[0] < 0) return;
    control.heldWalkTimer = 0.25f;
    const Cell cell = cellAtScreen(Point{control.pointerPos[0], control.pointerPos[1]});
    // A new path is asked for only when the pointer is over another cell or the old path has run
    // out, not at every interval.
    if (!(cell == control.heldWalkCell) || control.motion.path.empty()) {
        control.heldWalkCell = cell;
        walkToCell(cell.x, cell.y);
    }
}

// A right click uses the bag item under it first, then stops at a panel or other UI, and only over
// the open world casts a psionic.
void Game::onCellTouch(Point p) {
    control.pointerPos[0] = p.x;
    control.pointerPos[1] = p.y;
    Point local = p;
    const int32_t panel = sidePanelAt(p, local);
    if (items.inventoryWindow.open && !items.bagExpansionOpen && items.bagToolKind == 0) {
        const int32_t cell = bagCellAt(*this, local);
        if (cell >= 0) {
            const ItemRecord& r = items.bag[static_cast<size_t>(cell)];
            if (r.itemId >= 0 && r.count > 0) {
                // The use time is noted only for items isUsableItem accepts; for others it is
                // reset to 0, though the request is sent either way.
                items.useTicks = isUsableItem(r.itemId) ? clock::ticks() : 0;
                send(useItemRequest(static_cast<uint16_t>(cell)));
                return;
            }
        }
    }
    if (panel >= 0 || pointOverUi(p)) return;
    // Falls back to the first quick slot when nothing valid is armed; if that is empty as well,
    // the click does nothing.
    const int32_t psionic = findPsionic(control.armedPsionic) ? control.armedPsionic : quickSlotPsionic(0);
    const Psionic* known = psionic >= 0 ? findPsionic(psionic) : nullptr;
    if (!known) return;
    const int32_t id = entityUnderMouse(p);
    if (id != 0) {
        // at() throws for an absent id, so entityUnderMouse must return 0 or a key of entities.
        const Entity& e = entities.at(id);
        if (e.kind == KindNpc || e.kind == KindItem) return;
        if (isAttackPsionic(*known)) {
            // Attacks need a monster with HP left, and a talkable one only in PK mode, or a player
            // canAttackPlayer accepts. Other psionics skip this test, and a player hit by one
            // becomes the marked player.
            const bool monsterOk = e.kind == KindMonster && !outOfHp(e.hp) && (control.pkMode || !control.talkableMonsters.count(id));
            const bool playerOk = e.kind == KindPlayer && canAttackPlayer(id);
            if (!monsterOk && !playerOk) return;
        } else if (e.kind == KindPlayer) {
            control.selectedPlayerMark = id;
        }
        control.targetId = id;
    } else if (ownCharacterHit(p)) {
        // A click on empty ground keeps the current target; one on the own character runs
        // dropInvalidTarget before the cast.
        dropInvalidTarget();
    }
    pauseAutoHuntForManual();
    castPsionic(psionic);
}

int32_t Game::entityUnderMouse(Point p) const { return entityAt(p); }

// An open window or the more menu claims the whole screen. Otherwise only tap boxes count, except
// the stick, whose area stays open to world clicks.
bool Game::pointOverUi(Point p) const {
    if (windowOpen() || hud.moreMenuOpen) return true;
    const Point u = pixelsToUnits(p);
    UiScaleScope units;  // the boxes are laid out in UI units
    // Touch targets only: a label or the notice strip's place does not keep a click from the world.
    for (const hud::HudBox& box : hud::collectBoxes())
        if (box.tapBox && box.name != "stick" && box.rect.contains(u.x, u.y)) return true;
    return false;
}

// Returns true when the key is taken. Alt acts on release and only when pressed alone: Alt down,
// F1 down, Alt up sets altCombined and leaves PK mode as it was.
bool Game::handleShortcutKey(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    const bool down = event.type == SDL_KEYDOWN;
    if (key == SDLK_LALT || key == SDLK_RALT) {
        if (down && !event.key.repeat) {
            control.altHeld = true;
            control.altCombined = false;
        } else if (!down) {
            if (control.altHeld && !control.altCombined) togglePkMode();
            control.altHeld = false;
        }
        return true;
    }
    if (!down) return false;
    // Must come before the repeat check, so that even a repeating key marks Alt as combined.
    if (control.altHeld) control.altCombined = true;
    // Held keys would otherwise flip the window toggles below over and over.
    if (event.key.repeat) return false;

    const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
    if (key == SDLK_LCTRL || key == SDLK_RCTRL) return false;
    if (ctrl) {
        bool handled = true;
        switch (key) {
        case SDLK_e:
            items.inventoryWindow.open = !items.inventoryWindow.open;
            // Inventory, menu and map exclude each other: opening one closes the other two.
            if (items.inventoryWindow.open) travel.menuWindow.open = travel.mapWindow.open = false;
            break;
        case SDLK_m:
            travel.mapWindow.open = !travel.mapWindow.open;
            if (travel.mapWindow.open) items.inventoryWindow.open = travel.menuWindow.open = false;
            break;
        case SDLK_o:
            travel.menuWindow.open = !travel.menuWindow.open;
            if (travel.menuWindow.open) items.inventoryWindow.open = travel.mapWindow.open = false;
            break;
        case SDLK_f:
            // Closing is local, but opening goes through requestSavedPlaces and needs a bag item
            // whose wear value is 105. Without one the key does nothing but play the sound.
            if (travel.savedPlacesOpen) {
                travel.savedPlacesOpen = false;
            } else {
                const bool hasStone = std::any_of(items.bag.begin(), items.bag.end(), [this](const ItemRecord& r) {
                    const ItemInfo* info = r.isEmpty() ? nullptr : data.findItem(r.itemId);
                    return info && info->wear == 105;
                });
                if (hasStone) requestSavedPlaces();
            }
            break;
        case SDLK_g:
            if (social.guildWindowOpen) {
                social.guildWindowOpen = false;
            } else {
                // The bank is closed only on the way to opening the guild window; the cases below
                // close it on both presses.
                closeBank();
                openGuildWindow();
            }
            break;
        case SDLK_p:
            closeBank();
            combat.psiWindowOpen = !isPsionicWindowOpen();
            combat.learnListShown = false;
            break;
        case SDLK_q:
            closeBank();
            travel.questWindow.open = !travel.questWindow.open;
            break;
        case SDLK_s:
            closeBank();
            items.classicStatusWindow.open = !items.classicStatusWindow.open;
            break;
        default:
            handled = false;  // other Ctrl keys are taken and do nothing
            break;
        }
        if (handled) playUiSound("ButtonSound");
        return true;
    }
    // SDL numbers F1 to F12 in sequence, so the difference is the slot: F3 gives 2. An empty slot
    // takes the key but leaves the armed psionic alone.
    if (key >= SDLK_F1 && key <= SDLK_F5) {
        const int32_t psionic = quickSlotPsionic(static_cast<int32_t>(key - SDLK_F1));
        if (psionic < 0) return true;
        static const int32_t atOnce[] = {22, 23, 24, 25, 26, 44, 45, 54};
        const auto target = entities.find(control.targetId);
        const bool liveTarget = control.targetId != 0 && control.targetId != ownId && target != entities.end() &&
                                !outOfHp(target->second.hp);
        // Listed psionics are cast immediately if the target exists, is not the player and has HP
        // left. In other cases the choice is armed and waits for a right click.
        if (liveTarget && std::find(std::begin(atOnce), std::end(atOnce), psionic) != std::end(atOnce))
            castPsionic(psionic);
        else
            control.armedPsionic = psionic;
        return true;
    }
    if (key >= SDLK_F6 && key <= SDLK_F11) {
        useQuickSlot(static_cast<int32_t>(key - SDLK_F6));
        return true;
    }
    switch (key) {
    case SDLK_F12:
        closeBank();
        travel.helpWindow.open = !travel.helpWindow.open;
        playUiSound("ButtonSound");
        return true;
    case SDLK_z:
        pressAttack();
        return true;
    case SDLK_SPACE:
        // Space is taken even with nobody to talk to, so it does not pass on to other handlers.
        if (control.talkTargetId != 0) setTalkIntent(control.talkTargetId);
        return true;
    case SDLK_h:
        toggleAutoHunt();
        return true;
    case SDLK_t:
        cycleTarget();
        return true;
    case SDLK_ESCAPE:
        // Only the plain world opens the game menu; otherwise the back step takes Escape.
        if (net.quitPromptOpen || hud.moreMenuOpen || windowOpen() || social.chatLogOpen) return false;
        travel.menuWindow.open = true;
        return true;
    default:
        return false;
    }
}

}  // namespace kovrane
