#pragma once
// One-off poses: the hit reaction, the pick-up gesture and the attack swing.

#include <cstdint>
#include <string>

namespace kovrane {

struct Assets;
struct Entity;
struct Looks;

// What the pose rules read of an entity.
struct PoseSubject {
    uint8_t kind = 0;           // 0 player, 1 monster, 2 NPC, 3 floor item
    int32_t lookId = -1;        // monsters and NPCs
    int32_t classFolder = 0;    // players: index of the player look folder
    int32_t lookOverride = -1;  // players: status or transformation look, below 0 none
    bool transformed = false;
    uint8_t action = 0;         // 0 idle, 1 walk, 2 attack, 3 dead, 4 run
    bool secondPose = false;
    bool casting = false;       // players: a cast pose record exists
    bool ownMovedThisFrame = false;  // the own character moved in this frame's control step
};

// The subject of an entity showing that action: the drawn one when drawing, the server's when warming.
PoseSubject poseSubjectOf(const Entity& e, uint8_t action);

// True while the hit reaction runs, with t seconds since it began. A pose that
// ended clears hitStart (-1) so it does not start again.
bool hitPoseTime(Looks& looks, Assets& assets, float now, const PoseSubject& who, float& hitStart, float& t);
// True while the pick-up pose runs; direction is written when pickupDir is 0 or more.
bool pickupPoseTime(Looks& looks, Assets& assets, float now, const PoseSubject& who, float& pickupStart,
                    int32_t pickupDir, float& t, int32_t& direction);
// "attack2" for a player's second swing, else "attack".
const char* attackPoseName(const PoseSubject& who);
// Seconds of one pass of that attack action for this entity.
float attackPoseLength(Looks& looks, Assets& assets, const PoseSubject& who, const std::string& action);

}  // namespace kovrane
