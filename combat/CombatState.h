#pragma once
// Combat's state: the psionics window, the effects catalogue and definitions, own buffs, floating texts,
// timed poses, hit stop and the aura layer's figures.

#include "combat/CombatWindows.h"
#include "combat/EffectCatalog.h"
#include "combat/OwnBuff.h"
#include "combat/PsiFx.h"
#include "world/DrawList.h"

#include <array>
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

// One entity hit feel has touched (Game::combat.hitFeelTargets, least recently used reused).
struct HitFeelTarget {
    int32_t id = 0;  // 0: free
    float lastUse = 0;
    float hitStopEnd = -1;
    float shoveStart = -100;
    float shoveDistance = 0;  // pixels
    float shoveDirX = 0, shoveDirY = 0;
    float lastHit = -100;
    int32_t scatter = 0;
};

// A hit reaction waiting for its moment (Game::combat.queuedHits).
struct QueuedHit {
    uint8_t used = 0;
    float due = 0;  // game time
    uint32_t attacker = 0, target = 0;
    int32_t amount = 0;
    uint32_t flags = 0;
    uint8_t lethal = 0;
    float x = 0, y = 0;  // the target's drawn position when queued
};

// One body layer's cell on the aura sheets.
struct AuraSlot {
    uint32_t entityId = 0;
    uint64_t hash = 0;
    uint32_t frame = 0;
};

// One aura queued this frame for the sheets.
struct AuraJob {
    int32_t entityId = 0;
    int32_t slot = 0;
    bool dirty = false;  // the layers changed: the mask is rebuilt
    SDL_Texture* picture = nullptr;
    int32_t window[4] = {0, 0, 144, 200};
    uint8_t kind = 0;              // 0 sun, 1 moon
    std::vector<DrawItem> layers;  // filled only when dirty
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
    std::map<int32_t, float> psionicReadyAt;  // game clock when each psionic can be cast again
    // What auto-hunt and automatic use read of the psionics; the psionic messages and the HUD's
    // slots fill them once combat is built.
    std::array<int32_t, 5> quickSlotPsionics{-1, -1, -1, -1, -1};
    int32_t attackButtonPsionicId = -1;
    std::array<uint8_t, 6> psiAuto{};  // automatic use of quick slots 0..4 and the attack button
    int32_t combatExp = 0;             // carried by KnownPsionicsNotice
    int32_t psionicCastMs = 0;         // length of the own last psionic cast
    float lastAutoBuffTime = 0;        // game clock; written only by auto-hunt and automatic use
    // Hit feel
    std::array<HitFeelTarget, 48> hitFeelTargets{};
    std::array<QueuedHit, 32> queuedHits{};
    float hitFeelActiveAt = -100;  // game time of the last hit-feel activity
    float hitShakeLeft = 0, hitShakeLength = 0, hitShakePx = 0;
    float hitFeelOffsetX = 0, hitFeelOffsetY = 0;  // pixels, added to every world position
    // The aura layer
    int32_t auraState = -1;  // -1 not tried, 0 plain pictures, 1 sheets
    float auraScale = 1;
    uint32_t auraFrame = 0;
    int32_t auraSlotsNeeded = 0;
    int32_t auraJobCount = 0;
    std::vector<AuraSlot> auraSlots;
    std::vector<AuraJob> auraJobs;  // the first auraJobCount are this frame's
    SDL_Texture* auraSheetA = nullptr;  // masks
    SDL_Texture* auraSheetB = nullptr;  // layers, then the results
    int32_t auraBlend = 0;              // SDL_BlendMode of the aura picture over the mask
    std::map<int32_t, float> auraHidden;  // entity id -> game time it was last hidden
    // The aura layer's figures for the "[fps]" line.
    struct AuraStats {
        float sumMs = 0, maxMs = 0;
        int32_t drawn = 0, built = 0;
    } auraStats;
};

}  // namespace kovrane
