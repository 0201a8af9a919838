#pragma once
// Player control's state: pointer and stick, target, own motion, walkability, auto-hunt and its panel.

#include "ui/Rect.h"

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

union SDL_Event;

namespace kovrane {

// The own character's local movement (Game::motion). Path following comes with player control.
struct PlayerMotion {
    uint8_t moving = 0;   // the own character walks under local control
    uint8_t resync = 1;   // the next movement report starts a new sequence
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
    // The target lock is released through this until it is built (reason 1: cancelled).
    std::function<void(int32_t reason)> releaseTargetLockHook;

    // Walkability
    std::unordered_set<int32_t> occupiedCells;  // cell keys taken by other entities, rebuilt every control step
    std::vector<int32_t> blockedCells;          // cell keys of the last BlockedCellsNotice

    // Marks of the last first entry into the world, read once by the auto-hunt resume.
    bool enteredMark = false;
    float enteredAt = 0;                 // game time
    bool resumeAutoHuntAfterEntry = false;
    bool entryResumeDue = false;         // the resume runs on the next update in the world
    // Until auto-hunt is built, the world messages' bookkeeping calls go here (tests, tools).
    struct AutoHuntHooks {
        std::function<void(int32_t attacker, int32_t target, uint32_t amount, uint8_t flags)> onAttack;
        std::function<void(int32_t id)> onEntityGone;
        std::function<void()> countRefusal;
        std::function<void()> resumeAfterLogin;
    } autoHuntHooks;

    // Auto-hunt and its panel; the side panels
    AutoHunt autoHunt;
    bool autoHuntPanelOpen = false;
    int32_t autoHuntPanelPage = 0;
    bool sidePanelsWanted = false;  // until player control decides when side panels show
};

}  // namespace kovrane
