#pragma once
// Combat's state: the psionics window, the effects catalogue and definitions, own buffs, floating texts,
// timed poses, hit stop and the aura layer's figures.

#include "combat/CombatWindows.h"
#include "combat/EffectCatalog.h"
#include "combat/OwnBuff.h"
#include "combat/PsiFx.h"

#include <cstdint>
#include <map>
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

// One known psionic (Game::psionics).
struct Psionic {
    int32_t id = 0;
    int32_t targetType = 0;  // 1 or 2 for buffs
    int32_t kind = 0;        // 7 self, 20 and 21 special moves
    int32_t ppCost = 0;
    float cooldown = 0;      // seconds
    int32_t range = 1;
};

// A running cast pose of one entity (Game::castPoses).
struct CastPose {
    int32_t direction = -1;  // below 0 none
    float start = 0, length = 0, speed = 1;
    int32_t action = 0;
};

struct CombatState {
    PsionicWindowState psiWindow;
    EffectCatalog effectCatalog;
    PsiFxTable psiFxTable;
    std::map<int32_t, OwnBuff> ownBuffs;
    std::vector<FloatingText> floatingTexts;
    std::map<int32_t, TimedPose> timedPoses;
    float hitStopSeconds = 0;
    // Known psionics, casts and cast poses; the psionic messages fill them once combat is built.
    std::vector<Psionic> psionics;
    std::map<int32_t, float> psionicReadyAt;  // game clock when each psionic can be cast again
    int32_t pendingCast = -1;                 // the own pending cast's psionic, -1 none
    float lastCastEventTime = -100;           // game clock of the own character's last cast event
    std::map<int32_t, CastPose> castPoses;
    // The aura layer's figures for the "[fps]" line.
    struct AuraStats {
        float sumMs = 0, maxMs = 0;
        int32_t drawn = 0, built = 0;
    } auraStats;
};

}  // namespace kovrane
