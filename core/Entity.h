#pragma once
// Players, monsters, NPCs and floor items in view, fed by the server's snapshots.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct EntityRecord;  // one entity of a snapshot as it comes off the wire (net/Records.h)

// One point of an entity's path: the stream time it was received at and where it was.
struct PathPoint {
    float time = 0;      // ms on the stream clock
    float x = 0, y = 0;  // world units
    uint8_t direction = 0;
    uint8_t action = 0;
};

enum EntityAction : uint8_t { ActStand = 0, ActWalk = 1, ActAttack = 2, ActDead = 3, ActRun = 4 };
enum EntityKind : uint8_t { KindPlayer = 0, KindMonster = 1, KindNpc = 2, KindItem = 3 };

inline constexpr size_t maxPathPoints = 12;

struct Entity {
    // The snapshot record's fields, in its order.
    uint32_t id = 0;
    uint8_t kind = 0;
    uint32_t lookId = 0;
    float cellX = 0, cellY = 0;
    uint8_t direction = 0;
    uint8_t action = 0;
    uint32_t hp = 0, maxHp = 0;
    uint16_t extra = 0;
    std::string name;
    // Drawn state.
    float drawnX = 0, drawnY = 0;
    float animClock = 0;
    int32_t transformLook = -1;
    float transformScale = 1.0f;     // from the gear record's scale percent
    bool transformFromGear = false;  // the look came from the gear record
    int32_t variant = 0;
    uint8_t stepping = 0;
    int32_t stepU = 0, stepV = 0;
    float speedFactor = 1.0f;
    uint32_t seenTicks = 0;   // 0: just created
    int32_t hpTag = 0;
    std::vector<PathPoint> path;  // oldest first, at most maxPathPoints
    uint8_t drawnDirection = 0;
    uint8_t drawnAction = 0;
    float reactionDue = -1;      // the blow lands: the hit pose starts then and clears it once over
    uint8_t secondAttackWanted = 0;
    uint8_t secondAttackAvailable = 0;
    // The last swing of another figure: when it began and whether it walked then. The snapshot's attack
    // action and its walking speed wait for the swing; attackStart below is the swing pose's own copy,
    // which the pose and the weapon hit use up.
    float hitTime = -10;
    uint8_t hitWhileMoving = 0;
    float deadShownAfter = -1;
    // A player's look parts, made from the look id they were made for (-1: none yet).
    int64_t partsLook = -1;
    int32_t partsFolder = 0;  // player folder index of that look id
    std::vector<std::string> partKeys;
    // Pose state the world's entity pass reads; the attack and combat handling set it.
    float scale = 1.0f;          // players: 1 normal
    bool transformed = false;    // players: drawn in a transformation look
    float attackStart = -10;     // another player's swing: game time it began; below -1 none
    int32_t attackDirection = -1;
    bool attackKeep = false;     // keep the swing while the swinger still walks a moment
    float attackMarkTime = -1;
    bool moving = false;
    // The pick-up pose: it starts at this game time (below 0 none) and faces pickupDirection (below 0: keep).
    float pickupStart = -1;
    int32_t pickupDirection = -1;
    // Made up by this client (the "-crowd" mode): drawn and moved like any other, never named to the
    // server (devtools/Crowd.h, madeUp).
    bool madeUp = false;

    void copyRecord(const EntityRecord& r);
    // Exactly four of the part keys are among "904", "206", "406" and "503" (combat/EventEffects.cpp).
    bool wearsSuitSet() const;
};

// HP comes as a u32 but counts as signed: 0 or less, that is also 2^31 and above, is no HP left.
inline bool outOfHp(uint32_t hp) { return static_cast<int32_t>(hp) <= 0; }

// A held-back part of an HP loss, shown once its time has passed.
struct PendingHpEntry {
    int32_t amount = 0;
    int32_t tag = 0;
    float until = 0;  // game time
};

// Directions 0..7: 0 down the screen, then clockwise on screen.
uint8_t octantOf(float a, float b);
int32_t facingFromDelta(float dx, float dy);

// Grid cell (u, v) to world units and back.
inline float cellToWorldX(float u, float v) { return (u - v) / 2.0f; }
inline float cellToWorldY(float u, float v) { return -(u + v) / 4.0f; }
inline float worldToCellU(float x, float y) { return x - 2.0f * y; }
inline float worldToCellV(float x, float y) { return -x - 2.0f * y; }

struct Vec2 {
    float x = 0, y = 0;
};
// A world-unit vector as a grid-cell vector.
Vec2 diamondDelta(float x, float y);

}  // namespace kovrane
