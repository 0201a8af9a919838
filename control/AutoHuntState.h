#pragma once
// Auto-hunt's records: the run as the update reads it, what a run needs besides, the player's settings
// kept in autohunt2.txt and the buff list of one character from autohunt_buffs.txt.

#include "control/PathFinder.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovrane {

// A place with the game-clock time it was seen there.
struct HuntSpot {
    float x = 0, y = 0;
    float time = 0;
};

// The run and its handshake with the server (Game::control.autoHunt).
struct AutoHunt {
    bool running = false;
    int32_t serverState = -1;  // -1 settled; 1 "on" asked, no answer yet; 0 "off" sent, not yet confirmed
    float offResendTime = 0;   // game clock of the next unconfirmed "off"
    int32_t startMapId = -1;
    int32_t centreX = 0, centreY = 0;
    int32_t targetId = 0;
    float targetSince = 0;
    float lastOwnHit = -100;
    bool hitByMe = false;
    int32_t lootId = 0;
    int32_t lootTries = 0;
    float lootSince = -100;
    float lootVanishedAt = -100;
    bool lootIssued = false;
    float thinkTimer = 0;      // s to the driver's next decision
    float lastPsionicCast = -100;
    float lootWaitUntil = 0;
    float walkBackAfter = 0;
    std::map<int32_t, float> ignoreUntil;     // entity id -> skipped until
    std::map<int32_t, float> hitByOthers;     // monster id -> last hit by another player
    std::map<int32_t, float> attackers;       // monster id -> last hit on the own character
    std::map<int32_t, float> floorItemsSeen;  // floor item id -> first seen
    std::vector<HuntSpot> killSpots;
    int32_t kills = 0;
    int32_t itemsPicked = 0;
    int32_t hpPotionsUsed = 0, ppPotionsUsed = 0;
    int32_t psionicsCast = 0;
    int32_t moveRefusals = 0;
    int32_t stopReason = 0;    // of the last stop; 0 none
    std::string stopText;
    float startTime = 0;
};

// What a run needs besides AutoHunt; a start puts every field back to these values (Game::control.autoHuntRun).
struct AutoHuntRun {
    // State, start and stop
    bool manualPause = false;
    float busySince = -100;    // the player was still acting by hand at this game clock
    int32_t counterTargetId = 0;
    float counterUntil = 0;
    int64_t expGained = 0;
    int64_t moneyGained = 0;
    float lastRunSeconds = 0;
    int32_t spFoodUsed = 0;
    bool pickUpPaused = false;
    uint32_t warned = 0;       // bits of the notices already shown in this run
    std::map<int32_t, HuntSpot> tagged;
    // Driver, target choice and loot
    float stuckSince = -100;     // the character last came nearer to its target or was busy with it
    Cell stuckCell{-1, -1};      // the own destination cell at that moment
    int32_t freeCellsAtPause = 0;
    float pickUpPausedAt = -100;
    bool pauseNoticeShown = false;
    int32_t approachTargetId = 0;
    float lastApproachPath = -100;

    // The power-saving screen (control/Saver.cpp)
    float saverLastInput = 0;          // game clock of the last input that counts for the idle time
    float saverLastTap = -100;         // game clock of the first tap of a double tap; -100 none
    bool saverSwallowRelease = false;  // the rest of the waking gesture is swallowed

    // Potions, psionics and buffs (control/HuntSupplies.cpp)
    float lastHpPotion = -100, lastPpPotion = -100, lastSpFood = -100;  // game clock of the last drink or meal
    int32_t hpAtLastPotion = 0, ppAtLastPotion = 0;
    bool teleportInFlight = false;
    float teleportSentAt = -100, nextTeleportAt = -100;
    float lastFinisher = -100;
};

// Hunting time limits by AutoHuntSettings::timeIndex (0: none) and power-saving idle times by saverIndex (0: off).
inline constexpr int32_t autoHuntTimeMinutes[5] = {0, 30, 60, 120, 240};
inline constexpr int32_t saverIdleSeconds[5] = {0, 60, 180, 300, 600};

// The player's auto-hunt settings, autohunt2.txt (Game::control.autoHuntSettings).
struct AutoHuntSettings {
    bool loaded = false;
    int32_t highHpPercent = 0;   // 0..90 by 10; 0 off
    int32_t gearGrade = 0;       // 0 all, 1 coloured, 2 gold
    bool pickGear = true;
    bool pickMaterials = true;
    bool pickConsumables = true;
    bool pickMoney = true;
    int32_t timeIndex = 0;       // into autoHuntTimeMinutes
    bool stopNearPlayers = false;
    int32_t psiPpPercent = 0;    // 0..90 by 10; 0 none
    int32_t areaMonsterCount = 1;  // 1..5
    bool rebuff = false;
    bool counterAttack = true;
    bool leaveOthersMonsters = true;
    std::set<std::string> ignoredMonsters;
    std::set<std::string> preferredMonsters;
    int32_t spFoodPercent = 30;  // 0..90 by 10; 0 off
    bool teleport = true;
    bool resumeAfterManual = true;
    int32_t saverIndex = 2;      // into saverIdleSeconds
    bool introSeen = false;
    int32_t finisherMode = 0;    // 0 off, 1 on, 2..4 on but keep 10, 100, 1000
};

// The buff psionics of one character, as autohunt_buffs.txt holds them (Game::control.autoHuntBuffCache).
struct AutoHuntBuffCache {
    std::string name;
    std::vector<int32_t> buffs;  // psionic ids in the order chosen
};

}  // namespace kovrane
