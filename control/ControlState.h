#pragma once
// Player control's state: pointer and stick, target, own motion, walkability, auto-hunt and its panel.

#include "control/PathFinder.h"
#include "ui/Rect.h"
#include "world/DrawList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_set>
#include <vector>

union SDL_Event;
struct SDL_Texture;

namespace kovrane {

// The own character's local movement (Game::motion). Path following comes with player control.
struct PlayerMotion {
    uint8_t moving = 0;   // the own character walks under local control
    uint8_t resync = 1;   // the next movement report starts a new sequence
    std::vector<Cell> path;  // cells still to walk; temporary until the movement reports land
};

// The player's intent (Game::intent); temporary until the intent and arrival actions land.
struct Intent {
    int32_t code = 0;  // 0 none, 1 walk, 2 attack, 3 pick up, 4 talk, 5 cast
    int32_t targetId = 0;
    int32_t psionicId = -1;
    int32_t range = 1;
    int32_t resyncCount = 0;
    float repathTimer = 0;
    Cell cell;
    uint8_t blocked = 0;
    float retryTime = 0;
    float failures = 0;
    uint8_t keepAttacking = 0;
    int32_t resumePsionic = -1;
    float resumeTime = 0;
    int32_t attackFacing = -1;
    uint32_t attackFacingTicks = 0;
};
inline constexpr int32_t intentNone = 0, intentWalk = 1, intentAttack = 2, intentPickUp = 3, intentTalk = 4,
                         intentCast = 5;

// One player's PK state as the server last told it (Game::pkStates).
struct PkState {
    int32_t levelDiff = 0;  // level difference class; picks the name colour
    uint8_t hitFlash = 0;   // the name flashes red after a PK hit
    uint8_t pkOn = 0;
    uint8_t inWarZone = 0;
    float flashUntil = 0;   // game clock; the flash lasts until 0.5 s after it
};

// The target lock (Game::targetLock). A fresh record is the default one.
struct TargetLock {
    int32_t lockedId = 0;
    uint8_t byAttack = 0;    // the lock came from an attack
    int32_t psionicId = -1;  // the psionic cast on the target, -1 none
    int32_t previousId = 0;  // the target of the lock released last
    float lastCastTime = -100;
    uint8_t castPending = 0; // the last locked cast has not been answered
};

// The red halo of the PK target: two render targets and a tint (Game::pkOutline).
struct PkOutline {
    SDL_Texture* silhouette = nullptr;
    SDL_Texture* outline = nullptr;
    SDL_Texture* tint = nullptr;
    int32_t status = -1;  // -1 create on next use, 0 unavailable for the run, 1 ready
    float factor = 1;     // 1 or 1.5
    bool layersQueued = false;
    std::vector<DrawItem> layers;
};

// The PK HP bar with its damage trail (Game::pkHpBar).
struct PkHpBarState {
    int32_t id = 0;
    float last = 0;
    float shown = 0;
    float trail = 0;
    float trailStartValue = 0;
    float trailStartTime = -1;  // -1 none
};

// Auto-hunt as the update reads it (Game::autoHunt).
struct AutoHunt {
    uint8_t running = 0;
    int32_t serverState = -1;  // 1: a start request waits for the server's answer; -1 settled
};

struct ControlState {
    bool mouseInUse = false;
    bool stickHeld = false;
    int32_t targetId = 0;
    int32_t talkTargetId = 0;
    int32_t pointerPos[2] = {-1, -1};
    PlayerMotion motion;
    bool runCreditMode = false;        // EventNotice 214
    // Until the world's pointer router is built, the events it would get go here (tests, tools).
    std::function<bool(const SDL_Event&)> pointerRouteHook;

    // Intent (temporary until the intent and arrival actions land)
    Intent intent;
    int32_t hitTarget = 0;

    // Touch routing: the press, the stick and the entity under a stick press
    int32_t pressPoint[2] = {-1, -1};  // view units
    bool stickByMouse = false;
    int64_t stickFinger = 0;
    int32_t stickCentre[2] = {0, 0};
    float stickX = 0, stickY = 0;      // stick direction, screen axes, length 0..1
    int32_t pressedEntity = 0;
    float pressTime = 0;
    float stickPeak = 0;

    // PK states, rules and drawing
    std::map<int32_t, PkState> pkStates;
    bool pkMode = false;
    PkOutline pkOutline;
    PkHpBarState pkHpBar;

    // Target lock and selection
    bool targetLocked = false;
    TargetLock targetLock;
    int32_t selectedPlayerMark = 0;

    // Walkability
    std::unordered_set<int32_t> occupiedCells;  // cell keys taken by other entities, rebuilt every control step
    std::vector<int32_t> blockedCells;          // cell keys of the last BlockedCellsNotice

    // Auto-hunt and its panel; the side panels
    AutoHunt autoHunt;
    bool autoHuntPanelOpen = false;
    int32_t autoHuntPanelPage = 0;
    bool sidePanelsWanted = false;  // until player control decides when side panels show
};

}  // namespace kovrane
