#pragma once
// Combat's state: the psionics window, the effects catalogue and definitions, own buffs, floating texts,
// timed poses, hit stop and the aura layer's figures.

#include "combat/EffectCatalog.h"
#include "combat/OwnBuff.h"
#include "combat/PsiFx.h"
#include "combat/PsionicWindow.h"
#include "world/DrawList.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovrane {

// A text floating up above an entity (Game::combat.floatingTexts, at most 40); one with a kind is a
// hit-feel number.
struct FloatingText {
    int32_t entityId = 0;
    float x = 0, y = 0;  // world position of the anchor, from the entity while it is in view
    std::string text;
    uint32_t colour = 0xFFFFFFFFu;  // red in the lowest byte, alpha in the highest
    float age = 0;                  // negative while it waits for its turn
    float life = 1.1f;
    int32_t size = 0;
    int32_t shift = 0;  // pixels it stays raised by after clearing name labels
    int32_t kind = 0;   // 0 plain, else the number kind
    float hold = 0;     // seconds a killing-blow number holds its 0.3 s pose
    float seed = 0;     // phase of jitter and scatter
    float pushUp = 0, pushTarget = 0;  // pixels newer numbers pushed it up (now, wanted)
    int32_t side = 0;                  // -1, 0 or +1: the scatter side
};

// One entity hit feel has touched (Game::combat.hitFeelTargets, least recently used reused).
struct HitFeelTarget {
    int32_t id = 0;  // 0: free
    float lastUse = 0;
    float hitStopEnd = -1;
    float shoveStart = -100;
    float shoveDistance = 0;  // pixels
    float shoveDirX = 0, shoveDirY = 0;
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

// A monster's timed pose (Game::timedPoses): an action of its own look or of its variant look.
struct TimedPose {
    int32_t lookId = -1;
    std::string action;
    int32_t direction = 0;
    float start = 0;   // game time; hit stop moves it later while knockBack is set
    float length = 0;  // seconds
    uint8_t knockBack = 0;
    uint8_t hold = 0;  // walking does not end the pose during its first 0.4 s
};

// A running cast pose of an entity (Game::castPoses).
struct CastPose {
    int32_t direction = -1;  // below 0: the entity keeps its own
    float start = 0;         // game time
    float length = 0;        // pose seconds
    float speed = 1;         // pose seconds per game second
    uint8_t action = 0;      // the entity's action when the pose began
};

// One running effect of the effect player (Game::combat.projectiles), started between two entities or points.
struct PlayingEffect {
    int32_t definition = 0;  // key of fx/psi_fx.json
    int32_t effect = 0;      // picture folder, copied from the definition (-6 "purple-shield")
    int32_t sourceId = 0;
    int32_t targetId = 0;    // 0: no target entity
    int32_t variant = 0;     // direction variant
    float sourceX = 0, sourceY = 0;  // world units, used while the entity is not in view
    float targetX = 0, targetY = 0;
    float age = 0;     // seconds; negative while its delay runs
    float travel = 0;  // seconds from source to target; 0 no travel
    uint8_t drop = 0;  // the travel falls onto the target instead of flying
    uint8_t posAtSource = 0;
    uint8_t viaStartEffect = 0;
    uint8_t sourceOnly = 0;
    uint8_t followSource = 0;  // while waiting, the stored source position follows the source entity
};

// One effect frame to draw: below ones go into the world draw list, the others over the world.
struct EffectFrame {
    int32_t effect = 0;
    int32_t frame = 0;
    float x = 0, y = 0;  // world units
    float lift = 0;      // pixels drawn higher on screen
    uint8_t below = 0;
    uint8_t plain = 0;   // ordinary alpha blending instead of additive
};

// One psionic the own character knows, as KnownPsionicsNotice lists it.
struct Psionic {
    int32_t id = 0;
    int32_t targetType = 0;  // 1 oneself, 2 oneself or an ally, 3 one enemy, 5 all around; else no target
    int32_t kind = 0;        // 7 forward cast, 15 needs another player, 20 and 21 E-BODY
    int32_t ppCost = 0;
    int32_t cooldownMs = 0;  // own cooldown
    int32_t range = 1;       // cells
};

// One psionic's own cooldown from the last KnownPsionicsNotice.
struct CooldownEntry {
    float length = 0;   // seconds
    float readyAt = 0;  // game clock
};

// A psionic the server suggests for empty quick slots from a level on.
struct SlotOrderEntry {
    int32_t psionic = 0;
    int32_t level = 0;
};

// One buff on an entity; an end of 1e30 means no end.
struct BuffTimes {
    float start = 0, end = 0;
};

// One row of a teacher's list.
struct LearnablePsionic {
    int32_t psionic = 0;
    int32_t level = 0;
    int32_t combatXp = 0;
    int32_t price = 0;  // DN
    int32_t ppCost = 0;
};

// The own character's pending cast (psionic -1: none).
struct PendingCast {
    int32_t psionic = -1;
    int32_t target = 0;
    int32_t cellX = 0, cellY = 0;
    uint8_t hasCell = 0;
};

// The pose a stunned entity is drawn in while the stun lasts (Game::combat.frozenPoses).
struct FrozenPose {
    std::string action;
    int32_t frame = 0;
    int32_t direction = 0;
    int32_t look = -1;  // -1: none
};

// A hit's text waiting for the shot that carries it (Game::combat.scheduledHits).
struct ScheduledHit {
    uint32_t target = 0;
    float due = 0;       // game clock
    float x = 0, y = 0;  // world position to show the text at when the target is not in view
    std::string text;
    uint32_t colour = 0;  // red in the lowest byte
    int32_t size = 0;
    uint32_t attacker = 0;
    uint8_t special = 0;
};

// A character in the suit (Game::combat.transforms, by entity id).
struct SuitState {
    int32_t variant = 0;    // 0..7, the suit look's player folder
    int32_t direction = 0;  // 0..7
    float start = 0;        // game clock
};

// A running transformation flash (Game::combat.transformEffects).
struct TransformFlash {
    int32_t entityId = 0;
    float start = 0;  // game clock
};

// Aimed at oneself or an ally: target type 1 or 2, kind none of 3, 4, 7, 8, 15, 20, 21.
bool isSupportPsionic(const Psionic& p);

inline constexpr float endlessBuff = 1e30f;
inline constexpr int32_t stunBuff = 249;

struct CombatState {
    // --- Psionic records, cooldowns, buffs and casting (the psionic messages fill them) ---
    std::map<int32_t, CooldownEntry> psiCooldowns;  // by psionic id
    std::vector<Psionic> psionics;                  // in the order of the last KnownPsionicsNotice
    int32_t combatXp = 0;
    std::vector<SlotOrderEntry> defaultSlotOrder;   // stably sorted by level, lowest first
    float globalCooldownReadyAt = 0;
    float globalCooldownLength = 1.0f;
    uint8_t cooldownMode = 0;     // 1: each psionic's own cooldown runs from the last cast
    float lastCastAt = -1000;     // game clock of the own last cast as the server reports it
    float eBodyReadyAt = 0;
    std::map<int32_t, std::map<int32_t, BuffTimes>> buffs;  // entity id -> buff kind -> times
    std::map<int32_t, int32_t> lastBuffOfGroup;             // buff group -> psionic last put on the own character
    PendingCast pendingCast;
    int32_t lastCastSentId = -1;  // the last CastRequest sent, and when (game clock)
    float lastCastSentAt = -1000;
    int32_t lastCastLockMs = 0;   // cast lock of the own last cast
    // The psionics window's state
    uint8_t psiWindowOpen = 0;
    uint8_t learnListShown = 0;
    int32_t teacherId = 0;
    int32_t selectedLearnRow = -1;
    int32_t selectedPsiRow = -1;
    std::vector<LearnablePsionic> learnList;
    // The psionics window's description table, read on first use and never retried
    std::map<int32_t, PsiTextRow> psiText;
    uint8_t psiTextLoaded = 0;

