#pragma once
// Player control's state: pointer and stick, target, own motion, walkability, auto-hunt and its panel.

#include "control/AutoHuntState.h"
#include "control/AutoPsiState.h"
#include "control/HuntCheck.h"
#include "control/PathFinder.h"
#include "ui/Rect.h"
#include "world/DrawList.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

union SDL_Event;
struct SDL_Texture;
struct SDL_Cursor;

namespace kovrane {

// The own character's local movement (Game::motion): moved at once, reported to the server afterwards.
struct PlayerMotion {
    uint8_t initialised = 0;      // set up from the own entity; the control step moves it from then on
    uint8_t moved = 0;            // the position changed during this frame's control step
    float x = 0, y = 0;           // cells, fractional while a step is under way
    uint8_t direction = 0;        // 0..7
    Cell stickStep;               // the stick's cell step this frame, 0,0 otherwise
    Cell lastReported;            // the last cell the server was told of or placed the character on
    std::vector<Cell> unreported; // cells entered by stick movement, not yet reported
    std::vector<Cell> steps;      // the step queue
    std::vector<Cell> pendingReports;  // the last cell of each unanswered report, at most 8
    uint8_t answersSeen = 0;      // a StepReply arrived since set-up
    std::vector<Cell> path;       // what is left of the path
    uint8_t newWalk = 1;          // the next report starts a new movement (sequence 0)
    uint8_t stepping = 0;
    Cell stepTo;
    int32_t burstCount = 0;       // reports of the burst window, modulo 3
    uint32_t burstStart = 0;      // ms ticks
    uint32_t lastReportTicks = 0; // ms ticks of the last report, placement or resync

    Cell destinationCell() const { return kovrane::destinationCell(steps, x, y); }
};

// Run credit mode's budget of reported cells and its report window.
struct RunCredit {
    double credit = 0;           // cells
    uint32_t refillTicks = 0;    // 0: never refilled
    int32_t windowCells = 0;
    uint32_t windowStart = 0;
    bool halted = false;
};

// What the player asked the own character to do (Game::intent).
enum IntentCode : int32_t { IntentNone = 0, IntentWalk = 1, IntentAttack = 2, IntentPickUp = 3, IntentTalk = 4, IntentCast = 5 };
struct Intent {
    int32_t code = IntentNone;
    int32_t targetId = 0;
    int32_t psionicId = -1;
    int32_t range = 1;
    int32_t resyncCount = 0;      // resyncs in a row; the fifth drops the intent
    float repathTimer = 0;        // s
    Cell cell;                    // walk goal, or the target's cell when its path was made
    uint8_t blocked = 0;
    float retryTime = 0;          // s
    float failures = 0;           // + 0.25 per failed path
    uint8_t keepAttacking = 0;
    int32_t resumePsionic = -1;
    float resumeTime = 0;
    int32_t attackFacing = -1;
    uint32_t attackFacingTicks = 0;
};

// An NPC turned to face the player on a talk, with the direction the drawing turns it back to.
struct NpcTurn {
    int32_t facing = 0;
    uint8_t formerDirection = 0;
};

// One player's PK state as the server last told it (Game::pkStates).
struct PkState {
    int32_t levelDiff = 0;  // level difference class; picks the name colour
    uint8_t hitFlash = 0;   // the name flashes red after a PK hit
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

// The stick's queued attack and the queued cast, with anything in flight. Death and leaving a map end them by
// assigning a fresh one.
struct QueuedActs {
    int32_t stickAttackTarget = 0;
    float stickAttackTime = 0;
    float stickAttackSent = -1;        // game clock of the stick attack in flight; -1 none
    uint32_t stickAttackSentTicks = 0;
    uint8_t stickAttackAgain = 0;
    int32_t queuedCastPsionic = -1, queuedCastTarget = 0, queuedCastRange = 1;
    float queuedCastTime = 0;
    float queuedCastSent = -1;         // game clock of the queued cast in flight; -1 none
};

struct ControlState {
    bool mouseInUse = false;
    bool stickHeld = false;
    int32_t targetId = 0;
    int32_t talkTargetId = 0;
    bool talkTargetIsEntrance = false;  // the talk target is an entrance NPC (the talk button's face)
    int32_t pointerPos[2] = {-1, -1};
    PlayerMotion motion;
    bool runCreditMode = false;        // EventNotice 214
    RunCredit runCredit;

