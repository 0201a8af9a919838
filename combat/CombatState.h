#pragma once
// Combat's state: the psionics window, the effects catalogue and definitions, own buffs, floating texts,
// timed poses, hit stop and the aura layer's figures.

#include "combat/CombatWindows.h"
#include "combat/EffectCatalog.h"
#include "combat/OwnBuff.h"
#include "combat/PsiFx.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovrane {

// A popup above an entity; the update ages it and drops it when its life is over.
struct FloatingText {
    int32_t entityId = 0;
    std::string text;
    uint32_t colour = 0xFFFFFFFFu;  // red in the lowest byte
    int32_t size = 0;
    float age = 0;
    float life = 1.0f;
};

// A monster's timed pose (Game::timedPoses).
struct TimedPose {
    uint8_t knockBack = 0;
    uint8_t moving = 0;
    float endTime = 0;  // game time
};

// A running cast pose of an entity (Game::castPoses).
struct CastPose {
    int32_t direction = -1;  // below 0 none
    float start = 0;         // game clock of the cast event
    float length = 0, speed = 1;
    std::string action;
};

// One known psionic.
struct Psionic {
    int32_t id = 0;
    int32_t targetType = 0;
    int32_t kind = 0;
    int32_t ppCost = 0;
    float cooldown = 0;
    int32_t range = 1;
};

// The own character's pending cast (psionic -1: none).
struct PendingCast {
    int32_t psionic = -1;
    int32_t target = 0;
};

struct CombatState {
    // Casting and the own swing, as player control reads them
    std::vector<Psionic> psionics;
    std::map<int32_t, CastPose> castPoses;  // by entity id
    PendingCast pendingCast;
    uint32_t swingStartTicks = 0;           // ms ticks when the own swing starts; 0 none
    float attackPoseUntil = 0;              // game clock until which the own swing holds the character
    float lastCastEventTime = -100;         // game clock of the own last cast event
    int32_t lastCastRequestPsionic = -1;    // the last cast request sent, and when (game clock)
    float lastCastRequestTime = -100;

    PsionicWindowState psiWindow;
    EffectCatalog effectCatalog;
    PsiFxTable psiFxTable;
    std::map<int32_t, OwnBuff> ownBuffs;
    std::vector<FloatingText> floatingTexts;
    std::map<int32_t, TimedPose> timedPoses;
    float hitStopSeconds = 0;
    int32_t hitStopId = 0;            // attacker of the attack result being applied
    float lastHitFeelTime = -100;  // game time of the last hit-feel reaction
    std::map<int32_t, float> psionicReadyAt;  // game clock when each psionic can be cast again
    // temporary until the psionic records land: the server's suggested slot order and the last buff per group
    struct SlotOrderEntry {
        int32_t id = 0, level = 0;
    };
    std::vector<SlotOrderEntry> defaultSlotOrder;
    std::map<int32_t, int32_t> lastBuffOfGroup;
    // Quick slots and automatic use, per character in psi_slots.txt and psi_auto.txt (combat/PsiSlots.cpp)
    std::array<int32_t, 5> psiSlots{-1, -1, -1, -1, -1};  // psionic of quick slots 0..4, -1 empty
    std::string psiPrefsOwner;    // the character whose lines were loaded last
    std::set<int32_t> psiSeen;    // psionics the slot filling has already considered for that character
    uint8_t psiSlotsFromFile = 0; // the character had a psi_slots.txt line at the last load
    int32_t attackPsionicId = -1; // psionic on the attack button, -1 none
    std::array<uint8_t, 6> psiAuto{};  // automatic use of quick slots 0..4 and the attack button
    int32_t combatExp = 0;             // carried by KnownPsionicsNotice
    int32_t psionicCastMs = 0;         // length of the own last psionic cast
    float lastAutoBuffTime = 0;        // game clock; written only by auto-hunt and automatic use
    // The aura layer's figures for the "[fps]" line.
    struct AuraStats {
        float sumMs = 0, maxMs = 0;
        int32_t drawn = 0, built = 0;
    } auraStats;
};

}  // namespace kovrane