    // --- The own swing, as player control reads it ---
    uint32_t swingStartTicks = 0;           // ms ticks when the own swing starts; 0 none
    float attackPoseUntil = 0;              // game clock until which the own swing holds the character

    EffectCatalog effectCatalog;
    PsiFxTable psiFxTable;
    std::vector<FloatingText> floatingTexts;
    float hitStopSeconds = 0;
    int32_t hitStopId = 0;            // attacker of the attack result being applied
    // --- Effect player, combat poses, attack and cast effects (combat/EffectPlayer.cpp, CombatPoses.cpp,
    // AttackEffects.cpp, CastEffects.cpp) ---
    std::vector<PlayingEffect> projectiles;     // running effects in start order
    std::map<int32_t, CastPose> castPoses;      // by entity id
    std::map<int32_t, TimedPose> timedPoses;    // by entity id, monsters only
    int32_t quakeMode = 0;                      // 0 off; 1 and 2 set by casts and monster effects, run by the tick
    float quakeStart = -100;                    // game time
    // Quick slots and automatic use, per character in psi_slots.txt and psi_auto.txt (combat/PsiSlots.cpp)
    std::array<int32_t, 5> psiSlots{-1, -1, -1, -1, -1};  // psionic of quick slots 0..4, -1 empty
    std::string psiPrefsOwner;    // the character whose lines were loaded last
    std::set<int32_t> psiSeen;    // psionics the slot filling has already considered for that character
    uint8_t psiSlotsFromFile = 0; // the character had a psi_slots.txt line at the last load
    int32_t attackPsionicId = -1; // psionic on the attack button, -1 none
    std::array<uint8_t, 6> psiAuto{};  // automatic use of quick slots 0..4 and the attack button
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

    // --- Combat texts and stun marks, the combat tick, event and transformation effects ---
    std::map<int32_t, FrozenPose> frozenPoses;     // stunned entities, by id
    std::vector<ScheduledHit> scheduledHits;       // in the order queued
    std::array<float, 2> shakeOffset{0, 0};        // the quake's jitter of the view, pixels (x, y)
    uint32_t randomState = 1;                      // the combat's generator (quakes, event kind 5); seedable
    std::vector<TransformFlash> transformEffects;  // in start order
    std::map<int32_t, SuitState> transforms;       // by entity id

    // Seconds until the psionic may be cast (negative: ready), with the length of the deciding cooldown.
    float cooldownLeft(const Psionic& p, float now, float& length) const;
};

// A first entry (another character, or the same one after a reconnect): the record starts fresh but for what this
// moves over: the effect tables and the psionics window's texts, read once a run; the quick slot lines and the
// automatic use, kept with the name of the character they were loaded for; the aura layer's sheets and the
// combat's generator.
void keepAcrossCharacters(CombatState& old, CombatState& fresh);

// Every entry, a change of map too: the cast waiting for its answer is of the map left behind.
void leaveMap(CombatState& c);

}  // namespace kovrane