    // Intent, arrival and the stick's attack and cast queues
    Intent intent;
    int32_t hitTarget = 0;             // the entity last ordered to be attacked by hand
    bool talkTargetFallback = false;
    uint32_t lastAttackTicks = 0;
    float stickX = 0, stickY = 0;      // screen axes, y down, length 0..1
    int32_t stickOrigin[2] = {-1, -1};  // grab point of a floating stick, UI units; x below 0: none
    uint8_t stickWasWalking = 0;
    QueuedActs queued;
    std::map<int32_t, NpcTurn> npcTurns;  // by NPC id
    // Told by the world messages and the PK state; read by the attack rules.
    std::set<int32_t> talkableMonsters;
    bool pkMode = false;

    // Touch routing: the press, the stick and the entity under a stick press
    int32_t pressPoint[2] = {-1, -1};  // view units
    bool stickByMouse = false;
    int64_t stickFinger = 0;
    int32_t stickCentre[2] = {0, 0};
    int32_t pressedEntity = 0;
    float pressTime = 0;
    float stickPeak = 0;

    // PK states, rules and drawing (pkMode above)
    std::map<int32_t, PkState> pkStates;
    PkOutline pkOutline;
    PkHpBarState pkHpBar;

    // The server's hunt confirmation challenge (control/HuntCheck.cpp)
    HuntCheckState huntCheck;
    // Automatic psionic use and auto-hunt's buff times (control/AutoPsionics.cpp, control/HuntSupplies.cpp)
    AutoPsiState autoPsi;

    // Target lock and selection
    bool targetLocked = false;
    TargetLock targetLock;
    int32_t selectedPlayerMark = 0;

    // Walkability
    std::unordered_set<int32_t> occupiedCells;  // cell keys taken by other entities, rebuilt every control step
    std::vector<int32_t> blockedCells;          // cell keys of the last BlockedCellsNotice

    // Marks of the last first entry into the world, read once by the auto-hunt resume.
    bool enteredMark = false;
    float enteredAt = 0;                 // game time
    bool resumeAutoHuntAfterEntry = false;
    bool entryResumeDue = false;         // the resume runs on the next update in the world

    // Auto-hunt and its panel; the side panels
    AutoHunt autoHunt;
    AutoHuntRun autoHuntRun;
    float autoHuntReturnAfter = -100;  // next walk back after straying beyond the range; kept across runs
    AutoHuntSettings autoHuntSettings;
    AutoHuntBuffCache autoHuntBuffCache;
    bool autoHuntPanelOpen = false;
    int32_t autoHuntPanelPage = 0;
    // The auto-hunt window's first-use introduction, and the row height of the page last drawn (54, 46, 40)
    bool autoHuntPanelIntro = false;
    int32_t autoHuntRowHeight = 54;

    // Input: HUD taps and the stick, mouse and keys, cursors
    int32_t skillPress = -1;             // 0..4 a skill button, 5 the attack button, -1 none
    int32_t skillPressPoint[2] = {0, 0}; // UI units
    float skillPressTime = 0;
    uint8_t attackHeld = 0;
    float attackHeldTime = 0;
    uint8_t attackPressCasts = 0;        // the held attack button repeats its psionic (the HUD frame casts)
    int32_t quickSlotPress = -1;
    float quickSlotPressTime = 0;
    Rect notReadyRect;                   // the skill or attack button last flashed as not ready, UI units
    float notReadyTime = -100;           // game clock of that flash
    int32_t slotPickerSlot = -1;         // quick slot whose item picker is open
    bool bagOpenedByButton = false;      // the bag button opened the inventory since the last plate tap
    float stickWalkTimer = 0;
    bool altHeld = false;
    bool altCombined = false;
    int32_t armedPsionic = -1;           // an F1..F5 psionic waiting for a right click on a target
    bool leftButtonDown = false;         // a real left mouse button is down
    bool heldWalk = false;
    float heldWalkTimer = 0;
    Cell heldWalkCell;
    bool turnRequest = false;            // one turn in place on the next click (the exchange window asks)
    int32_t cursorIndex = -1;            // the cursor last set
    int32_t cursorShown = -1;            // the picture the last frame chose
    bool cursorsMade = false;
    std::vector<SDL_Cursor*> cursors;    // made once, kept for the run
};

// A first entry (another character, or the same one after a reconnect): the record starts fresh but for what this
// moves over from the last stay: the pointer, the stick and the mouse buttons as the player's hand holds them, the
// cursors and the PK outline's render targets, the auto-hunt settings file and the buff lists it caches by name,
// and what the server may send before the entry (the run credit switch, the talk-only monsters).
void keepAcrossCharacters(ControlState& old, ControlState& fresh);

// Every entry, a change of map too: what was aimed at in the map left behind ends. The selection, the talk target,
// the lock on a target (the switch stays), the intent with its path and step queue, the queued acts, the NPCs
// turned, the blocked cells and the monster the automatic psionics meant to go back to.
void leaveMap(ControlState& c);

}  // namespace kovrane
