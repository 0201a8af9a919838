#include "control/ControlState.h"
#include "core/FreshRecord.h"

#include <utility>

namespace kovrane {

// The list below was written for this many fields: a field added to ControlState must be named below when it
// outlives a character (or added to leaveMap when it belongs to the map) before this count is raised.
static_assert(fieldCount<ControlState>() == 81, "ControlState changed: decide what the new field is, then recount");

void keepAcrossCharacters(ControlState& old, ControlState& fresh) {
    // The player's hand: where the pointer is and what it holds down go on whatever character is in the world.
    fresh.mouseInUse = old.mouseInUse;
    fresh.pointerPos[0] = old.pointerPos[0];
    fresh.pointerPos[1] = old.pointerPos[1];
    fresh.stickHeld = old.stickHeld;
    fresh.stickX = old.stickX;
    fresh.stickY = old.stickY;
    fresh.stickOrigin[0] = old.stickOrigin[0];
    fresh.stickOrigin[1] = old.stickOrigin[1];
    fresh.pressPoint[0] = old.pressPoint[0];
    fresh.pressPoint[1] = old.pressPoint[1];
    fresh.stickByMouse = old.stickByMouse;
    fresh.stickFinger = old.stickFinger;
    fresh.stickCentre[0] = old.stickCentre[0];
    fresh.stickCentre[1] = old.stickCentre[1];
    fresh.pressTime = old.pressTime;
    fresh.stickPeak = old.stickPeak;
    fresh.leftButtonDown = old.leftButtonDown;
    fresh.altHeld = old.altHeld;
    fresh.altCombined = old.altCombined;
    // The program's: the cursors and the outline's render targets are made once a run.
    fresh.cursorIndex = old.cursorIndex;
    fresh.cursorShown = old.cursorShown;
    fresh.cursorsMade = old.cursorsMade;
    fresh.cursors = std::move(old.cursors);
    fresh.pkOutline = std::move(old.pkOutline);
    // The player's: autohunt2.txt is one file for every character; the buff lists are cached by the owner's name.
    fresh.autoHuntSettings = std::move(old.autoHuntSettings);
    fresh.autoHuntBuffCache = std::move(old.autoHuntBuffCache);
    // The server may tell these before the world entry; the entry request starts the run credit switch over.
    fresh.runCreditMode = old.runCreditMode;
    fresh.talkableMonsters = std::move(old.talkableMonsters);
}

void leaveMap(ControlState& c) {
    c.targetId = 0;
    c.hitTarget = 0;
    c.talkTargetId = 0;
    c.talkTargetFallback = false;
    c.talkTargetIsEntrance = false;
    c.selectedPlayerMark = 0;
    c.pressedEntity = 0;
    c.targetLock = TargetLock{};
    c.intent = Intent{};
    // The step queue and the path are cells of the old map: the own motion is set up again from the own
    // character as the next snapshot shows it.
    c.motion = PlayerMotion{};
    c.queued = QueuedActs{};
    c.npcTurns.clear();
    c.blockedCells.clear();
    c.autoPsi.resumeTarget = 0;
}

}  // namespace kovrane
